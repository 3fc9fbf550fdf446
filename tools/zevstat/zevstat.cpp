// zevstat: reads what the status monitor sees, for support staff.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>

#include "commands.h"

namespace zevstat {

// Each runner gets only the arguments after the command name, and what it returns becomes the
// process exit code.
int RunDecode(int argc, wchar_t** argv);  // cmd_decode.cpp
int RunSetupData(int argc, wchar_t** argv);  // cmd_setupdata.cpp
int RunPrinter(int argc, wchar_t** argv);  // cmd_printer.cpp
int RunStatus(int argc, wchar_t** argv);  // cmd_status.cpp
int RunChip(int argc, wchar_t** argv);  // cmd_chip.cpp
int RunInks(int argc, wchar_t** argv);  // cmd_inks.cpp
int RunHistory(int argc, wchar_t** argv);  // cmd_history.cpp
// Each subcommand lives in a file of its own and is listed here.
constexpr Command kCommands[] = {
    {L"decode", L"FILE | --hex HEX [--raw] [--channel ID] [--inks N] [--res DLL]",
     L"Decodes a captured status reply: the record, the status number, the printer state and its\n"
     L"reason keyword, and the inks and maintenance tanks as markers. --res names a resource module\n"
     L"for the texts.",
     RunDecode},
    {L"setupdata", L"FILE KEYPATH VALUENAME", L"Reads one value of a driver's setup data file.", RunSetupData},
    {L"printer", L"NAME", L"Shows what the status monitor resolves for a printer: driver, port, model, files.",
     RunPrinter},
    {L"status",
     L"PRINTER [--watch SECONDS [--interval SECONDS] [--textfile DIR]] [--json] [--core DLL]",
     L"Asks a printer for its status as a printer driver does. --watch keeps polling (0: until Ctrl+C),\n"
     L"prints a line for every change and keeps the printer's status history; --textfile writes the\n"
     L"printer's metrics (DIR\\zeva_<printer>.prom) after every poll for a metrics exporter's\n"
     L"text-file collector.",
     RunStatus},
    {L"history", L"PRINTER [--since TIME] [--json]",
     L"Shows the status history of a printer: every change of status with its time (UTC), reason\n"
     L"keyword, inks, maintenance tanks and job. TIME is a UTC time (2026-12-17T08:00:00Z) or an age\n"
     L"(90s, 30m, 2h, 7d).",
     RunHistory},
    {L"chip", L"--hex REPLY [--slot N]", L"Decodes a captured cartridge chip reply.", RunChip},
    {L"inks", L"PRINTER [--json] [--core DLL]", L"Runs the ink queries that printer drivers make.", RunInks},
};

// Exit code 2 marks a usage error, matching what wmain returns for a missing or unknown command.
int UsageError(const wchar_t* message) {
    std::fwprintf(stderr, L"zevstat: %ls\n", message);
    return 2;
}

namespace {

// All three spellings are accepted, both as the command itself and anywhere after a command name.
bool IsHelp(const wchar_t* arg) {
    return std::wcscmp(arg, L"--help") == 0 || std::wcscmp(arg, L"-h") == 0 || std::wcscmp(arg, L"/?") == 0;
}

void PrintUsage(FILE* out) {
    std::fwprintf(out, L"usage:\n");
    // Commands are listed in kCommands order, one usage line each.
    for (const Command& c : kCommands) std::fwprintf(out, L"  zevstat %ls %ls\n", c.name, c.usage);
    std::fwprintf(out, L"  zevstat COMMAND --help\n");
}

int CommandHelp(const Command& c) {
    // Help goes to stdout and exits 0, because it was asked for and is not an error.
    std::wprintf(L"usage: zevstat %ls %ls\n\n%ls\n", c.name, c.usage, c.summary);
    return 0;
}

}  // namespace

}  // namespace zevstat

int wmain(int argc, wchar_t** argv) {
    using namespace zevstat;
    // With no command given, the usage goes to stderr and the exit code is 2.
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    // Both "zevstat help status" and "zevstat --help status" show the help for status. An unknown
    // or missing name after help falls back to the full usage and still exits 0.
    if (IsHelp(argv[1]) || std::wcscmp(argv[1], L"help") == 0) {
        if (argc > 2) {
            for (const Command& c : kCommands) {
                // The comparison ignores case, so "STATUS" selects status.
                if (_wcsicmp(c.name, argv[2]) == 0) return CommandHelp(c);
            }
        }
        PrintUsage(stdout);
        return 0;
    }
    for (const Command& c : kCommands) {
        if (_wcsicmp(c.name, argv[1]) != 0) continue;
        // A help flag anywhere after the command takes precedence: "zevstat status PRN --json -h"
        // prints help and does not poll.
        for (int i = 2; i < argc; ++i) {
            if (IsHelp(argv[i])) return CommandHelp(c);
        }
        return c.run(argc - 2, argv + 2);
    }
    // UsageError's return value is dropped here; the full usage follows on stderr and the exit
    // code is 2.
    UsageError(L"unknown command");
    PrintUsage(stderr);
    return 2;
}
