// zevstat decode: decodes one captured status reply (a file, or hexadecimal text), classifies it
// as the status window would for a channel and a model's ink count, and prints the status record
// with its classification as one JSON object; with a resource module, also the status text.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "commands.h"
#include "hex_input.h"
#include "ipp_json.h"
#include "foundation/scoped_handle.h"
#include "json_writer.h"
#include "status_snapshot.h"
#include "status/status_classifier.h"
#include "status/status_info.h"
#include "status/status_text.h"

namespace zevstat {

namespace {

// The printer's usual status channel, taken when --channel names none.
constexpr uint32_t kDefaultChannel = 0x10000005;

// No reply comes near this; a larger file is not a captured reply.
constexpr LONGLONG kMaxReplyFile = 1024 * 1024;

// Reads the whole file into out. Sizes above kMaxReplyFile are refused, and ReadFile is repeated
// until every byte has arrived; a read of zero bytes before then counts as failure. An empty file
// gives true with an empty reply, and on failure out may hold part of the file.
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
        // The cast to DWORD cannot cut the count, as the size is at most 1 MiB here.
        if (!::ReadFile(file.Get(), out.data() + done, static_cast<DWORD>(out.size() - done), &got, nullptr) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

// A channel ID: "0x" and hexadecimal digits, or decimal digits; 32 bits at most.
bool ParseChannel(const wchar_t* text, uint32_t& out) {
    // HexValue serves both bases, and digit >= base rejects a through f in decimal: "0x10000005"
    // gives 268435461, while "0x" alone or "12a" is refused. The bound is checked after every
    // digit, so value never exceeds UINT32_MAX * 16 + 15 and the uint64_t cannot wrap.
    int base = 10;
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text += 2;
    }
    if (*text == L'\0') return false;
    uint64_t value = 0;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        const int digit = HexValue(*p);
        if (digit < 0 || digit >= base) return false;
        value = value * base + digit;
        if (value > UINT32_MAX) return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// Writes all N elements of a fixed array, whatever count field goes with it, each widened to
// int64_t.
template <typename T, size_t N>
void Array(JsonWriter& w, std::string_view key, const T (&values)[N]) {
    w.BeginArray(key);
    for (const T& v : values) w.Number(static_cast<int64_t>(v));
    w.EndArray();
}

// The classification part: the status number and what the status info row gives it.
void ClassificationJson(JsonWriter& w, const zev::StatusClassification* c) {
    // Without a classification each key is still written, as null, so the object has the same keys
    // either way.
    if (c == nullptr) {
        for (const char* key : {"statusNo", "simpleStatusNo", "notifyCategory", "viewType", "buttons", "messageIds"}) {
            w.FieldNull(key);
        }
        return;
    }
    w.Field("statusNo", int64_t{c->info.nStatus});
    w.Field("simpleStatusNo", int64_t{c->info.nSimpleStatus});
    w.Field("notifyCategory", int64_t{c->info.nNotify});
    w.Field("viewType", int64_t{c->info.nDialogType});
    // buttons and messageIds are two-element arrays, holding the row's first and then its second
    // entry.
    w.BeginArray("buttons");
    w.Number(c->info.nButton1);
    w.Number(c->info.nButton2);
    w.EndArray();
    w.BeginArray("messageIds");
    w.Number(c->info.nText1);
    w.Number(c->info.nText2);
    w.EndArray();
}

// Builds the object in a fixed order: ok, classification, message, printer state, markers, every
// StatusBuff field, then raw when asked.
std::string RecordJson(bool ok, const zev::StatusBuff& b, bool raw, const zev::StatusClassification* c,
                       HMODULE resources) {
    JsonWriter w;
    w.BeginObject();
    w.FieldBool("ok", ok);
    ClassificationJson(w, c);
    // message appears only when a resource module was given; it is null when there is no
    // classification or the text of nText1 cannot be loaded.
    if (resources != nullptr) {
        std::wstring message;
        if (c != nullptr && zev::LoadResourceText(resources, static_cast<UINT>(c->info.nText1), message)) {
            w.Field("message", message);
        } else {
            w.FieldNull("message");
        }
    }
    if (c != nullptr) {
        StateJson(w, c->info.nStatus);
    } else {
        w.FieldNull("printerState");
        w.FieldNull("printerStateReasons");
    }
    std::vector<MarkerInk> inks;
    // The count is capped at kMaxInks, so a byInkCount above the arrays' size cannot read past
    // them; each ink code is narrowed to its low byte for the marker.
    for (size_t i = 0; i < std::min<size_t>(b.byInkCount, zev::kMaxInks); ++i) {
        inks.push_back({InkName(resources, b.wInkCode[i]), static_cast<uint8_t>(b.wInkCode[i]), b.byInkRemain[i]});
    }
    constexpr size_t kShownTanks = 3;  // as the status window shows them
    // At most kShownTanks maintenance levels go to the markers, fewer when byMaintCount is
    // smaller.
    MarkersJson(w, inks, std::vector<uint8_t>(b.byMaint, b.byMaint + std::min<size_t>(b.byMaintCount, kShownTanks)));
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
    // raw is the record's memory as it lies, padding included, two lowercase hex digits per byte,
    // so its length is twice sizeof b.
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

// Exit codes: 2 when the reply file or the resource module cannot be read or loaded, 1 when the
// reply is not decoded or gives no status, 0 otherwise; usage errors return what UsageError gives.
int RunDecode(int argc, wchar_t** argv) {
    bool raw = false;
    const wchar_t* hex = nullptr;
    const wchar_t* path = nullptr;
    const wchar_t* resPath = nullptr;
    uint32_t channel = kDefaultChannel;
    int inks = zev::kDefaultInkColorNum;
    // argv holds only this command's arguments; one reply is taken, from --hex or a bare file
    // path, and a second of either is refused.
    for (int i = 0; i < argc; ++i) {
        const wchar_t* a = argv[i];
        if (std::wcscmp(a, L"--raw") == 0) {
            raw = true;
        } else if (std::wcscmp(a, L"--channel") == 0) {
            if (i + 1 >= argc || !ParseChannel(argv[++i], channel)) {
                return UsageError(L"--channel needs a channel ID (0x hexadecimal or decimal)");
            }
        } else if (std::wcscmp(a, L"--inks") == 0) {
            // The ink count is not range-checked here; it passes through ClampInkColorNum before
            // use.
            if (i + 1 >= argc || !ParseInt(argv[++i], inks)) return UsageError(L"--inks needs the model's ink count");
        } else if (std::wcscmp(a, L"--res") == 0) {
            if (i + 1 >= argc) return UsageError(L"--res needs a resource module");
            resPath = argv[++i];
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

    // The resource module is only read, never run.
    zev::ScopedLibrary resources;
    if (resPath != nullptr) {
        resources.Reset(::LoadLibraryExW(resPath, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!resources) {
            std::fwprintf(stderr, L"zevstat: cannot load %ls\n", resPath);
            return 2;
        }
    }

    zev::StatusBuff record;
    // ok is true only when ConvertStatusInfo returns 1; the record is printed either way.
    const bool ok = zev::CStatusInfo::ConvertStatusInfo(&record, reply.data(), reply.size()) == 1;

    // Classification works on the raw reply apart from the converted record, using the channel and
    // the clamped ink count.
    zev::ClassifyRequest request;
    request.channel = channel;
    request.reply = reply.data();
    request.length = reply.size();
    request.inkColorNum = zev::ClampInkColorNum(inks);
    zev::StatusClassification classified;
    const bool hasStatus = zev::ClassifyReply(request, classified);
    // Only the two masks are taken from the classification, and only when it found a status and a
    // reply; all other fields stay as ConvertStatusInfo set them.
    if (hasStatus && classified.hasReply) {
        record.qwInkStateMask = classified.buff.qwInkStateMask;
        record.qwWarningMask = classified.buff.qwWarningMask;
    }

    // The JSON goes out before the checks, so even a failed reply prints its object; a decoding
    // failure is reported ahead of a missing status.
    std::fputs(RecordJson(ok, record, raw, hasStatus ? &classified : nullptr, resources.Get()).c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    if (!ok) {
        std::fwprintf(stderr, L"zevstat: the reply could not be decoded\n");
        return 1;
    }
    if (!hasStatus) {
        std::fwprintf(stderr, L"zevstat: the reply gives no status\n");
        return 1;
    }
    return 0;
}

}  // namespace zevstat
