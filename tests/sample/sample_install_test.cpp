// The sample driver package in the real spooler of the test prefix: install, repeat, update,
// rebinding and removal.
#include "foundation/scoped_handle.h"
#include "package_installer.h"
#include "sample_package.h"
#include "spooler_view.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace zev::test {
namespace {

using sample::InstallPackage;
using sample::InstallReport;
using sample::RemoveReport;

// UTF-8 form of a wide string, for gtest messages.
std::string N(const std::wstring& text) {
    return zev::ToUtf8(text);
}

// Everything the spooler shows of the package, and the files in its folders.
struct Snapshot {
    // Each line joins the name, the driver, data and config paths and the dependent files with
    // "|", so any changed file shows as a different line.
    std::vector<std::wstring> drivers;  // name and files, one line each
    std::vector<std::wstring> printers;
    // Listings of the spooler's driver directory and of the installed driver folder.
    std::vector<FolderEntry> stageFiles, driverFiles;
    // Defaulted equality compares all four lists element by element, so both order and every entry
    // count.
    bool operator==(const Snapshot&) const = default;
};

// Only drivers recognised by FindSampleModel are taken, but every local printer is. Both lists are
// sorted so that enumeration order cannot break a comparison.
Snapshot TakeSnapshot(const std::wstring& driverDir) {
    Snapshot s;
    for (const SpoolerDriver& d : EnumDrivers()) {
        if (!sample::FindSampleModel(d.name)) continue;
        std::wstring line = d.name + L"|" + d.driverPath + L"|" + d.dataFile + L"|" + d.configFile;
        for (const std::wstring& f : d.dependentFiles) line += L"|" + f;
        s.drivers.push_back(line);
    }
    for (const SpoolerPrinter& p : EnumLocalPrinters()) s.printers.push_back(p.name + L"|" + p.driverName + L"|" + p.portName);
    std::sort(s.drivers.begin(), s.drivers.end());
    std::sort(s.printers.begin(), s.printers.end());
    s.stageFiles = ListFolder(SpoolerDriverDirectory());
    s.driverFiles = ListFolder(driverDir);
    return s;
}

// A scratch folder under the temp folder, removed with its files at the end of the test.
class ScratchFolder {
public:
    // Clearing first removes files left by an earlier run; the failure of CreateDirectoryW when
    // the folder already exists is ignored.
    explicit ScratchFolder(const wchar_t* name) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + name;
        Clear();
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~ScratchFolder() {
        Clear();
        // RemoveDirectoryW removes only an empty folder, so the files are cleared first.
        RemoveDirectoryW(m_path.c_str());
    }
    const std::wstring& Path() const { return m_path; }

private:
    void Clear() {
        // Deletes each listed entry by name, ignoring the results.
        for (const FolderEntry& e : ListFolder(m_path)) DeleteFileW((m_path + L"\\" + e.name).c_str());
    }
    std::wstring m_path;
};

// Copies every entry of the package folder, overwriting existing copies, and returns false at the
// first copy that fails.
bool CopyPackageTo(const std::wstring& folder) {
    const std::wstring from = SamplePackageDir();
    for (const FolderEntry& e : ListFolder(from)) {
        if (!CopyFileW((from + L"\\" + e.name).c_str(), (folder + L"\\" + e.name).c_str(), FALSE)) return false;
    }
    return true;
}

bool AppendToFile(const std::wstring& path, const char* text) {
    // OPEN_EXISTING makes the append fail for a missing file instead of creating it.
    ScopedFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD written = 0;
    // True only when the file opened and the write call succeeded.
    return file && WriteFile(file.Get(), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

// Needs no installed printers: it checks the package folder for the driver and config files, each
// model's data and setup data, and the shared files flagged as required.
TEST(SamplePackage, PackageFolderHoldsEveryRequiredFile) {
    const std::wstring dir = SamplePackageDir();
    std::vector<std::wstring> required{sample::kDriverFile, sample::kConfigFile};
    for (const sample::SampleModel& m : sample::kSampleModels) {
        required.emplace_back(m.dataFile);
        required.emplace_back(m.setupDataFile);
    }
    for (const sample::PackageFile& f : sample::kSharedDependentFiles) {
        if (f.required) required.emplace_back(f.name);
    }
    for (const std::wstring& name : required) EXPECT_TRUE(FileExists(dir + L"\\" + name)) << N(name);
}

TEST(SamplePackage, DriversAreListedWithTheirFiles) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::vector<SpoolerDriver> drivers = EnumDrivers();
    for (const SamplePrinter& p : installed.printers) {
        SCOPED_TRACE(N(p.driverName));
        const SpoolerDriver* d = FindDriver(drivers, p.driverName);
        ASSERT_NE(d, nullptr);
        // Each driver must use the shared driver and config files and its model's own data file,
        // all in the installed driver folder.
        EXPECT_TRUE(SameText(FileNameOf(d->driverPath), sample::kDriverFile)) << N(d->driverPath);
        EXPECT_TRUE(SameText(FileNameOf(d->dataFile), p.dataFile)) << N(d->dataFile);
        EXPECT_TRUE(SameText(FileNameOf(d->configFile), sample::kConfigFile)) << N(d->configFile);
        for (const std::wstring& f : {d->driverPath, d->dataFile, d->configFile}) {
            EXPECT_TRUE(SameText(FolderOf(f), installed.driverDir)) << N(f);
        }
    }
}

TEST(SamplePackage, EachPrinterIsListedOnceWithItsDriverAndPort) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::vector<SpoolerPrinter> printers = EnumLocalPrinters();
    for (const SamplePrinter& p : installed.printers) {
        SCOPED_TRACE(N(p.printerName));
        // Exactly one printer of each name, with the expected driver and port.
        const auto found = PrintersNamed(printers, p.printerName);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].driverName, p.driverName);
        EXPECT_EQ(found[0].portName, p.portName);
    }
}

TEST(SamplePackage, PrinterDriverInfoPointsAtInstalledCopiesOfThePackage) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    for (const SamplePrinter& p : installed.printers) {
        SCOPED_TRACE(N(p.printerName));
        SpoolerDriver d;
        // Driver info is read through the printer, and every file it lists must exist.
        ASSERT_TRUE(PrinterDriverInfo(p.printerName, d));
        EXPECT_EQ(d.name, p.driverName);
        std::vector<std::wstring> files{d.driverPath, d.dataFile, d.configFile};
        files.insert(files.end(), d.dependentFiles.begin(), d.dependentFiles.end());
        for (const std::wstring& f : files) {
            ASSERT_TRUE(FileExists(f)) << N(f);
            // The installed copy is the package's file, not a stale one.
            EXPECT_EQ(ReadAll(f), ReadAll(installed.packageDir + L"\\" + FileNameOf(f))) << N(f);
        }
        // The setup data, profile, both resource modules and bitmaps must be among the dependent
        // files, compared by file name only.
        for (const std::wstring& needed : {p.setupDataFile, SampleFileNames().profile, SampleFileNames().resourceEnglish,
                                           SampleFileNames().resourceGerman, SampleFileNames().bitmaps}) {
            const bool listed = std::any_of(d.dependentFiles.begin(), d.dependentFiles.end(),
                                            [&](const std::wstring& f) { return SameText(FileNameOf(f), needed); });
            EXPECT_TRUE(listed) << N(needed);
        }
    }
}

// The drivers' ink ordering and ink monitor keys: missing values are written, a changed one kept.
TEST(SamplePackage, InkKeysOfTheDriversKeepChangedValues) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const auto dword = [](const std::wstring& path, const wchar_t* name) {
        // The sentinel stays when the value is missing or has another type, so a missing value
        // fails the checks below.
        DWORD value = 0xDEADBEEF;
        DWORD size = sizeof value;
        ::RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    };
    for (const auto& model : sample::kSampleModels) {
        // Registry key names ignore case, so the "Software" and "software" spellings reach the
        // same keys.
        const std::wstring ioUrl = L"Software\\ORVIK\\" + std::wstring(model.driverName) + L" IO_URL";
        const std::wstring icJp = L"software\\ORVIK\\" + std::wstring(model.driverName) + L" IC_JP";
        EXPECT_EQ(dword(ioUrl, L"EnablePopup"), 1u) << N(model.driverName);
        EXPECT_EQ(dword(icJp, L"Disable"), 0u) << N(model.driverName);
        EXPECT_EQ(dword(icJp, L"Initialize"), 0u) << N(model.driverName);
    }
    // Disable on the four-ink key is set to 1, and a reinstall must leave it at 1; the last step
    // puts 0 back for later tests, and its result is not checked.
    const std::wstring icJp = L"software\\ORVIK\\" + installed.fourInk.driverName + L" IC_JP";
    const DWORD off = 1;
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, icJp.c_str(), L"Disable", REG_DWORD, &off, sizeof off), ERROR_SUCCESS);
    ASSERT_TRUE(InstallPackage({}).ok);
    EXPECT_EQ(dword(icJp, L"Disable"), 1u);
    const DWORD on = 0;
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, icJp.c_str(), L"Disable", REG_DWORD, &on, sizeof on);
}

TEST(SamplePackage, SecondInstallChangesNothing) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // Snapshot of the drivers, the printers and both folders, taken before the repeat install.
    const Snapshot before = TakeSnapshot(installed.driverDir);
    const InstallReport again = InstallPackage({});
    ASSERT_TRUE(again.ok) << N(again.error);
    // gtest evaluates the streamed message only on failure, so front() is read only when changes
    // holds an entry.
    EXPECT_TRUE(again.changes.empty()) << N(again.changes.front());
    EXPECT_TRUE(again.driversAdded.empty());
    EXPECT_TRUE(again.printersAdded.empty());
    EXPECT_EQ(again.driverDir, installed.driverDir);
    // Nothing in the spooler or the folders may differ afterwards.
    EXPECT_TRUE(TakeSnapshot(installed.driverDir) == before);
}

TEST(SamplePackage, ChangedPackageFileUpdatesItsDriverInPlace) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // A copy of the package in a temp folder, altered in one file only.
    ScratchFolder changed(L"zv_sample_changed");
    ASSERT_TRUE(CopyPackageTo(changed.Path()));
    const std::wstring setupData = installed.sixInk.setupDataFile;
    // Appending an INI comment line changes the file's bytes while keeping its entries.
    ASSERT_TRUE(AppendToFile(changed.Path() + L"\\" + setupData, "; changed\r\n"));

    sample::InstallOptions options;
    options.packageDir = changed.Path();
    const InstallReport update = InstallPackage(options);
    ASSERT_TRUE(update.ok) << N(update.error);
    // Only the driver that carries the file is updated; no printer is touched or duplicated.
    ASSERT_EQ(update.changes.size(), 1u);
    EXPECT_EQ(update.changes[0], L"Updated driver " + installed.sixInk.driverName);
    EXPECT_TRUE(update.driversAdded.empty());
    EXPECT_TRUE(update.printersAdded.empty());
    for (const SamplePrinter& p : installed.printers) EXPECT_EQ(PrintersNamed(EnumLocalPrinters(), p.printerName).size(), 1u);
    // The installed setup data must now match the changed copy byte for byte.
    EXPECT_EQ(ReadAll(installed.driverDir + L"\\" + setupData), ReadAll(changed.Path() + L"\\" + setupData));

    // Back to the real package for everyone else.
    const InstallReport restore = InstallPackage({});
    // Installing from the real package again reverses the update as one change and brings back the
    // package's bytes.
    ASSERT_TRUE(restore.ok) << N(restore.error);
    EXPECT_EQ(restore.changes.size(), 1u);
    EXPECT_EQ(ReadAll(installed.driverDir + L"\\" + setupData), ReadAll(installed.packageDir + L"\\" + setupData));
}

TEST(SamplePackage, MissingPackageFileFailsBeforeTouchingTheSpooler) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    ScratchFolder partial(L"zv_sample_partial");
    ASSERT_TRUE(CopyPackageTo(partial.Path()));
    // Deleting one model's setup data leaves the package incomplete.
    ASSERT_TRUE(DeleteFileW((partial.Path() + L"\\" + SampleSixInk().setupDataFile).c_str()));
    const Snapshot before = TakeSnapshot(installed.driverDir);

    sample::InstallOptions options;
    options.packageDir = partial.Path();
    const InstallReport report = InstallPackage(options);
    EXPECT_FALSE(report.ok);
    // The error must name the missing file, and no spooler or folder state may change.
    EXPECT_NE(report.error.find(SampleSixInk().setupDataFile), std::wstring::npos) << N(report.error);
    EXPECT_TRUE(report.changes.empty());
    EXPECT_TRUE(TakeSnapshot(installed.driverDir) == before);

    options.packageDir = SamplePackageDir();
    // A printer count of 0 must be refused even with the complete package.
    options.printersPerModel = 0;
    EXPECT_FALSE(InstallPackage(options).ok);
}

TEST(SamplePackage, FurtherPrintersAreNumberedAndBoundToTheirModel) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // The nine-ink model joins the two models used elsewhere.
    const SamplePrinter models[] = {installed.fourInk, installed.sixInk, installed.nineInk};
    for (const SamplePrinter& p : models) {
        std::wstring error;
        // Removes numbered printers left by an earlier run so that this install has to add them;
        // failures, such as for a printer that is not there, are ignored.
        for (const wchar_t* suffix : {L" (2)", L" (3)"}) sample::DeletePrinterByName(p.printerName + suffix, error);
    }
    sample::InstallOptions options;
    options.printersPerModel = 3;
    const InstallReport report = InstallPackage(options);
    ASSERT_TRUE(report.ok) << N(report.error);
    // With 3 printers per model, each of the 3 models gains " (2)" and " (3)", so 6 printers are
    // added.
    EXPECT_EQ(report.printersAdded.size(), 2 * std::size(models));
    const std::vector<SpoolerPrinter> printers = EnumLocalPrinters();
    for (const SamplePrinter& p : models) {
        for (const wchar_t* suffix : {L" (2)", L" (3)"}) {
            const auto found = PrintersNamed(printers, p.printerName + suffix);
            ASSERT_EQ(found.size(), 1u) << N(p.printerName + suffix);
            EXPECT_EQ(found[0].driverName, p.driverName);
            EXPECT_EQ(found[0].portName, p.portName);
        }
    }
    // Deleting exactly the printers the report lists restores the starting set.
    for (const std::wstring& name : report.printersAdded) {
        std::wstring error;
        EXPECT_TRUE(sample::DeletePrinterByName(name, error)) << N(error);
    }
    EXPECT_TRUE(PrintersNamed(EnumLocalPrinters(), installed.fourInk.printerName + L" (2)").empty());
}

TEST(SamplePackage, ExistingPrinterOfAnotherDriverIsReboundNotDuplicated) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::wstring name = L"ZV sample test rebind";
    // Created on the six-ink driver and port LPT3:, so that EnsurePrinter below finds a printer of
    // another driver under the same name.
    ASSERT_TRUE(AddSamplePrinter(name, installed.sixInk, L"LPT3:"));
    auto found = PrintersNamed(EnumLocalPrinters(), name);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].driverName, installed.sixInk.driverName);
    EXPECT_EQ(found[0].portName, L"LPT3:");

    std::wstring change, error;
    // EnsurePrinter must report a change when it rebinds the existing printer to the four-ink
    // driver and port, still leaving one printer of that name.
    ASSERT_TRUE(sample::EnsurePrinter(name, installed.fourInk.driverName, installed.fourInk.portName, change, error)) << N(error);
    EXPECT_FALSE(change.empty());
    const std::vector<SpoolerPrinter> printers = EnumLocalPrinters();
    found = PrintersNamed(printers, name);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].driverName, installed.fourInk.driverName);
    EXPECT_EQ(found[0].portName, installed.fourInk.portName);

    // Asking for what is already there changes nothing.
    ASSERT_TRUE(sample::EnsurePrinter(name, installed.fourInk.driverName, installed.fourInk.portName, change, error));
    EXPECT_TRUE(change.empty()) << N(change);

    EXPECT_TRUE(DeleteSamplePrinter(name));
    EXPECT_TRUE(PrintersNamed(EnumLocalPrinters(), name).empty());
    // Deleting a printer that no longer exists still counts as success.
    EXPECT_TRUE(DeleteSamplePrinter(name));  // already gone
}

TEST(SamplePackage, RemoveLeavesNoDriverPrinterOrFileBehind) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // An extra printer on the four-ink driver, which removal must take away too.
    ASSERT_TRUE(AddSamplePrinter(L"ZV sample test extra", installed.fourInk));
    const std::wstring driverDir = installed.driverDir;

    // RemovePackage must leave no sample driver, no printer bound to one, and no package file in
    // the driver folder or the spooler's driver directory.
    const RemoveReport removed = sample::RemovePackage();
    EXPECT_TRUE(removed.ok) << N(removed.error);
    EXPECT_TRUE(sample::ListPackageDrivers().empty());
    for (const SpoolerDriver& d : EnumDrivers()) EXPECT_EQ(sample::FindSampleModel(d.name), nullptr) << N(d.name);
    for (const SpoolerPrinter& p : EnumLocalPrinters()) {
        EXPECT_EQ(sample::FindSampleModel(p.driverName), nullptr) << N(p.name);
    }
    EXPECT_TRUE(PrintersNamed(EnumLocalPrinters(), L"ZV sample test extra").empty());
    for (const std::wstring& folder : {driverDir, SpoolerDriverDirectory()}) {
        for (const std::wstring& name : sample::AllPackageFileNames()) {
            EXPECT_FALSE(FileExists(folder + L"\\" + name)) << N(folder + L"\\" + name);
        }
    }
    // Removing again finds nothing to do.
    const RemoveReport again = sample::RemovePackage();
    EXPECT_TRUE(again.ok) << N(again.error);
    EXPECT_TRUE(again.changes.empty());

    // The fixture notices and installs again for the tests that follow.
    const SampleInstall& back = InstallSamplePrinters();
    // InstallSamplePrinters has put the package back, so later tests find it installed.
    ASSERT_TRUE(back.ok) << N(back.error);
    EXPECT_EQ(PrintersNamed(EnumLocalPrinters(), back.fourInk.printerName).size(), 1u);
    EXPECT_TRUE(FileExists(back.driverDir + L"\\" + back.fourInk.setupDataFile));
}

TEST(SamplePackage, RemovingOneDriverKeepsTheFilesTheOtherStillUses) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // Only the six-ink driver is removed, and its printer goes with it.
    const RemoveReport removed = sample::RemoveDrivers({installed.sixInk.driverName});
    ASSERT_TRUE(removed.ok) << N(removed.error);
    EXPECT_EQ(FindDriver(EnumDrivers(), installed.sixInk.driverName), nullptr);
    EXPECT_TRUE(PrintersNamed(EnumLocalPrinters(), installed.sixInk.printerName).empty());
    // The six-ink model's own files go; the shared ones stay with the four-ink driver.
    EXPECT_FALSE(FileExists(installed.driverDir + L"\\" + installed.sixInk.setupDataFile));
    EXPECT_FALSE(FileExists(installed.driverDir + L"\\" + installed.sixInk.dataFile));
    // The driver, config, profile and four-ink setup data files are still used by the four-ink
    // driver and must stay.
    for (const std::wstring& shared : {std::wstring(sample::kDriverFile), std::wstring(sample::kConfigFile),
                                       SampleFileNames().profile, installed.fourInk.setupDataFile}) {
        EXPECT_TRUE(FileExists(installed.driverDir + L"\\" + shared)) << N(shared);
    }
    SpoolerDriver d;
    // The four-ink printer must still resolve to its driver.
    EXPECT_TRUE(PrinterDriverInfo(installed.fourInk.printerName, d));

    // Reinstalling brings back the six-ink driver for the tests that follow.
    const SampleInstall& back = InstallSamplePrinters();
    ASSERT_TRUE(back.ok) << N(back.error);
    EXPECT_NE(FindDriver(EnumDrivers(), installed.sixInk.driverName), nullptr);
}

// The installer program itself, run as a user would from the build's bin folder.
DWORD RunInstaller(const std::wstring& arguments) {
    // The installer lies in the parent folder of the package folder.
    const std::wstring exe = FolderOf(SamplePackageDir()) + L"\\zevsample.exe";
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    // Its messages go nowhere; the exit code tells the result.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // An inheritable handle to NUL serves as all three standard handles, with handle inheritance
    // turned on below, so the installer's console output is discarded.
    ScopedFile nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul.Get();
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        // 0xFFFFFFFF marks a failed start and 0xFFFFFFFE a run longer than 120 seconds; both
        // differ from the exit codes the cases expect.
        return 0xFFFFFFFF;
    }
    // Both handles are closed when the function returns.
    ScopedHandle process(pi.hProcess), thread(pi.hThread);
    DWORD code = 0xFFFFFFFE;
    if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    return code;
}

TEST(SamplePackage, InstallerProgramRunsFromTheBinFolder) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    struct Case {
        const wchar_t* arguments;
        DWORD exitCode;
    };
    // Exit code 0 for valid commands; 2 for a printer count of 0, a missing count, an unknown
    // command or no command.
    const Case cases[] = {
        {L"install", 0},
        {L"list", 0},
        {L"install --printers 0", 2},
        {L"install --printers", 2},
        {L"unknown", 2},
        {L"", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(RunInstaller(c.arguments), c.exitCode) << N(c.arguments);
    // After all runs, the four-ink printer must still exist exactly once.
    EXPECT_EQ(PrintersNamed(EnumLocalPrinters(), installed.fourInk.printerName).size(), 1u);
}

}  // namespace
}  // namespace zev::test
