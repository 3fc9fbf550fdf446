/*
 * Produces a web address for a printer and a link category. GetWebLinkAddress takes it from driver
 * settings for WX_CT_ELINK, WX_CT_SINTRO, WX_CT_SMART and WX_CT_BUYINK. When the result is
 * kGoOrvikMarker, and for any other category, CGoOrvikUrl asks a web-link library named in the
 * driver's data file. That library is loaded for each request, its URL function runs inside
 * GuardedCall, and its text is copied into a GlobalAlloc block before being freed. Every answer
 * leaves through CopyAddressOut's size-in, size-out protocol.
 */
#include "inkorder/web_link.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "foundation/driver_files.h"
#include "foundation/fault_guard.h"
#include "foundation/ink_order_url.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "inkorder/web_link_api.h"

namespace zev {

namespace {

constexpr wchar_t kModelNameKey[] = L"ModelNameI";
constexpr wchar_t kDeviceNameKey[] = L"DeviceName";
// The web-link library's name, in the order of choice.
constexpr const wchar_t* kWebLinkLibraryKeys[] = {L"GoOrvikModuleI32", L"GoOrvikModuleI"};

std::wstring SupportKeyPath(const wchar_t* driverName) {
    return std::wstring(L"software\\ORVIK\\") + driverName + L" TS_URL";
}

// TSupportURL of the subkey E of the support key, else of its other subkeys in enumeration order.
int ReadSupportAddress(const wchar_t* driverName, std::wstring& address) {
    const std::wstring path = SupportKeyPath(driverName);
    CRegKey support(HKEY_LOCAL_MACHINE, path.c_str());
    if (!support.IsOpen()) return kUrlNone;
    address = CRegKey(HKEY_LOCAL_MACHINE, (path + L"\\E").c_str()).ReadText(L"TSupportURL");
    wchar_t name[kMaxText];
    for (DWORD index = 0; address.empty() && support.EnumKey(index, name); ++index)
        address = CRegKey(HKEY_LOCAL_MACHINE, (path + L"\\" + name).c_str()).ReadText(L"TSupportURL");
    // kUrlCopied as soon as the support key opens, even when no subkey held the value, so the
    // address may be empty.
    return kUrlCopied;
}

// Result of the library's call, measured inside the guard.
struct WebLinkAnswer {
    WxGetUrlWFn getUrl;
    DWORD category;
    const wchar_t* model;
    const wchar_t* additional;
    wchar_t* text;
    size_t length;
};

int AskLibrary(WebLinkAnswer& a) {
    const int reported = a.getUrl(a.category, a.model, a.additional, &a.text);
    // A non-positive report is passed on as is; a positive one without text becomes 0, which the
    // caller treats as no address.
    if (reported <= 0 || a.text == nullptr) return reported <= 0 ? reported : 0;
    // The reported length is trusted only as far as the text goes, and never beyond the cap.
    const size_t limit = static_cast<size_t>(reported) < kMaxWebLinkChars ? static_cast<size_t>(reported)
                                                                          : kMaxWebLinkChars;
    // The text is measured inside the guard, so a fault while reading it is caught; reported 500
    // with a 10-character text gives length 10.
    a.length = wcsnlen(a.text, limit);
    return reported;
}

}  // namespace

int CopyAddressOut(const std::wstring& address, DWORD* size, wchar_t* out) {
    if (size == nullptr) return kUrlNone;
    // The count includes the terminator, so 20 characters need 42 bytes; 64-bit arithmetic keeps
    // the product from wrapping before the MAXDWORD check.
    const uint64_t needed = (static_cast<uint64_t>(address.size()) + 1) * sizeof(wchar_t);
    if (needed > MAXDWORD) return kUrlNone;
    const uint64_t given = *size;
    *size = static_cast<DWORD>(needed);
    if (out == nullptr || given < needed) return kUrlBufferTooSmall;
    std::memcpy(out, address.c_str(), static_cast<size_t>(needed));
    return kUrlCopied;
}

bool LoadWebLinkLibrary(const std::wstring& dataFile, ScopedLibrary& library, std::wstring& path) {
    library.Reset();
    path.clear();
    const std::wstring folder = FolderOf(dataFile);
    if (!IsFullPath(dataFile.c_str()) || folder.empty()) return false;
    for (const wchar_t* key : kWebLinkLibraryKeys) {
        const std::wstring name = ReadDataFileString(dataFile.c_str(), key, kMaxText - 1);
        if (name.empty()) continue;
        wchar_t full[kMaxText];
        // A name with path parts, or one too long to join, ends the search at once instead of
        // trying the next key.
        if (!IsPlainFileName(name.c_str()) || !JoinPath(folder, name.c_str(), full, kMaxText)) return false;
        path = full;
        library.Reset(::LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        // The first name may be the 32-bit library: a 64-bit process goes on to the other one.
        if (library || sizeof(void*) == 4) return library.Valid();
    }
    return false;
}

CGoOrvikUrl::CGoOrvikUrl(const wchar_t* printerName) : m_printerName(printerName ? printerName : L"") {
    DriverFiles files;
    if (!GetDriverFilesOfPrinter(m_printerName.c_str(), files)) return;
    m_dataFile = files.dataFile;
    m_modelName = ReadDataFileString(m_dataFile.c_str(), kModelNameKey, kMaxText - 1);
    // The fallback is read from the section named after the driver; a value that fills the buffer
    // (n == kMaxText - 1) counts as cut and is dropped.
    if (m_modelName.empty() && IsFullPath(m_dataFile.c_str())) {
        wchar_t device[kMaxText] = {};
        const DWORD n = ::GetPrivateProfileStringW(files.driverName.c_str(), kDeviceNameKey, L"", device, kMaxText,
                                                   m_dataFile.c_str());
        if (n < kMaxText - 1) m_modelName.assign(device, n);
    }
}

int CGoOrvikUrl::GetGoOrvikUrl(wchar_t* out, const wchar_t* additional, DWORD category, DWORD* size) {
    CTraceScope trace(L"CGoOrvikUrl::GetGoOrvikUrl");
    // A constructor that found no driver files leaves the model name empty, so every call then
    // fails here.
    if (size == nullptr || m_printerName.empty() || m_modelName.empty()) return kUrlNone;
    ScopedLibrary library;
    std::wstring path;
    if (!LoadWebLinkLibrary(m_dataFile, library, path)) {
        trace.Printf(L"web-link library not loaded: %s", path.c_str());
        return kUrlNone;
    }
    const auto getUrl = reinterpret_cast<WxGetUrlWFn>(::GetProcAddress(library.Get(), kWxGetUrlW));
    const auto freeUrl = reinterpret_cast<WxFreeWFn>(::GetProcAddress(library.Get(), kWxFreeW));
    if (getUrl == nullptr) return kUrlNone;

    WebLinkAnswer answer{getUrl, category, m_modelName.c_str(), additional, nullptr, 0};
    DWORD fault = 0;
    const int reported = GuardedCall(kForeignFault, [&] { return AskLibrary(answer); }, &fault);
    trace.Printf(L"category %u: %d (fault %08X)", category, reported, fault);
    if (fault != 0) return kUrlNone;  // the text, if any, is not touched again
    if (reported <= 0 || answer.text == nullptr) return kUrlNone;

    const uint64_t bytes = (static_cast<uint64_t>(answer.length) + 1) * sizeof(wchar_t);
    // AskLibrary caps length at kMaxWebLinkChars, which bounds bytes; GPTR zero-fills, so copying
    // length characters leaves the terminator in place.
    m_address.Reset(::GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes)));
    if (m_address) std::memcpy(m_address.Get(), answer.text, static_cast<size_t>(bytes) - sizeof(wchar_t));
    wchar_t* text = answer.text;
    // The library's text is released whether or not the copy was allocated, and the free function
    // runs under the same guard as the URL call.
    if (freeUrl != nullptr) {
        GuardedCall(kForeignFault, [&] {
            freeUrl(text);
            return 0;
        });
    } else {
        ::GlobalFree(text);
    }
    if (!m_address) return kUrlNone;
    return CopyAddressOut(std::wstring(static_cast<const wchar_t*>(m_address.Get()), answer.length), size, out);
}

int GetWebLinkAddress(const PrinterIdentity& identity, DWORD category, const wchar_t* additional, DWORD* size,
                      wchar_t* out) {
    CTraceScope trace(L"GetWebLinkAddress");
    trace.Printf(L"category %u", category);
    if (size == nullptr) return kUrlNone;
    std::wstring address;
    wchar_t value[kMaxText] = {};
    // Only the low byte picks the source; the full category value still goes to the library.
    switch (category & 0xFF) {
    case WX_CT_ELINK:
        if (ReadSupportAddress(identity.driverName, address) != kUrlCopied) return kUrlNone;
        break;
    case WX_CT_SINTRO:
        if (!GetSmrtSoraviIntroURL(L"INK_IntroURL", identity.driverName, kInkOrderByDriver, value, kMaxText))
            return kUrlNone;
        address = value;
        break;
    case WX_CT_SMART:
        if (!GetNewInkOrderURL(L"INK_SmartURL", identity.driverName, kInkOrderByDriver, value, kMaxText))
            return kUrlNone;
        address = value;
        break;
    case WX_CT_BUYINK: {
        if (!GetNewInkOrderURL(L"INK_OrderURL", identity.driverName, kInkOrderByDriver, value, kMaxText))
            return kUrlNone;
        // The resource module is loaded only as data and only from a full path; without it the
        // buy-ink request fails even though an address was found.
        const ScopedLibrary resources(
            IsFullPath(identity.resourceModule)
                ? ::LoadLibraryExW(identity.resourceModule, nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)
                : nullptr);
        if (!resources) return kUrlNone;
        address = value;
        // A buy-ink address equal to the marker stays unprefixed so it still reaches the library;
        // any other gets the resource text kIdsOrderAddressPrefix in front.
        if (address != kGoOrvikMarker) {
            std::wstring prefix;
            LoadResourceText(resources.Get(), kIdsOrderAddressPrefix, prefix);
            address = prefix + address;
        }
        break;
    }
    default:
        address = kGoOrvikMarker;
        break;
    }
    if (address != kGoOrvikMarker) {
        trace.Printf(L"address from the settings: %s", address.c_str());
        return CopyAddressOut(address, size, out);
    }
    CGoOrvikUrl link(identity.printerName);
    // An empty additional text is passed to the library as null.
    return link.GetGoOrvikUrl(out, additional != nullptr && additional[0] != L'\0' ? additional : nullptr, category,
                              size);
}

}  // namespace zev
