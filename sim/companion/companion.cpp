// Stand-in for the driver's companion programs: logs how it was started and what its command file
// holds, and on request holds a named mutex, calls an export of the core library beside it or
// ends with a given code. README.md describes the settings.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/command_file.h"
#include "foundation/named_mark.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "sim_log.h"

namespace {

constexpr wchar_t kLog[] = L"ZEV_COMPANION_LOG";

void Log(const std::wstring& line) {
    zev::sim::AppendLogLine(kLog, line);
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return equal to MAX_PATH means the path was cut off, so the result is then empty rather
    // than a partial path.
    return std::wstring(path, n < MAX_PATH ? n : 0);
}

// Each byte becomes two upper-case digits, and bytes are separated by single spaces, so the bytes
// 0x0A 0xFF give "0A FF".
std::wstring Hex(const std::string& bytes) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (!text.empty()) text += L' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// ok only reports whether the file could be opened; the loop stops at end of file or at a failed
// read, and keeps whatever bytes it already has.
std::string ReadBytes(const std::wstring& path, bool& ok) {
    zev::ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    ok = file.Valid();
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ok && ::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

// Empty pieces are kept, so "a,,b" gives "a", "", "b" and "a," gives "a", "". An empty list gives
// no pieces at all.
std::vector<std::wstring> Split(const std::wstring& list) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (!list.empty() && start <= list.size()) {
        const size_t comma = list.find(L',', start);
        parts.push_back(list.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Calls the export with up to eight pointer-sized arguments; with the C calling convention extra
// arguments are harmless to a function that takes fewer.
void CallExport(const std::wstring& name, const zev::ParamValues& values) {
    using Export = int(__cdecl*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
    const std::wstring own = OwnPath();
    // The core library is looked for in the directory of this program, and the scoped handle
    // unloads it when this function returns.
    const zev::ScopedLibrary core(::LoadLibraryW((own.substr(0, own.rfind(L'\\')) + L"\\zevcore.dll").c_str()));
    const auto fn = core ? reinterpret_cast<Export>(::GetProcAddress(core.Get(), zev::ToUtf8(name).c_str()))
                         : nullptr;
    if (fn == nullptr) {
        Log(L"call " + name + L" missing");
        return;
    }
    std::vector<std::wstring> texts;
    // The reservation keeps the vector from reallocating during the at most eight pushes below,
    // which would move the strings and invalidate the c_str pointers already stored in args.
    texts.reserve(8);
    int outs[8] = {};
    size_t outCount = 0;
    intptr_t args[8] = {};
    const std::vector<std::wstring> tokens = Split(zev::sim::EnvText(L"ZEV_COMPANION_ARGS"));
    // "*" passes the address of the next int out slot, "#n" passes the decimal number n, and a
    // parameter switch name passes a pointer to that switch's value text. Any other token leaves
    // its argument 0. For example "#5,*" passes 5 and then &outs[0].
    for (size_t i = 0; i < tokens.size() && i < 8; ++i) {
        const std::wstring& t = tokens[i];
        if (t == L"*") {
            args[i] = reinterpret_cast<intptr_t>(&outs[outCount++]);
        } else if (!t.empty() && t[0] == L'#') {
            args[i] = static_cast<intptr_t>(std::wcstoll(t.c_str() + 1, nullptr, 10));
        } else if (const auto s = zev::FindParamSwitch(zev::U16Text(t))) {
            texts.push_back(zev::WideText(values.Value(*s)));
            args[i] = reinterpret_cast<intptr_t>(texts.back().c_str());
        }
    }
    const int result = fn(args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    std::wstring line = L"call " + name + L" = " + std::to_wstring(result);
    if (outCount > 0) line += L" out";
    // Out values are logged in the order their "*" tokens appeared.
    for (size_t i = 0; i < outCount; ++i) line += L" " + std::to_wstring(outs[i]);
    Log(line);
}

}  // namespace

int wmain() {
    const std::wstring own = OwnPath();
    Log(L"program " + own.substr(own.rfind(L'\\') + 1));
    const std::wstring commandLine = ::GetCommandLineW();
    Log(L"cmdline " + commandLine);

    // The switches of the command line itself tell where the file is; the file's own switches
    // are read from its bytes afterwards.
    zev::ParamValues line;
    zev::ReadParamText(zev::U16Text(commandLine), {}, line);
    // The file's switches are read into a copy of the command-line values, so the command-line set
    // stays available to decide on deleting the file.
    zev::ParamValues values = line;
    if (!line.HasValue(zev::ParamSwitch::FU)) {
        Log(L"file none");
    } else {
        const std::wstring file = zev::WideText(line.Value(zev::ParamSwitch::FU));
        bool ok = false;
        const std::string bytes = ReadBytes(file, ok);
        Log(ok ? L"file " + Hex(bytes) : std::wstring(L"file unreadable"));
        if (ok) zev::ReadParamText(zev::DecodeParamFile(bytes), {}, values);
        // The command file is removed after a successful read unless the command line itself
        // carries the EF switch.
        if (ok && !line.Has(zev::ParamSwitch::EF)) zev::DeleteOwnCommandFile(file);
    }

    const std::wstring mutexName = zev::sim::EnvText(L"ZEV_COMPANION_MUTEX");
    if (!mutexName.empty()) {
        // The mutex mark is held for the whole sleep below and released when the block ends; a
        // mark that was not claimed is logged as "taken".
        zev::NamedMark mark(mutexName);
        Log(std::wstring(mark.Claimed() ? L"holding " : L"taken ") + mutexName);
        ::Sleep(static_cast<DWORD>(std::wcstoul(zev::sim::EnvText(L"ZEV_COMPANION_HOLD_MS").c_str(), nullptr, 10)));
    }

    const std::wstring exportName = zev::sim::EnvText(L"ZEV_COMPANION_CALL");
    if (!exportName.empty()) CallExport(exportName, values);

    // An unset ZEV_COMPANION_EXIT parses as 0, so the program then ends with code 0.
    const int code = std::wcstol(zev::sim::EnvText(L"ZEV_COMPANION_EXIT").c_str(), nullptr, 10);
    Log(L"end " + std::to_wstring(code));
    return code;
}
