// zevstat: reads what the status monitor sees, for support staff.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>

#include "commands.h"

namespace zevstat {

int RunDecode(int argc, wchar_t** argv);  // cmd_decode.cpp
int RunSetupData(int argc, wchar_t** argv);  // cmd_setupdata.cpp
int RunPrinter(int argc, wchar_t** argv);  // cmd_printer.cpp
int RunStatus(int argc, wchar_t** argv);  // cmd_status.cpp
int RunChip(int argc, wchar_t** argv);  // cmd_chip.cpp
int RunInks(int argc, wchar_t** argv);  // cmd_inks.cpp
// Each subcommand lives in a file of its own and is listed here.
constexpr Command kCommands[] = {
    {L"decode", L"FILE | --hex HEX [--raw] [--channel ID] [--inks N] [--res DLL]", RunDecode},
    {L"setupdata", L"FILE KEYPATH VALUENAME", RunSetupData},
    {L"printer", L"NAME", RunPrinter},
    {L"status", L"PRINTER [--watch SECONDS [--interval SECONDS]] [--json] [--core DLL]", RunStatus},
    {L"chip", L"--hex REPLY [--slot N]", RunChip},
    {L"inks", L"PRINTER [--json] [--core DLL]", RunInks},
};

int UsageError(const wchar_t* message) {
    std::fwprintf(stderr, L"zevstat: %ls\n", message);
    return 2;
}

namespace {
int PrintUsage() {
    std::fwprintf(stderr, L"usage:\n");
    for (const Command& c : kCommands) {
        std::fwprintf(stderr, L"  zevstat %ls %ls\n", c.name, c.usage);
    }
    return 2;
}
}  // namespace

}  // namespace zevstat

int wmain(int argc, wchar_t** argv) {
    using namespace zevstat;
    if (argc < 2) return PrintUsage();
    for (const Command& c : kCommands) {
        if (_wcsicmp(c.name, argv[1]) == 0) return c.run(argc - 2, argv + 2);
    }
    UsageError(L"unknown command");
    return PrintUsage();
}
