// What the spooler holds, read straight from the spooler for the sample package tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zev::test {

struct SpoolerDriver {
    std::wstring name, driverPath, dataFile, configFile;
    std::vector<std::wstring> dependentFiles;
};

struct SpoolerPrinter {
    std::wstring name, driverName, portName;
};

struct FolderEntry {
    std::wstring name;
    ULONGLONG size = 0;
    FILETIME written{};
    bool operator==(const FolderEntry& o) const {
        return name == o.name && size == o.size && CompareFileTime(&written, &o.written) == 0;
    }
};

std::vector<SpoolerDriver> EnumDrivers();                   // EnumPrinterDriversW level 3
std::vector<SpoolerPrinter> EnumLocalPrinters();            // EnumPrintersW level 2
const SpoolerDriver* FindDriver(const std::vector<SpoolerDriver>& drivers, const std::wstring& name);
std::vector<SpoolerPrinter> PrintersNamed(const std::vector<SpoolerPrinter>& printers, const std::wstring& name);
// Driver information level 3 of an opened printer.
bool PrinterDriverInfo(const std::wstring& printerName, SpoolerDriver& driver);
std::vector<FolderEntry> ListFolder(const std::wstring& folder);  // files only, sorted by name
std::wstring SpoolerDriverDirectory();                            // GetPrinterDriverDirectoryW

std::wstring FileNameOf(const std::wstring& path);
std::wstring FolderOf(const std::wstring& path);
bool SameText(const std::wstring& a, const std::wstring& b);  // ignoring case

}  // namespace zev::test
