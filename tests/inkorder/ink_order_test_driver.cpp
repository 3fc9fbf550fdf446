/*
 * Installs two test printer drivers once per suite from the sample package and adds one printer to
 * each. One driver's setup data also names ordering and ink monitor programs; the other names
 * none. Each test gets a registration key under HKEY_CURRENT_USER, unique to the process and
 * shared by both printer identities, and starts and ends with the drivers' IO_URL and IC_JP
 * machine keys deleted. Helpers build decoded ink statuses and read and remove the command file
 * that a recorded program start names.
 */
#include "ink_order_test_driver.h"

#include "foundation/command_file.h"
#include "foundation/param_file.h"
#include "foundation/param_texts.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev::test {

namespace {

// Names of the driver that has programs; kModel and kPort go into both printer identities, so the
// two printers differ only in printer and driver names.
constexpr wchar_t kDriver[] = L"ZV ink order test";
constexpr wchar_t kPrinter[] = L"ZV ink order test printer";
constexpr wchar_t kModel[] = L"ZVIOTEST";
constexpr wchar_t kPort[] = L"LPT3:";

constexpr wchar_t kBareDriver[] = L"ZV ink order bare";
constexpr wchar_t kBarePrinter[] = L"ZV ink order bare printer";

// Setup data of a test driver that enables ink ordering, with further lines of its own.
std::string SetupData(const std::string& driver, const std::string& more) {
    // DRV names this driver's key and INK its InkOrder subkey; both drivers get the same ModelID
    // and InkTankType values, and the caller's lines come last so they can add further values
    // under DRV.
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\" + driver;
    return "[Install]\nREGPATH=DRV,\"" + key + "\"\nREGPATH=INK,\"" + key + "\\InkOrder\"\n"
           "REGENTER=DRV,\"InstallPath\",DRIVERDIR\nREGENTER=DRV,\"ModelID\",\"ZVIOTEST\"\n"
           "REGENTER=INK,\"InkTankType\",\"ZV-T4\"\n" + more;
}

// The ordering and ink monitor programs: the sample package's stand-ins in the driver folder.
const std::string kPrograms =
    "REGENTER=DRV,\"DepExe\",DRIVERDIR+\"\\ZVORDER.EXE\"\n"
    "REGENTER=DRV,\"INKMONITOR_NAME\",DRIVERDIR+\"\\ZVINKMON.EXE\"\n";

// Copies each text into the identity's fixed-size field; both identities are filled with the same
// port, model and registration key.
void Fill(PrinterIdentity& id, const wchar_t* printer, const wchar_t* driver, const std::wstring& target) {
    CopyFixed(id.printerName, printer);
    CopyFixed(id.driverName, driver);
    CopyFixed(id.portName, kPort);
    CopyFixed(id.modelId, kModel);
    CopyFixed(id.targetKey, target.c_str());
}

}  // namespace

std::unique_ptr<TestDriver> InkOrderTestBase::s_driver;
std::unique_ptr<TestDriver> InkOrderTestBase::s_bareDriver;

// Runs once per suite; if the sample package did not install, both drivers stay null and every
// SetUp then fails its assertion. A printer is added only to a driver that reports itself
// installed.
void InkOrderTestBase::SetUpTestSuite() {
    const SampleInstall& installed = InstallSamplePrinters();
    if (!installed.ok) return;
    s_driver = std::make_unique<TestDriver>(installed.packageDir, kDriver, L"ZVIOTEST",
                                          SetupData("ZV ink order test", kPrograms));
    if (s_driver->Installed()) s_driver->AddTestPrinter(kPrinter, kPort);
    s_bareDriver = std::make_unique<TestDriver>(installed.packageDir, kBareDriver, L"ZVIOBARE",
                                              SetupData("ZV ink order bare", ""));
    if (s_bareDriver->Installed()) s_bareDriver->AddTestPrinter(kBarePrinter, kPort);
}

void InkOrderTestBase::TearDownTestSuite() {
    s_driver.reset();
    s_bareDriver.reset();
}

void InkOrderTestBase::SetUp() {
    ASSERT_TRUE(InstallSamplePrinters().ok);
    ASSERT_TRUE(s_driver && s_driver->Installed() && s_bareDriver && s_bareDriver->Installed());
    // The process id keeps parallel test processes apart, e.g. process 4242 uses
    // ZEVTestInkOrder_4242 and never deletes another process's registration.
    m_targetRoot = L"Software\\ORVIK\\ZEVA\\ZEVTestInkOrder_" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring target = m_targetRoot + L"\\P0000000000000007";
    Fill(m_printer, kPrinter, kDriver, target);
    Fill(m_barePrinter, kBarePrinter, kBareDriver, target);
    // The key is opened with creation before and after TearDown; TearDown removes the whole root,
    // so the second open leaves an empty registration for the test.
    ASSERT_TRUE(CRegKey(HKEY_CURRENT_USER, target.c_str(), true).IsOpen());
    TearDown();  // no machine-wide keys of an earlier run
    ASSERT_TRUE(CRegKey(HKEY_CURRENT_USER, target.c_str(), true).IsOpen());
}

// Return values are ignored, so keys that are already missing are no error; SetUp relies on this
// when it calls TearDown before a test.
void InkOrderTestBase::TearDown() {
    DeleteKeyTree(m_targetRoot.c_str());
    for (const wchar_t* driver : {kDriver, kBareDriver}) {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, IoUrlKey(driver).c_str());
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, IcJpKey(driver).c_str());
    }
}

std::wstring InkOrderTestBase::IoUrlKey(const wchar_t* driver) {
    return L"Software\\ORVIK\\" + std::wstring(driver) + L" IO_URL";
}

std::wstring InkOrderTestBase::IcJpKey(const wchar_t* driver) {
    // The lower-case "software" still reaches the same key, because registry key names are
    // case-insensitive.
    return L"software\\ORVIK\\" + std::wstring(driver) + L" IC_JP";
}

void InkOrderTestBase::SetMachineDword(const std::wstring& key, const wchar_t* name, DWORD value) {
    CRegKey k(HKEY_LOCAL_MACHINE, key.c_str(), true);
    ASSERT_TRUE(k.WriteDword(name, value));
}

void InkOrderTestBase::SetMachineText(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
    CRegKey k(HKEY_LOCAL_MACHINE, key.c_str(), true);
    ASSERT_TRUE(k.WriteString(name, value));
}

// Reads from the test printer's registration without creating it; absent is handed to ReadDword as
// its default.
DWORD InkOrderTestBase::TargetDword(const wchar_t* name, DWORD absent) const {
    return CRegKey(HKEY_CURRENT_USER, m_printer.targetKey).ReadDword(name, absent);
}

void InkOrderTestBase::SetTargetDword(const wchar_t* name, DWORD value) const {
    // Opens the key SetUp created, without creating it, so a missing registration makes the write
    // and the test fail.
    CRegKey key(HKEY_CURRENT_USER, m_printer.targetKey, false, KEY_ALL_ACCESS);
    ASSERT_TRUE(key.WriteDword(name, value));
}

std::wstring InkOrderTestBase::DriverDir() {
    return InstallSamplePrinters().driverDir;
}

// The ink counts take the full number of levels, but entries are written only for the first
// kMaxInks. A missing code at position i is taken from kCodes[i]; for example, levels {50, 0} with
// no codes get the codes 1 and 3.
StatusBuff InkStatus(const std::vector<uint8_t>& levels, const std::vector<uint16_t>& codes, uint8_t error,
                     const std::vector<uint8_t>& warnings) {
    static constexpr uint16_t kCodes[] = {1, 3, 4, 5, 6, 7, 10, 11, 15, 1};
    StatusBuff s{};
    s.byError = error;
    s.byInkCount = static_cast<uint8_t>(levels.size());
    s.byInkCodeCount = s.byInkCount;
    for (size_t i = 0; i < levels.size() && i < kMaxInks; ++i) {
        s.byInkRemain[i] = levels[i];
        s.wInkCode[i] = i < codes.size() ? codes[i] : kCodes[i];
    }
    // The warning count is the full vector size, while only the first kMaxWarnings warnings are
    // stored.
    s.byWarningCount = static_cast<uint8_t>(warnings.size());
    for (size_t i = 0; i < warnings.size() && i < kMaxWarnings; ++i) s.byWarning[i] = warnings[i];
    return s;
}

// A command line that names no file, or a file that is not one of the program's own command files,
// gives "<no file>" and leaves the file alone; an own file is read whole and then deleted so it
// does not remain after the test.
std::string TakeCommandFile(const ProgramStartRequest& start) {
    const std::wstring file = WideText(CommandFileOfStartupCommand(U16Text(start.commandLine)));
    if (file.empty() || !IsOwnCommandFile(file)) return "<no file>";
    std::string bytes = ReadAll(file);
    DeleteOwnCommandFile(file);
    return bytes;
}

}  // namespace zev::test
