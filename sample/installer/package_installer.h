// Puts the sample driver package into the spooler and takes it out again: copies the package
// files into the printer-driver folder, adds the drivers (level 3) and their printers (level 2),
// and on removal deletes printers, drivers and the files the drivers left behind. Every step is
// idempotent: what is already in place is left alone, what differs is updated.
#pragma once

#include <string>
#include <vector>

namespace zev::sample {

// "sample" beside the running program.
std::wstring DefaultPackageDir();

struct InstallOptions {
    std::wstring packageDir;     // empty: DefaultPackageDir()
    int printersPerModel = 1;    // 1 or more
};

struct InstallReport {
    bool ok = false;
    std::wstring error;                       // what failed, when !ok
    std::wstring packageDir;                  // the folder installed from
    std::wstring driverDir;                   // folder of the installed driver files (no trailing '\')
    std::vector<std::wstring> changes;        // one line per driver or printer added or updated
    std::vector<std::wstring> driversAdded;   // drivers that were not installed before
    std::vector<std::wstring> printersAdded;  // printers that did not exist before
};

InstallReport InstallPackage(const InstallOptions& options);

struct RemoveReport {
    bool ok = false;
    std::wstring error;
    std::vector<std::wstring> changes;  // one line per printer, driver and file removed
};

// Removes the named drivers of the package with every printer bound to them, then deletes the
// package files that no installed driver uses any more from the driver folders.
RemoveReport RemoveDrivers(const std::vector<std::wstring>& driverNames);
// Removes the whole package: both drivers, their printers and the copied files.
RemoveReport RemovePackage();

// A printer of the spooler bound to the given driver and port; an existing printer of that name
// is rebound when its driver or port differs. change receives what was done ("" when nothing).
bool EnsurePrinter(const std::wstring& printerName, const std::wstring& driverName,
                   const std::wstring& portName, std::wstring& change, std::wstring& error);
// Deletes a printer; true when it is gone afterwards (also when it never existed).
bool DeletePrinterByName(const std::wstring& printerName, std::wstring& error);

// What the spooler holds of the package.
struct InstalledDriver {
    std::wstring name;
    std::wstring driverPath;
    std::wstring dataFile;
    std::wstring configFile;
    std::vector<std::wstring> dependentFiles;
};
struct InstalledPrinter {
    std::wstring name;
    std::wstring driverName;
    std::wstring portName;
};
std::vector<InstalledDriver> ListPackageDrivers();
std::vector<InstalledPrinter> ListPackagePrinters();

}  // namespace zev::sample
