/*
 * Fills the version dialog when it opens, only reading: the driver version from the model's
 * profile, the product versions of the preferences program, this module and the receiver program,
 * and the communication library line that DecideVersionLine decides from registry values. The
 * library file name comes from the driver key's BDAPI32 value and is read once in OnInitDialog. It
 * steers three later steps: the library line, whether the receiver line is hidden, and whether the
 * environment notice shows. A version that cannot be read leaves the control's template text, and
 * lines that do not apply are hidden together with their labels.
 */
#include "window/version_dialog.h"

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "window/product_version.h"
#include "window/trouble_dialog_ids.h"
#include "window/version_line_rules.h"

namespace zev {

namespace {

constexpr wchar_t kBdApiInfoKey[] = L"Software\\ORVIK\\BDAPIInfo";

// The driver key of the machine's registry itself (not the setup data).
CRegKey OpenMachineDriverKey(const std::wstring& driverName) {
    // An empty driver name opens no key and gives a default CRegKey instead.
    if (driverName.empty()) return {};
    return CRegKey(HKEY_LOCAL_MACHINE, (std::wstring(kDriverKeyPrefix) + driverName).c_str());
}

// A library named by a bare file name: from the driver's install folder, else the system folder.
std::wstring LibraryPath(const std::wstring& fileName, const VersionDlgPrinter& printer) {
    // A name with a path part is refused, so the library is looked up only by plain file name in
    // the two folders below.
    if (!IsPlainFileName(fileName.c_str())) return {};
    wchar_t install[kMaxText] = {};
    wchar_t path[kMaxText] = {};
    if (GetInstallPath(install, kMaxText, printer.driverName.c_str(), printer.modelId.c_str(),
                       printer.printerName.c_str()) &&
        JoinPath(install, fileName.c_str(), path, kMaxText) && FileExists(path)) {
        return path;
    }
    // Taken when the install folder is unknown, the join fails or the file is not in the install
    // folder.
    return SystemFolderFile(fileName.c_str());
}

}  // namespace

CVersionDlg::CVersionDlg(HINSTANCE resources, HWND owner, VersionDlgPrinter printer)
    : CModelessDialog(resources, IDD_VERSION, owner), m_printer(std::move(printer)) {
    SetDisableOwner(true);
}

INT_PTR CVersionDlg::DoModal() {
    CTraceScope trace(L"CVersionDlg::DoModal");
    const INT_PTR result = Run();
    return result == kAbnormalEnd ? IDCANCEL : result;
}

BOOL CVersionDlg::OnInitDialog() {
    SetDriverVersion();

    wchar_t path[kMaxText] = {};
    if (GetPreferencesProgramPath(path, kMaxText, m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                                  m_printer.printerName.c_str())) {
        SetFileVersion(IDC_VER_PREFERENCES, path);
    }
    const std::wstring own = OwnModulePath();
    SetFileVersion(IDC_VER_CORE, own.c_str());

    const CRegKey driverKey = OpenMachineDriverKey(m_printer.driverName);
    const std::wstring libraryFile = WideText(VersionLibraryFileName(U16Text(driverKey.ReadText(L"BDAPI32"))));
    SetBdApiLine(libraryFile);

    // For the third-generation library file the receiver line and its label are hidden. Otherwise
    // the receiver program's path comes from the driver file entry ZV_RCV, and its version is
    // shown only when it can be read.
    if (HidesReceiverLine(U16Text(libraryFile))) {
        Hide(IDC_VER_RECEIVER);
        Hide(IDC_VER_RECEIVER_LABEL);
    } else if (GetDriverFilePath(path, kMaxText, L"ZV_RCV", L"", m_printer.driverName.c_str(),
                                 m_printer.modelId.c_str(), m_printer.printerName.c_str())) {
        SetFileVersion(IDC_VER_RECEIVER, path);
    }
    SetEnvironmentNotice(libraryFile);
    ::ShowWindow(GetSafeHwnd(), SW_SHOW);
    return TRUE;
}

void CVersionDlg::SetVersion(int control, const std::wstring& version) const {
    ::SetDlgItemTextW(GetSafeHwnd(), control, (WideText(kVersionPrefix) + version).c_str());
}

void CVersionDlg::Hide(int control) const {
    if (HWND item = ::GetDlgItem(GetSafeHwnd(), control)) ::ShowWindow(item, SW_HIDE);
}

void CVersionDlg::SetFileVersion(int control, const wchar_t* path) const {
    std::wstring version;
    if (ReadFileProductVersion(path, version)) SetVersion(control, version);
}

void CVersionDlg::SetDriverVersion() const {
    wchar_t profile[kMaxText] = {};
    if (!GetProfilePath(profile, kMaxText, m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                        m_printer.printerName.c_str())) {
        return;
    }
    // A missing OVWVER value reads as the default "N/A", which equals kNoDriverVersion, so it also
    // keeps the template text.
    wchar_t text[kMaxText] = {};
    ::GetPrivateProfileStringW(m_printer.modelId.c_str(), L"OVWVER", L"N/A", text, kMaxText, profile);
    // An empty value names no version either: the line keeps its template text.
    if (text[0] != L'\0' && std::wstring(text) != WideText(kNoDriverVersion)) SetVersion(IDC_VER_DRIVER, text);
}

void CVersionDlg::SetBdApiLine(const std::wstring& libraryFile) {
    // The library version comes from GetBdApiVersion and the rest from the registry. BDAPIInfo
    // values are read on demand through infoValue, which DecideVersionLine calls only when that
    // key is open.
    const DWORD libraryVersion = GetBdApiVersion(m_printer.driverName.c_str(), m_printer.printerName.c_str());
    const CRegKey driverKey = OpenMachineDriverKey(m_printer.driverName);
    const CRegKey info(HKEY_LOCAL_MACHINE, kBdApiInfoKey);
    VersionLineSource source;
    source.driverKeyOpen = driverKey.IsOpen();
    source.agentType = driverKey.ReadDword(L"SAgentType", 0);
    source.networkName = U16Text(driverKey.ReadText(L"ADDNETWORK_NAME"));
    source.infoKeyOpen = info.IsOpen();
    // The lambda holds info by reference; it is called only inside DecideVersionLine below, while
    // info is still in scope.
    source.infoValue = [&info](std::u16string_view name) {
        return U16Text(info.ReadText(WideText(std::u16string(name)).c_str()));
    };
    const VersionLine line = DecideVersionLine(libraryVersion, U16Text(libraryFile), source);
    // Recorded for IsPlain whatever the outcome; a hidden line comes back with plain false.
    m_bPlain = line.plain;
    if (!line.shown) {
        Hide(IDC_VER_BDAPI);
        Hide(IDC_VER_BDAPI_LABEL);
    } else if (!line.text.empty()) {
        ::SetDlgItemTextW(GetSafeHwnd(), IDC_VER_BDAPI, WideText(line.text).c_str());
    }
}

void CVersionDlg::SetEnvironmentNotice(const std::wstring& libraryFile) const {
    bool show = false;
    // The notice is only a candidate for the first-generation library file. It then shows only
    // when that library loads and lacks BDGetEnvInfo, so a library that cannot be found or loaded
    // hides the notice.
    if (MayShowEnvironmentNotice(U16Text(libraryFile))) {
        const std::wstring path = LibraryPath(libraryFile, m_printer);
        // LOAD_WITH_ALTERED_SEARCH_PATH starts the search for the library's dependencies in the
        // library's own folder.
        const ScopedLibrary library(path.empty() ? nullptr
                                                 : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        show = library && ::GetProcAddress(library.Get(), "BDGetEnvInfo") == nullptr;
    }
    if (!show) {
        Hide(IDC_VER_ENV_NOTICE1);
        Hide(IDC_VER_ENV_NOTICE2);
    } else {
        // Both notice lines are shown together, just as they are hidden together above.
        for (const int control : {IDC_VER_ENV_NOTICE1, IDC_VER_ENV_NOTICE2}) {
            if (HWND item = ::GetDlgItem(GetSafeHwnd(), control)) ::ShowWindow(item, SW_SHOW);
        }
    }
}

}  // namespace zev
