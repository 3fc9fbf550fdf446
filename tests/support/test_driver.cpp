/*
 * The constructor copies the two sample libraries into the spooler's driver folder when absent,
 * writes the data, setup data and further files there, and adds a version-3 driver naming them;
 * any early return leaves Installed() false. The destructor deletes printers first, then the
 * driver, then written files and the libraries it copied.
 */
#include "support/test_driver.h"

#include <windows.h>
#include <winspool.h>

#include "foundation/scoped_handle.h"
#include "package_installer.h"
#include "support/test_files.h"

namespace zev::test {

TestDriver::TestDriver(const std::wstring& packageDir, std::wstring name, const std::wstring& stem,
                       const std::string& setupData, const std::vector<File>& moreFiles)
    : m_name(std::move(name)) {
    wchar_t dir[MAX_PATH];
    DWORD needed = 0;
    // On failure m_dir stays empty and nothing is installed.
    if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof(dir), &needed)) return;
    m_dir = dir;
    for (const wchar_t* file : {L"ZVDRV.DLL", L"ZVUI.DLL"}) {
        const std::wstring target = m_dir + L"\\" + file;
        // A library already present is left out of m_copies, so the destructor keeps it.
        if (FileExists(target)) continue;
        if (!::CopyFileW((packageDir + L"\\" + file).c_str(), target.c_str(), TRUE)) return;
        m_copies.push_back(target);
    }
    const std::wstring dataFile = stem + L".INI";
    const std::wstring setupFile = stem + L".DAT";
    m_files = {dataFile, setupFile};
    // The data file only names the setup data: stem "ZVMYTEST" gives "SADatI=ZVMYTEST.DAT".
    bool written = Write(dataFile, "[User Mode Printer Driver Information]\nSADatI=" +
                                       std::string(setupFile.begin(), setupFile.end()) + "\n") &&
                   Write(setupFile, setupData);
    // pDependentFiles is a run of null-terminated names ended by an extra null, added below.
    std::wstring dependent = setupFile + L'\0';
    for (const File& file : moreFiles) {
        m_files.push_back(file.name);
        // Every further file is listed even after a failed write, so the destructor tries to
        // delete them all.
        written = written && Write(file.name, file.text);
        dependent += file.name + L'\0';
    }
    if (!written) return;
    dependent += L'\0';

    ::DeletePrinterDriverW(nullptr, nullptr, m_name.data());  // left by an earlier run
    const std::wstring driverPath = m_dir + L"\\ZVDRV.DLL";
    const std::wstring dataPath = m_dir + L"\\" + dataFile;
    const std::wstring configPath = m_dir + L"\\ZVUI.DLL";
    DRIVER_INFO_3W info = {};
    info.cVersion = 3;
    info.pName = m_name.data();
    info.pDriverPath = const_cast<wchar_t*>(driverPath.c_str());
    info.pDataFile = const_cast<wchar_t*>(dataPath.c_str());
    info.pConfigFile = const_cast<wchar_t*>(configPath.c_str());
    info.pDependentFiles = dependent.data();
    // The destructor deletes the driver only when this add succeeded.
    m_installed = ::AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)) != FALSE;
}

TestDriver::~TestDriver() {
    std::wstring error;
    for (const std::wstring& printer : m_printers) sample::DeletePrinterByName(printer, error);
    if (m_installed) ::DeletePrinterDriverW(nullptr, nullptr, m_name.data());
    // The spooler keeps its copies in its version folder.
    for (const std::wstring& file : m_files) {
        ::DeleteFileW((m_dir + L"\\" + file).c_str());
        ::DeleteFileW((m_dir + L"\\3\\" + file).c_str());
    }
    for (const std::wstring& copy : m_copies) ::DeleteFileW(copy.c_str());
}

bool TestDriver::AddTestPrinter(const std::wstring& printerName, const std::wstring& portName) {
    if (!m_installed) return false;
    std::wstring change, error;
    if (!sample::EnsurePrinter(printerName, m_name, portName, change, error)) return false;
    // Recorded before the open check, so the destructor deletes it either way.
    m_printers.push_back(printerName);
    ScopedPrinter printer;
    return ::OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), printer.Put(), nullptr) != FALSE;
}

bool TestDriver::Write(const std::wstring& file, const std::string& text) const {
    return WriteRaw(m_dir + L"\\" + file, text);
}

}  // namespace zev::test
