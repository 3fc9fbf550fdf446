/*
 * Shows a pop-up with the picture of an ink package, with buttons to print a sample, close, stop
 * further pop-ups and, in version 2, open a shop page. CallPackagePopUp checks the request, claims
 * a per-process flag and a per-printer-and-ink mark, then resolves the install folder, model ID
 * and profile. It loads the resource and picture libraries as data and runs CMainFrame or
 * CMainFrame2 modally. On start the frame base sets its texts and asks the version's SelectInkInfo
 * for the bitmap from the ink's registry key. Printing goes through CConfirm and then
 * PrintSamplePicture.
 */
#include "inkorder/package_popup.h"

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "foundation/driver_addon.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/gdi_owners.h"
#include "foundation/ic_jp_flag.h"
#include "foundation/language_section.h"
#include "foundation/named_mark.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/scoped_handle.h"
#include "foundation/shell_open.h"
#include "foundation/target_registry.h"
#include "foundation/template_values.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "inkorder/inkorder_ids.h"
#include "inkorder/package_table.h"
#include "inkorder/sample_print.h"

namespace zev {

namespace {

// The colour code used when the ink's key has no "Color" value.
constexpr wchar_t kDefaultColour[] = L"BK";
constexpr UINT kMaxPaletteEntries = 256;

// Reinterprets the wide characters as char16_t, which holds because wchar_t is 16 bits on Windows.
std::u16string_view View(const std::wstring& s) {
    return {reinterpret_cast<const char16_t*>(s.data()), s.size()};
}

// Copies each char16_t into a wchar_t of the same value.
std::wstring Wide(std::u16string_view s) {
    return std::wstring(s.begin(), s.end());
}

// The texts of a dialog from the resource module, in the order they are loaded; the first that is
// missing ends the dialog.
struct DialogText {
    UINT stringId;
    int controlId;  // 0: the caption
};
// The texts are loaded in this order. A missing string stops the loop, leaving later controls with
// their template text.
constexpr DialogText kVersion1Texts[] = {
    {IDS_PKG_CAPTION, 0}, {IDS_PKG_PRINT, IDC_PKG_PRINT}, {IDS_PKG_CLOSE, IDC_PKG_CLOSE},
    {IDS_PKG_NO_MORE, IDC_PKG_NO_MORE},
};
// Version 2 adds the shop button's text after the four texts of version 1.
constexpr DialogText kVersion2Texts[] = {
    {IDS_PKG_CAPTION, 0},           {IDS_PKG_PRINT, IDC_PKG_PRINT}, {IDS_PKG_CLOSE, IDC_PKG_CLOSE},
    {IDS_PKG_NO_MORE, IDC_PKG_NO_MORE}, {IDS_PKG_SHOP, IDC_PKG_SHOP},
};
constexpr DialogText kConfirmTexts[] = {
    {IDS_PKG_CAPTION, 0},
    {IDS_PKG_CONFIRM_TEXT, IDC_PKG_CONFIRM_TEXT},
    {IDS_PKG_CONFIRM_CANCEL, IDC_PKG_CONFIRM_CANCEL},
    {IDS_PKG_CONFIRM_OK, IDC_PKG_CONFIRM_OK},
};

// Returns false at the first string that does not load, and the caller then ends the dialog. Entry
// 0 targets the window caption rather than a control.
template <size_t N>
bool SetDialogTexts(HWND hwnd, HMODULE resources, const DialogText (&texts)[N]) {
    for (const DialogText& t : texts) {
        std::wstring text;
        if (!LoadResourceText(resources, t.stringId, text)) return false;
        if (t.controlId == 0)
            ::SetWindowTextW(hwnd, text.c_str());
        else
            ::SetDlgItemTextW(hwnd, t.controlId, text.c_str());
    }
    return true;
}

// An ordinal comparison that ignores case and takes no account of the locale.
bool EqualsIgnoringCase(const std::wstring& a, const wchar_t* b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// One pop-up per process: the flag is taken for the life of the object.
std::atomic<bool> g_popupRunning{false};
// The exchange returns the previous flag, so only the instance that turned it from false to true
// claims it. Only that instance clears the flag again, and a second pop-up started meanwhile
// simply sees "not claimed".
class ProcessPopupClaim {
public:
    ProcessPopupClaim() : m_claimed(!g_popupRunning.exchange(true)) {}
    ~ProcessPopupClaim() {
        if (m_claimed) g_popupRunning = false;
    }
    ProcessPopupClaim(const ProcessPopupClaim&) = delete;
    ProcessPopupClaim& operator=(const ProcessPopupClaim&) = delete;
    bool Claimed() const { return m_claimed; }

private:
    bool m_claimed;
};

// A library of the driver named in the profile: a plain file name in the install folder, loaded
// as data (its code never runs).
ScopedLibrary LoadDriverLibrary(const wchar_t* installPath, const std::wstring& fileName) {
    // Only a name that IsPlainFileName accepts is joined to the install folder, and any failure
    // gives an empty library. The data-file flags map the module for its resources alone, without
    // running its entry point.
    wchar_t path[kMaxText];
    if (!IsPlainFileName(fileName.c_str()) || !JoinPath(installPath, fileName.c_str(), path, kMaxText))
        return ScopedLibrary();
    return ScopedLibrary(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

std::wstring ProfileString(const wchar_t* section, const wchar_t* key, const wchar_t* profile) {
    wchar_t value[kMaxText] = {};
    const DWORD n = ::GetPrivateProfileStringW(section, key, L"", value, kMaxText, profile);
    // A value that fills the buffer (n of kMaxText - 1) may have been cut short, so it is read as
    // empty.
    return n < kMaxText - 1 ? std::wstring(value, n) : std::wstring();
}

// The shop's site number: the shop data file, the machine's setting, then the model's profile.
std::wstring SiteNumber(const wchar_t* requestModel, const wchar_t* profile) {
    wchar_t common[MAX_PATH] = {};
    std::wstring site;
    // Falls back from the shop data file in the common application data folder, to the machine's
    // registry value, then to the model's profile entry. The first non-empty value wins.
    if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
        site = ProfileString(L"ShopInfo", L"SiteNo", (std::wstring(common) + L"\\ORVIK\\SORAVIJP.DAT").c_str());
    if (site.empty()) site = CRegKey(HKEY_LOCAL_MACHINE, L"software\\ORVIK\\SORAVI_JP").ReadText(L"SiteNo");
    if (site.empty()) site = ProfileString(requestModel, L"SoraviJpSiteNum", profile);
    return site;
}

bool HasResource(HMODULE module, UINT id, LPCWSTR type) {
    return ::FindResourceW(module, MAKEINTRESOURCEW(id), type) != nullptr;
}

// Reads the ink key's colour code, or "BK" when it has none.
std::wstring ReadColour(const std::wstring& keyPath) {
    return CRegKey(HKEY_CURRENT_USER, keyPath.c_str()).ReadText(L"Color", kDefaultColour);
}

}  // namespace

CMainFrameBase::CMainFrameBase(HMODULE resources, HMODULE pictures, UINT templateId, PackageRequest request,
                               int version)
    : CModelessDialog(resources, templateId, nullptr),
      m_resources(resources),
      m_pictures(pictures),
      m_request(std::move(request)),
      m_version(version) {}

// For example, target key K and ink number 3 give "K\IC_JP\PopupInk3". The pop-up reads "Color"
// and writes "IsPopup" under this key.
std::wstring CMainFrameBase::InkKeyPath() const {
    return FillTemplateValues(L"%s\\IC_JP\\PopupInk%s", {m_request.targetKey, m_request.inkNumber});
}

std::wstring CMainFrameBase::ColourCode() const {
    return ReadColour(InkKeyPath());
}

BOOL CMainFrameBase::OnInitDialog() {
    CTraceScope trace(L"CMainFrameBase::OnInitDialog");
    HWND hwnd = GetSafeHwnd();
    // The texts are set before the ink is selected. Both outcomes are checked together, and either
    // failure ends the pop-up with IDCANCEL.
    const bool texts = m_version == 2 ? SetDialogTexts(hwnd, m_resources, kVersion2Texts)
                                      : SetDialogTexts(hwnd, m_resources, kVersion1Texts);
    if (!SelectInkInfo() || !texts) {
        trace.Printf(L"no picture or a text missing: the pop-up ends");
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // A request of kind "End" cannot print a sample.
    if (EqualsIgnoringCase(m_request.kindText, L"End")) ::EnableWindow(::GetDlgItem(hwnd, IDC_PKG_PRINT), FALSE);
    ::ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

void CMainFrameBase::DrawPicture(const DRAWITEMSTRUCT& item) {
    DibResource dib;
    if (m_bitmapId == 0 || !FindDibResource(m_pictures, m_bitmapId, dib)) return;
    const DibLayout& l = dib.layout;
    // Centres the picture. With a 200-pixel item and a 120-pixel picture, x is 40. A picture wider
    // than the item is clamped to 0 and starts at the left edge.
    const int x = std::max(0, static_cast<int>((item.rcItem.right - item.rcItem.left - l.width) / 2));
    const int y = std::max(0, static_cast<int>((item.rcItem.bottom - item.rcItem.top - l.height) / 2));
    // A palette from the colour table (never more than 256 entries, all inside the resource).
    const UINT entries = std::min<UINT>(l.colours, kMaxPaletteEntries);
    ScopedPalette palette;
    if (entries > 0) {
        std::vector<BYTE> block(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(entries);
        const uint8_t* table = dib.data + l.tableOffset;
        for (UINT i = 0; i < entries; ++i)
            logical->palPalEntry[i] = {table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0};
        palette.Reset(::CreatePalette(logical));
    }
    // Selected even when the palette is empty. Realizing happens only when one was created.
    const ScopedSelectPalette selected(item.hDC, palette.Get());
    if (palette) ::RealizePalette(item.hDC);
    // For example, a width of 121 is drawn as 120, both at the source and the destination.
    const int width = l.width & ~1;  // an even width, as the picture has always been drawn
    ::StretchDIBits(item.hDC, item.rcItem.left + x, item.rcItem.top + y, width, l.height, 0, 0, width, l.height,
                    dib.data + l.bitsOffset, reinterpret_cast<const BITMAPINFO*>(dib.data), DIB_RGB_COLORS,
                    SRCCOPY);
}

void CMainFrameBase::EnableButtons(bool enable) {
    HWND hwnd = GetSafeHwnd();
    // A button the dialog lacks gives a null handle and is skipped.
    for (const int id : {IDC_PKG_PRINT, IDC_PKG_CLOSE, IDC_PKG_SHOP}) {
        if (HWND button = ::GetDlgItem(hwnd, id)) ::EnableWindow(button, enable);
    }
    // Re-enabling must not turn print back on for a request of kind "End".
    if (enable && EqualsIgnoringCase(m_request.kindText, L"End"))
        ::EnableWindow(::GetDlgItem(hwnd, IDC_PKG_PRINT), FALSE);
}

void CMainFrameBase::OnPrintImage() {
    // Buttons stay off while the confirmation runs, so a second click cannot start another print.
    EnableButtons(false);
    CConfirm confirm(m_resources, GetSafeHwnd());
    const INT_PTR answer = confirm.DoModal();
    // The confirmation ran a loop of its own: the pop-up may be ending meanwhile.
    if (IsEnding() || GetSafeHwnd() == nullptr) return;
    // Only CConfirm's OK, which ends with 1, prints. Its cancel, or missing texts, end with 2.
    if (answer == 1) OnPrintImageType1_2();
    EnableButtons(true);
}

void CMainFrameBase::OnPrintImageType1_2() {
    CTraceScope trace(L"CMainFrameBase::OnPrintImageType1_2");
    if (m_pictures == nullptr || m_bitmapId == 0) return;
    wchar_t caption[128] = {};
    ::GetWindowTextW(GetSafeHwnd(), caption, 128);
    HWND picture = ::GetDlgItem(GetSafeHwnd(), IDC_PKG_PICTURE);
    const ScopedGetDC screen(picture != nullptr ? picture : GetSafeHwnd());
    // The picture control's DC gives the screen resolution the print is scaled from. Without it,
    // 96 is used for both axes.
    const int dpiX = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSX) : 96;
    const int dpiY = screen ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    const SamplePrintResult r = PrintSamplePicture(m_request.printerName, caption, m_pictures, m_bitmapId, dpiX, dpiY);
    trace.Printf(L"printed: dc %d doc %d page %d picture %d ended %d", r.dcCreated, r.documentStarted,
                 r.pageStarted, r.pictureDrawn, r.ended);
}

void CMainFrameBase::OnOpenUrl() {
    // The shop address template takes the model ID, the ink name and the site number, in that
    // order.
    const std::wstring address =
        FillTemplateValues(m_request.shopFormat, {m_request.modelId, m_inkName, m_request.siteNumber});
    if (!OpenWebAddress(GetSafeHwnd(), address)) {
        CTraceScope trace(L"CMainFrame2::OnOpenUrl");
        trace.Printf(L"not opened: %s", address.c_str());
    }
}

void CMainFrameBase::Close() {
    if (IsEnding()) return;
    // "Do not show again" is stored as IsPopup 1 under the ink key, creating the key if needed,
    // before the dialog ends with 1.
    if (::IsDlgButtonChecked(GetSafeHwnd(), IDC_PKG_NO_MORE) == BST_CHECKED) {
        CRegKey key(HKEY_CURRENT_USER, InkKeyPath().c_str(), true);
        key.WriteDword(L"IsPopup", 1);
    }
    EndDialog(1);
}

INT_PTR CMainFrameBase::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only the picture control is drawn here, and other owner-drawn items go to the default
        // handling.
        if (item.CtlID != IDC_PKG_PICTURE) return FALSE;
        DrawPicture(item);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_PKG_PRINT:
            OnPrintImage();
            return TRUE;
        case IDC_PKG_SHOP:
            // The shop command is accepted in both versions but acts only in version 2.
            if (m_version == 2) OnOpenUrl();
            return TRUE;
        // Close, Enter and Escape all go through Close, so the "no more" check box is honoured
        // whichever way the pop-up is left.
        case IDC_PKG_CLOSE:
        case IDOK:
        case IDCANCEL:
            Close();
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

CMainFrame::CMainFrame(HMODULE resources, HMODULE pictures, PackageRequest request)
    : CMainFrameBase(resources, pictures, IDD_PACKAGE_V1, std::move(request), 1) {}

bool CMainFrame::SelectInkInfo() {
    CRegKey key(HKEY_CURRENT_USER, InkKeyPath().c_str());
    // Without the ink's key there is nothing to show, and the pop-up ends.
    if (!key.IsOpen()) return false;
    m_bitmapId = LookUpInkColour(View(key.ReadText(L"Color", kDefaultColour))).bitmapId;
    return true;
}

CMainFrame2::CMainFrame2(HMODULE resources, HMODULE pictures, PackageRequest request)
    : CMainFrameBase(resources, pictures, IDD_PACKAGE_V2, std::move(request), 2) {}

bool CMainFrame2::SelectInkInfo() {
    CTraceScope trace(L"CMainFrame2::SelectInkInfo");
    CRegKey key(HKEY_CURRENT_USER, InkKeyPath().c_str());
    if (!key.IsOpen()) return false;
    const std::wstring colour = key.ReadText(L"Color", kDefaultColour);
    bool known = false;
    const uint16_t index = LookUpInkColour(View(colour), &known).inkIndex;
    if (!known) trace.Printf(L"unknown colour code %s", colour.c_str());
    // The bitmap is set, and the ink name cleared, before the table is read.
    m_bitmapId = 31200;
    m_inkName.clear();
    HRSRC found = ::FindResourceW(m_resources, MAKEINTRESOURCEW(IDR_PKG_TABLE), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL loaded = found ? ::LoadResource(m_resources, found) : nullptr;
    const auto* table = loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
    // The package table is raw data in the resource module. Without it, or without a record for
    // the ink's index, SelectInkInfo fails and the pop-up ends.
    if (table == nullptr) return false;
    const std::optional<InkPackageRecord> record = FindInkPackage(table, ::SizeofResource(m_resources, found), index);
    if (!record) return false;
    m_bitmapId = record->bitmapId;
    // The record supplies both the package picture and the string ID of the ink name that
    // OnOpenUrl puts into the shop address.
    LoadResourceText(m_resources, record->stringId, m_inkName);
    return true;
}

CConfirm::CConfirm(HMODULE resources, HWND owner)
    : CModelessDialog(resources, IDD_PACKAGE_CONFIRM, owner), m_resources(resources) {
    // The owner is disabled while the confirmation is shown, so the pop-up takes no input until it
    // ends.
    SetDisableOwner(true);
}

BOOL CConfirm::OnInitDialog() {
    if (!SetDialogTexts(GetSafeHwnd(), m_resources, kConfirmTexts)) {
        // Missing texts end the confirmation with 2, which OnPrintImage treats as cancel.
        EndDialog(2);
        return TRUE;
    }
    ::ShowWindow(GetSafeHwnd(), SW_SHOW);
    return TRUE;
}

INT_PTR CConfirm::DialogProc(UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_PKG_CONFIRM_OK:
    case IDOK:
        EndDialog(1);
        return TRUE;
    case IDC_PKG_CONFIRM_CANCEL:
    case IDCANCEL:
        EndDialog(2);
        return TRUE;
    default:
        return FALSE;
    }
}

int CallPackagePopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                     const wchar_t* modelId, const wchar_t* inkNumber, const wchar_t* inkStatus) {
    CTraceScope trace(L"CallPackagePopUp");
    // Every text must be present, and each refusal returns 0.
    for (const wchar_t* text : {printerName, driverName, portName, modelId, inkNumber, inkStatus}) {
        if (IsEmptyText(text)) return 0;
    }
    // Taken before any driver work, so a second pop-up in the same process does nothing.
    const ProcessPopupClaim process;
    if (!process.Claimed()) {
        trace.Printf(L"a pop-up runs in this process already");
        return 0;
    }
    const AddonBindingScope addonScope;
    // The driver's add-on is bound for the rest of this call and released by addonScope on every
    // return.
    if (InitializeDriverAddon(kAddonByDriver, driverName) == kAddonFailed) return 0;

    PackageRequest request;
    request.printerName = printerName;
    request.driverName = driverName;
    request.portName = portName;
    request.inkNumber = inkNumber;
    wchar_t targetKey[kMaxText] = {};
    GetOrRegisterTarget(printerName, portName, modelId, nullptr, targetKey, kMaxText, nullptr);
    request.targetKey = targetKey;
    {
        const CRegKey icJp(HKEY_CURRENT_USER, (request.targetKey + L"\\" + kIcJpSubkey).c_str());
        // No target key, no IC_JP key, or "Disable" set to 1 turns pop-ups off for this printer.
        if (targetKey[0] == L'\0' || !icJp.IsOpen() || icJp.ReadDword(L"Disable", 0) == 1) {
            trace.Printf(L"pop-ups are off for %s", printerName);
            return 0;
        }
    }
    // The mark's name joins the printer name and the ink number, so a printer with ink 3 cannot
    // have two pop-ups at once, even across processes holding the same mark.
    const NamedMark mark(std::wstring(printerName) + inkNumber);
    if (!mark.Claimed()) {
        trace.Printf(L"a pop-up for this ink is open");
        return 0;
    }

    wchar_t installPath[kMaxText] = {};
    wchar_t driverModel[kMaxText] = {};
    wchar_t profile[kMaxText] = {};
    GetInstallPath(installPath, kMaxText, driverName, modelId, printerName);
    GetDriverRegString(driverModel, kMaxText, L"ModelID", driverName, modelId, printerName);
    // The profile is looked up by the driver's model ID when the registry has one, else by the
    // requested model.
    GetProfilePath(profile, kMaxText, driverName, driverModel[0] != L'\0' ? driverModel : modelId, printerName);
    if (installPath[0] == L'\0' || driverModel[0] == L'\0' || profile[0] == L'\0') {
        trace.Printf(L"install folder, model ID or profile missing");
        return 0;
    }
    wchar_t resourceName[kMaxText] = {};
    // The resource library's name comes from the profile's language section, while the picture
    // library is named under the model's section.
    ReadLanguageString(L"RESDLL", resourceName, kMaxText, profile);
    const ScopedLibrary resources = LoadDriverLibrary(installPath, resourceName);
    const ScopedLibrary pictures = LoadDriverLibrary(installPath, ProfileString(driverModel, L"BMPDLL", profile));
    if (!resources || !pictures) {
        trace.Printf(L"resource or bitmap library not loaded");
        return 0;
    }

    request.modelId = driverModel;
    request.siteNumber = SiteNumber(modelId, profile);
    LoadResourceText(resources.Get(), IDS_PKG_SHOP_ADDRESS, request.shopFormat);
    // Version 2 needs a site number, a shop address template, the version 2 dialog and the package
    // table. Missing any one of them falls back to version 1.
    const bool version2 = !request.siteNumber.empty() && !request.shopFormat.empty() &&
                          HasResource(resources.Get(), IDD_PACKAGE_V2, MAKEINTRESOURCEW(5) /* RT_DIALOG */) &&
                          HasResource(resources.Get(), IDR_PKG_TABLE, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    const std::u16string_view status(reinterpret_cast<const char16_t*>(inkStatus), wcslen(inkStatus));
    // The kind text depends on the version, and "End" disables printing.
    request.kindText = Wide(PackageKindText(status, version2 ? 2 : 1));
    INT_PTR result = 0;
    if (version2) {
        CMainFrame2 popup(resources.Get(), pictures.Get(), std::move(request));
        result = popup.Run();
    } else {
        CMainFrame popup(resources.Get(), pictures.Get(), std::move(request));
        result = popup.Run();
    }
    trace.Printf(L"pop-up version %d ended: %d", version2 ? 2 : 1, static_cast<int>(result));
    // Returns 0 whatever the pop-up's result, which is only traced.
    return 0;
}

}  // namespace zev
