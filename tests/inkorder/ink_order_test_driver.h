// Base of the ink ordering tests: a printer driver of this program's own ("ZV ink order test",
// its setup data naming the sample package's ordering and ink monitor stand-ins) and a second one
// without programs ("ZV ink order bare"), one printer of each, and for each test a fresh
// registration and no machine-wide keys of the drivers.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/printer_identity.h"
#include "foundation/program_start.h"
#include "status/status_buff.h"
#include "support/test_driver.h"

namespace zev::test {

class InkOrderTestBase : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // HKEY_LOCAL_MACHINE "Software\ORVIK\<driver> IO_URL" and "software\ORVIK\<driver> IC_JP".
    static std::wstring IoUrlKey(const wchar_t* driver);
    static std::wstring IcJpKey(const wchar_t* driver);
    // Writes a value into one of them (created when missing).
    static void SetMachineDword(const std::wstring& key, const wchar_t* name, DWORD value);
    static void SetMachineText(const std::wstring& key, const wchar_t* name, const wchar_t* value);

    // The registration's values.
    DWORD TargetDword(const wchar_t* name, DWORD absent = 0xDEADBEEF) const;
    void SetTargetDword(const wchar_t* name, DWORD value) const;

    static std::wstring DriverDir();

    // The identity of the test printer, with this test's registration.
    PrinterIdentity m_printer;
    // The same for a printer of a second driver that enables ink ordering but names neither an
    // ordering nor an ink monitor program.
    PrinterIdentity m_barePrinter;
    std::wstring m_targetRoot;  // removed after each test

private:
    static std::unique_ptr<TestDriver> s_driver;
    static std::unique_ptr<TestDriver> s_bareDriver;
};

// A decoded status with these ink levels and codes (codes default to black, cyan, magenta,
// yellow, ...), ink-end error or not, and warnings.
StatusBuff InkStatus(const std::vector<uint8_t>& levels, const std::vector<uint16_t>& codes = {},
                     uint8_t error = 0, const std::vector<uint8_t>& warnings = {});

// The command file a recorded start names; its bytes, and the file deleted (the program would own
// it). "<no file>" when the command line names none.
std::string TakeCommandFile(const ProgramStartRequest& start);

}  // namespace zev::test
