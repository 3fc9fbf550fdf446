// Stand-in for the printing side of a printer: fills the printer's registry mailbox and holds the
// monitor map file while it "owns" the printer's channel.
//
//   zevprintside.exe (--printer NAME | --port PORT)
//                    [--status-hex HEX | --status-file PATH] [--channel N] [--comstatus N]
//                    [--hold-ms MS] [--until-event NAME] [--hold-mutex NAME]
//
// The mailbox of the printer's registration (local list by printer name, network list by port
// name) receives "Status" and "Channel" first and "ComStatus" last, as the printing side does when
// it hands over a new status. With --hold-ms and/or --until-event the map file "ZV_MONS_" + name is
// created afterwards and held until the time has passed or the named event is signalled
// (whichever comes first; without --hold-ms only the event ends it). --hold-mutex creates and owns
// the named mutex for the same time (a mark such as the ink query's); with it, --printer and
// --port may both be left out, and then no map file is made.
// Before it waits it appends "holding" and what it holds to the log named by ZEV_PRINTSIDE_LOG.
// Exit codes: 0 done, 1 usage, 2 status data unreadable, 3 no registration, 4 value not written,
// 5 map file or event not created.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "comm/status_mailbox.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

#include "sim_log.h"

namespace {

using namespace zev;

struct Options {
    std::wstring printer;
    std::wstring port;
    std::optional<std::vector<uint8_t>> status;
    std::optional<DWORD> channel;
    std::optional<DWORD> comStatus;
    std::optional<DWORD> holdMs;
    std::wstring untilEvent;
    std::wstring holdMutex;
};

int Usage(const wchar_t* why) {
    std::fwprintf(stderr, L"zevprintside: %ls\n", why);
    return 1;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool ParseHex(const std::wstring& text, std::vector<uint8_t>& out) {
    out.clear();
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

bool ParseNumber(const wchar_t* text, DWORD& out) {
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(text, &end, 0);
    if (end == text || *end != L'\0' || value > 0xFFFFFFFFull) return false;
    out = static_cast<DWORD>(value);
    return true;
}

bool ReadFileBytes(const wchar_t* path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// 0 when parsed, else the exit code.
int ParseArgs(int argc, wchar_t** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (i + 1 >= argc) return Usage((L"missing value after " + arg).c_str());
        const wchar_t* value = argv[++i];
        DWORD number = 0;
        if (arg == L"--printer") {
            opt.printer = value;
        } else if (arg == L"--port") {
            opt.port = value;
        } else if (arg == L"--status-hex") {
            std::vector<uint8_t> bytes;
            if (!ParseHex(value, bytes)) return Usage(L"--status-hex: not pairs of hexadecimal digits");
            opt.status = std::move(bytes);
        } else if (arg == L"--status-file") {
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(value, bytes)) {
                std::fwprintf(stderr, L"zevprintside: cannot read %ls\n", value);
                return 2;
            }
            opt.status = std::move(bytes);
        } else if (arg == L"--channel" && ParseNumber(value, number)) {
            opt.channel = number;
        } else if (arg == L"--comstatus" && ParseNumber(value, number)) {
            opt.comStatus = number;
        } else if (arg == L"--hold-ms" && ParseNumber(value, number)) {
            opt.holdMs = number;
        } else if (arg == L"--until-event") {
            opt.untilEvent = value;
        } else if (arg == L"--hold-mutex") {
            opt.holdMutex = value;
        } else {
            return Usage((L"bad option or value: " + arg).c_str());
        }
    }
    const bool markOnly = opt.printer.empty() && opt.port.empty() && !opt.holdMutex.empty();
    if (opt.printer.empty() == opt.port.empty() && !markOnly) return Usage(L"give either --printer or --port");
    return 0;
}

int WriteMailbox(const Options& opt) {
    if (!opt.status && !opt.channel && !opt.comStatus) return 0;
    wchar_t target[kMaxText];
    if (!FindMailboxKey(opt.printer.c_str(), opt.port.c_str(), target, kMaxText)) {
        std::fwprintf(stderr, L"zevprintside: no registration for %ls\n",
                      opt.printer.empty() ? opt.port.c_str() : opt.printer.c_str());
        return 3;
    }
    CRegKey key(HKEY_CURRENT_USER, target, false, KEY_SET_VALUE);
    bool ok = key.IsOpen();
    if (ok && opt.status) {
        ok = key.WriteBinary(kMailboxStatus, opt.status->data(), static_cast<DWORD>(opt.status->size()));
    }
    if (ok && opt.channel) ok = key.WriteDword(kMailboxChannel, *opt.channel);
    if (ok && opt.comStatus) ok = key.WriteDword(kMailboxComStatus, *opt.comStatus);
    if (!ok) {
        std::fwprintf(stderr, L"zevprintside: cannot write the mailbox of %ls\n", target);
        return 4;
    }
    return 0;
}

int HoldMapFile(const Options& opt) {
    if (!opt.holdMs && opt.untilEvent.empty()) return 0;
    ScopedHandle mark;
    if (!opt.holdMutex.empty()) {
        mark.Reset(::CreateMutexW(nullptr, TRUE, opt.holdMutex.c_str()));
        if (!mark.Valid() || ::GetLastError() == ERROR_ALREADY_EXISTS) return 5;
    }
    ScopedMutexOwnership owned(mark.Get());
    ScopedHandle stop;
    if (!opt.untilEvent.empty()) {
        stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, opt.untilEvent.c_str()));
        if (!stop.Valid()) return 5;
    }
    ScopedHandle map;
    std::wstring held = opt.holdMutex;
    if (!opt.printer.empty() || !opt.port.empty()) {
        const std::wstring name = MonitorMapFileName(opt.printer.empty() ? opt.port : opt.printer);
        map.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str()));
        if (!map.Valid()) return 5;
        held = name;
    }
    const DWORD limit = opt.holdMs ? *opt.holdMs : INFINITE;
    // Tests wait for this line to know that the hold has begun.
    zev::sim::AppendLogLine(L"ZEV_PRINTSIDE_LOG",
                            L"holding " + held + L" until " +
                                (stop.Valid() ? L"event " + opt.untilEvent : std::to_wstring(limit) + L" ms"));
    if (stop.Valid()) {
        ::WaitForSingleObject(stop.Get(), limit);
    } else {
        ::Sleep(limit);
    }
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr) return 1;
    Options opt;
    int rc = ParseArgs(argc, argv, opt);
    ::LocalFree(argv);
    if (rc != 0) return rc;
    rc = WriteMailbox(opt);
    if (rc != 0) return rc;
    return HoldMapFile(opt);
}
