/*
 * Installs the sample package into the spooler once per process, recording in one mutex-guarded
 * state what this program added. Every public call except SetPrinterWorkOffline takes that lock;
 * InstallLocked installs again when the printers or driver files of the last install have gone.
 * RemoveSamplePrinters deletes only recorded names: extra printers, then package printers, then
 * drivers.
 */
#include "support/sample_printers.h"

#include "foundation/scoped_handle.h"
#include "package_installer.h"
#include "sample_package.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace zev::test {

namespace {

SamplePrinter Describe(const sample::SampleModel& m) {
    return {m.printerName, m.driverName, m.modelId, m.portName, m.dataFile, m.setupDataFile, m.inkCount};
}

struct FixtureState {
    std::mutex mutex;
    bool installed = false;
    SampleInstall install;
    std::vector<std::wstring> driversAdded;   // by this program
    std::vector<std::wstring> printersAdded;  // by this program, the package's own printers
    std::vector<std::wstring> extraPrinters;  // through AddSamplePrinter
};

// A function-local static is built on first call, thread-safely, whatever the order of other
// statics.
FixtureState& State() {
    static FixtureState state;
    return state;
}

// Names compare without regard to case, so "ZV Test" and "zv test" are kept once.
void AddUnique(std::vector<std::wstring>& list, const std::wstring& item) {
    const bool present = std::any_of(list.begin(), list.end(),
                                     [&](const std::wstring& s) { return ::lstrcmpiW(s.c_str(), item.c_str()) == 0; });
    if (!present) list.push_back(item);
}

bool PrinterExists(const std::wstring& name) {
    ScopedPrinter printer;
    return ::OpenPrinterW(const_cast<wchar_t*>(name.c_str()), printer.Put(), nullptr) != FALSE;
}

// The last install still stands: both printers are there and the driver files are in place.
bool StillInstalled(const SampleInstall& install) {
    if (!install.ok) return false;
    for (const SamplePrinter& p : install.printers) {
        if (!PrinterExists(p.printerName)) return false;
        // Only the setup data file of each printer is checked, joined to driverDir with a
        // backslash.
        const DWORD attributes = ::GetFileAttributesW((install.driverDir + L"\\" + p.setupDataFile).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    }
    return true;
}

// Installs (again) when needed; the caller holds the state's lock.
void InstallLocked(FixtureState& s) {
    // A failed install leaves ok false, so StillInstalled fails and each call tries again.
    if (s.installed && StillInstalled(s.install)) return;
    const sample::InstallReport report = sample::InstallPackage({});
    // Names are merged, not replaced, so a reinstall keeps what earlier installs added for
    // RemoveSamplePrinters.
    for (const std::wstring& d : report.driversAdded) AddUnique(s.driversAdded, d);
    for (const std::wstring& p : report.printersAdded) AddUnique(s.printersAdded, p);

    SampleInstall result;
    result.ok = report.ok;
    result.error = report.error;
    result.packageDir = report.packageDir;
    result.driverDir = report.driverDir;
    result.fourInk = SampleFourInk();
    result.sixInk = SampleSixInk();
    result.nineInk = SampleNineInk();
    result.printers = {result.fourInk, result.sixInk};
    // Success without a driver folder still counts as failure, since StillInstalled and the tests
    // join file names to driverDir.
    if (result.ok && result.driverDir.empty()) {
        result.ok = false;
        result.error = L"The installed driver files could not be found.";
    }
    s.install = std::move(result);
    s.installed = true;
}

}  // namespace

const SamplePrinter& SampleFourInk() {
    // Entries 0, 1 and 2 of kSampleModels give the four-, six- and nine-ink models; each is built
    // once, on first use.
    static const SamplePrinter printer = Describe(sample::kSampleModels[0]);
    return printer;
}

const SamplePrinter& SampleSixInk() {
    static const SamplePrinter printer = Describe(sample::kSampleModels[1]);
    return printer;
}

const SamplePrinter& SampleNineInk() {
    static const SamplePrinter printer = Describe(sample::kSampleModels[2]);
    return printer;
}

const SampleFiles& SampleFileNames() {
    static const SampleFiles files{sample::kProfileFile, sample::kResourceEnglish, sample::kResourceGerman,
                                   sample::kBitmapModule, sample::kBdApiLibrary};
    return files;
}

std::wstring SamplePackageDir() {
    return sample::DefaultPackageDir();
}

const SampleInstall& InstallSamplePrinters() {
    FixtureState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    InstallLocked(s);
    // The reference outlives the lock, but a later reinstall replaces what it refers to.
    return s.install;
}

void RemoveSamplePrinters() {
    FixtureState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::wstring error;
    for (const std::wstring& name : s.extraPrinters) sample::DeletePrinterByName(name, error);
    for (const std::wstring& name : s.printersAdded) sample::DeletePrinterByName(name, error);
    if (!s.driversAdded.empty()) sample::RemoveDrivers(s.driversAdded);
    s.extraPrinters.clear();
    s.printersAdded.clear();
    s.driversAdded.clear();
    // Clearing installed makes the next InstallSamplePrinters install again.
    s.installed = false;
}

bool AddSamplePrinter(const std::wstring& printerName, const SamplePrinter& model, const std::wstring& portName) {
    FixtureState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    InstallLocked(s);
    if (!s.install.ok) return false;
    std::wstring change, error;
    // An empty portName falls back to the model's port, e.g. "LPT1:" for the four-ink model.
    if (!sample::EnsurePrinter(printerName, model.driverName, portName.empty() ? model.portName : portName, change,
                               error)) {
        return false;
    }
    // Recorded before the existence check, so RemoveSamplePrinters deletes it even when the check
    // fails.
    AddUnique(s.extraPrinters, printerName);
    return PrinterExists(printerName);
}

bool DeleteSamplePrinter(const std::wstring& printerName) {
    FixtureState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::wstring error;
    const bool gone = sample::DeletePrinterByName(printerName, error) && !PrinterExists(printerName);
    // The name leaves the extra list whether or not deletion worked.
    std::erase_if(s.extraPrinters,
                  [&](const std::wstring& n) { return ::lstrcmpiW(n.c_str(), printerName.c_str()) == 0; });
    return gone;
}

bool SetPrinterWorkOffline(const std::wstring& printerName, bool offline) {
    ScopedPrinter printer;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), printer.Put(), &access)) return false;
    DWORD needed = 0;
    ::GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
    // The size query has no buffer and fails; fewer bytes than a PRINTER_INFO_2W means the printer
    // could not be read.
    if (needed < sizeof(PRINTER_INFO_2W)) return false;
    std::vector<BYTE> buffer(needed);
    if (!::GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    info->pSecurityDescriptor = nullptr;  // left as it is
    if (offline) {
        info->Attributes |= PRINTER_ATTRIBUTE_WORK_OFFLINE;
    } else {
        info->Attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_WORK_OFFLINE);
    }
    // Command 0 applies the level-2 data instead of a queue command such as pause.
    return ::SetPrinterW(printer.Get(), 2, buffer.data(), 0) != FALSE;
}

}  // namespace zev::test
