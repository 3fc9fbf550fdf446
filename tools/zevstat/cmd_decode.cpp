// zevstat decode: decodes one captured status reply (a file, or hexadecimal text) and prints
// the status record as one JSON object.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "commands.h"
#include "foundation/scoped_handle.h"
#include "json_writer.h"
#include "status/status_info.h"

namespace zevstat {

namespace {

// No reply comes near this; a larger file is not a captured reply.
constexpr LONGLONG kMaxReplyFile = 1024 * 1024;

bool ReadReplyFile(const wchar_t* path, std::vector<uint8_t>& out) {
    zev::ScopedFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxReplyFile) return false;
    out.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < out.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), out.data() + done, static_cast<DWORD>(out.size() - done), &got, nullptr) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Pairs of hexadecimal digits; white space between them is ignored.
bool ParseHex(const wchar_t* text, std::vector<uint8_t>& out) {
    int high = -1;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        if (std::iswspace(*p)) continue;
        const int v = HexValue(*p);
        if (v < 0) return false;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return high < 0 && !out.empty();
}

template <typename T, size_t N>
void Array(JsonWriter& w, std::string_view key, const T (&values)[N]) {
    w.BeginArray(key);
    for (const T& v : values) w.Number(static_cast<int64_t>(v));
    w.EndArray();
}

std::string RecordJson(bool ok, const zev::StatusBuff& b, bool raw) {
    JsonWriter w;
    w.BeginObject();
    w.FieldBool("ok", ok);
    w.Field("byStatus", int64_t{b.byStatus});
    w.Field("byError", int64_t{b.byError});
    w.Field("byInkCount", int64_t{b.byInkCount});
    Array(w, "byInkRemain", b.byInkRemain);
    w.Field("byInkCodeCount", int64_t{b.byInkCodeCount});
    Array(w, "wInkCode", b.wInkCode);
    Array(w, "wInkColor", b.wInkColor);
    w.FieldUnsigned("qwInkStateMask", b.qwInkStateMask);
    w.FieldUnsigned("qwWarningMask", b.qwWarningMask);
    w.Field("byWarningCount", int64_t{b.byWarningCount});
    Array(w, "byWarning", b.byWarning);
    w.Field("byRC", int64_t{b.byRC});
    w.Field("dwCancel", int64_t{b.dwCancel});
    w.Field("dwJobID", int64_t{b.dwJobID});
    Array(w, "byJobData", b.byJobData);
    Array(w, "byData06", b.byData06);
    w.Field("bPaperRemain", int64_t{b.bPaperRemain});
    Array(w, "byPaperRemain", b.byPaperRemain);
    w.Field("byData28", int64_t{b.byData28});
    w.Field("dwData24", int64_t{b.dwData24});
    w.Field("dwData0E", int64_t{b.dwData0E});
    w.Field("dwExtraLen", int64_t{b.dwExtraLen});
    Array(w, "byExtra", b.byExtra);
    Array(w, "byInkExtra", b.byInkExtra);
    w.Field("byMaintCount", int64_t{b.byMaintCount});
    Array(w, "byMaint", b.byMaint);
    w.Field("dwData29", int64_t{b.dwData29});
    w.Field("dwData2A", int64_t{b.dwData2A});
    Array(w, "byMediaType", b.byMediaType);
    Array(w, "byMediaSize", b.byMediaSize);
    if (raw) {
        static constexpr wchar_t kDigits[] = L"0123456789abcdef";
        const auto* bytes = reinterpret_cast<const uint8_t*>(&b);
        std::wstring hex;
        for (size_t i = 0; i < sizeof b; ++i) {
            hex += kDigits[bytes[i] >> 4];
            hex += kDigits[bytes[i] & 0x0F];
        }
        w.Field("raw", hex);
    }
    w.EndObject();
    return w.Text();
}

}  // namespace

int RunDecode(int argc, wchar_t** argv) {
    bool raw = false;
    const wchar_t* hex = nullptr;
    const wchar_t* path = nullptr;
    for (int i = 0; i < argc; ++i) {
        const wchar_t* a = argv[i];
        if (std::wcscmp(a, L"--raw") == 0) {
            raw = true;
        } else if (std::wcscmp(a, L"--hex") == 0) {
            if (i + 1 >= argc) return UsageError(L"--hex needs the reply's bytes in hexadecimal");
            if (hex != nullptr || path != nullptr) return UsageError(L"decode takes one reply");
            hex = argv[++i];
        } else if (a[0] == L'-' && a[1] == L'-') {
            return UsageError(L"decode: unknown option");
        } else {
            if (hex != nullptr || path != nullptr) return UsageError(L"decode takes one reply");
            path = a;
        }
    }
    if (hex == nullptr && path == nullptr) return UsageError(L"decode needs a reply file or --hex HEX");

    std::vector<uint8_t> reply;
    if (hex != nullptr) {
        if (!ParseHex(hex, reply)) return UsageError(L"--hex: not pairs of hexadecimal digits");
    } else if (!ReadReplyFile(path, reply)) {
        std::fwprintf(stderr, L"zevstat: cannot read %ls\n", path);
        return 2;
    }

    zev::StatusBuff record;
    const bool ok = zev::CStatusInfo::ConvertStatusInfo(&record, reply.data(), reply.size()) == 1;
    std::fputs(RecordJson(ok, record, raw).c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (!ok) {
        std::fwprintf(stderr, L"zevstat: the reply could not be decoded\n");
        return 1;
    }
    return 0;
}

}  // namespace zevstat
