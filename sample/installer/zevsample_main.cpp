// zevsample: puts the sample driver package of the ORVIK ZV printers into the spooler and takes
// it out again.
//   zevsample install [--printers N] [--package DIR]
//   zevsample remove
//   zevsample list
#include "package_installer.h"
#include "sample_package.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void Print(const std::wstring& line) {
    std::fwprintf(stdout, L"%ls\n", line.c_str());
}

int Usage() {
    std::fwprintf(stderr,
                  L"usage: zevsample install [--printers N] [--package DIR]\n"
                  L"       zevsample remove\n"
                  L"       zevsample list\n");
    return 2;
}

// Options start after the command word in argv[1]. An option given without a following value, or
// any unknown word, ends parsing with the usage text. The change lines are printed before any
// error, so the user sees how far the install got before it failed.
int Install(int argc, wchar_t** argv) {
    zev::sample::InstallOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--printers" && i + 1 < argc) {
            wchar_t* end = nullptr;
            // wcstol must consume the whole argument: "5x" leaves end pointing at 'x' and is
            // refused, as are 0 and 100, so only 1 to 99 reach the options.
            const long n = std::wcstol(argv[++i], &end, 10);
            if (!end || *end != L'\0' || n < 1 || n > 99) {
                std::fwprintf(stderr, L"--printers takes a number from 1 to 99\n");
                return 2;
            }
            options.printersPerModel = static_cast<int>(n);
        } else if (arg == L"--package" && i + 1 < argc) {
            options.packageDir = argv[++i];
        } else {
            return Usage();
        }
    }
    const zev::sample::InstallReport report = zev::sample::InstallPackage(options);
    for (const std::wstring& change : report.changes) Print(change);
    if (!report.ok) {
        std::fwprintf(stderr, L"zevsample: %ls\n", report.error.c_str());
        return 1;
    }
    // A successful install with no change lines means every driver and printer was already in
    // place as wanted.
    if (report.changes.empty()) Print(L"The sample package is installed already; nothing changed.");
    Print(L"Driver files: " + report.driverDir);
    return 0;
}

int Remove() {
    const zev::sample::RemoveReport report = zev::sample::RemovePackage();
    for (const std::wstring& change : report.changes) Print(change);
    if (!report.ok) {
        std::fwprintf(stderr, L"zevsample: %ls\n", report.error.c_str());
        return 1;
    }
    // The same reasoning as for install: success with no change lines means no printer, driver or
    // file of the package was found.
    if (report.changes.empty()) Print(L"The sample package is not installed; nothing to remove.");
    return 0;
}

// Prints the drivers with their files first, then the printers; when both lists are empty nothing
// is printed and the exit code is still 0.
int List() {
    for (const zev::sample::InstalledDriver& d : zev::sample::ListPackageDrivers()) {
        Print(L"driver  " + d.name);
        Print(L"  driver file  " + d.driverPath);
        Print(L"  data file    " + d.dataFile);
        Print(L"  config file  " + d.configFile);
        for (const std::wstring& f : d.dependentFiles) Print(L"  dependent    " + f);
    }
    for (const zev::sample::InstalledPrinter& p : zev::sample::ListPackagePrinters()) {
        Print(L"printer " + p.name + L"  (driver " + p.driverName + L", port " + p.portName + L")");
    }
    return 0;
}

}  // namespace

// Exit codes: 0 on success, 1 when the installer or remover reports a failure, 2 for a bad command
// line.
int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Usage();
    const std::wstring command = argv[1];
    if (command == L"install") return Install(argc, argv);
    // Only install takes further arguments; remove or list followed by anything else prints the
    // usage and returns 2.
    if (argc != 2) return Usage();
    if (command == L"remove") return Remove();
    if (command == L"list") return List();
    return Usage();
}
