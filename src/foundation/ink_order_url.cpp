/*
 * Reads the driver's IO_URL key. OpenInkOrderKey opens it read-only in the plain registry view or,
 * failing that, through RegOpenKeyRouted. ReadKeyText and ReadInkOrderDword check the value's type
 * and size before handing it out. GetNewInkOrderURL first resolves a printer name to its driver,
 * and ReadInkOrderText wraps it with a kMaxText buffer.
 */
#include "foundation/ink_order_url.h"

#include <cwchar>
#include <vector>

#include "foundation/driver_addon.h"
#include "foundation/driver_key.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// The key in the normal view, else through the add-on's view.
bool OpenInkOrderKey(const std::wstring& driverName, ScopedRoutedKey& key) {
    if (driverName.empty()) return false;
    const std::wstring path = InkOrderKeyPath(driverName);
    // A path of kMaxText characters or more is refused before the registry is asked.
    if (path.size() >= kMaxText) return false;
    HKEY plain = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &plain) == ERROR_SUCCESS) {
        key.Reset(plain);  // not routed: RegCloseKeyRouted hands it to RegCloseKey
        return true;
    }
    return RegOpenKeyRouted(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// A REG_SZ value of at most maxChars characters; false when missing, of another type or longer.
bool ReadKeyText(HKEY key, const wchar_t* valueName, size_t maxChars, std::wstring& out) {
    out.clear();
    // The buffer holds one character more than the bytes requested, so a terminator stays in it
    // even when the stored value fills every requested byte.
    std::vector<wchar_t> buffer(maxChars + 2, L'\0');
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>((maxChars + 1) * sizeof(wchar_t));
    if (::RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    const size_t chars = bytes / sizeof(wchar_t);
    // The stored text may or may not carry its own NUL. For example, with maxChars 3, "abc" with
    // its NUL is 8 bytes and passes, while "abcd" stored without a NUL also fits in 8 bytes but
    // its length of 4 is refused.
    const size_t length = wcsnlen(buffer.data(), chars);
    if (length > maxChars) return false;
    out.assign(buffer.data(), length);
    return true;
}

std::wstring DriverOf(const wchar_t* name, int nameKind) {
    if (IsEmptyText(name)) return {};
    if (nameKind == kInkOrderByDriver) return name;
    wchar_t driver[kMaxText] = {};
    // Any result other than 1 counts as no driver, which makes OpenInkOrderKey fail.
    return GetDriverNameOfPrinter(name, driver, kMaxText) == 1 ? std::wstring(driver) : std::wstring();
}

}  // namespace

std::wstring InkOrderKeyPath(const std::wstring& driverName) {
    return L"Software\\ORVIK\\" + driverName + L" IO_URL";
}

bool GetNewInkOrderURL(const wchar_t* valueName, const wchar_t* name, int nameKind, wchar_t* out, size_t outChars) {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    if (IsEmptyText(valueName)) return false;
    ScopedRoutedKey key;
    if (!OpenInkOrderKey(DriverOf(name, nameKind), key)) return false;
    std::wstring value;
    // Passing outChars - 1 leaves room for a terminator in out, and an empty value counts as
    // missing.
    if (!ReadKeyText(key.Get(), valueName, outChars - 1, value) || value.empty()) return false;
    return CopyFixed(out, outChars, value.c_str());
}

std::wstring ReadInkOrderText(const std::wstring& driverName, const wchar_t* valueName) {
    wchar_t value[kMaxText] = {};
    GetNewInkOrderURL(valueName, driverName.c_str(), kInkOrderByDriver, value, kMaxText);
    return value;
}

DWORD ReadInkOrderDword(const std::wstring& driverName, const wchar_t* valueName, DWORD defaultValue) {
    ScopedRoutedKey key;
    if (!OpenInkOrderKey(driverName, key)) return defaultValue;
    DWORD type = 0;
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    // A value stored with another type or size, such as a REG_QWORD, gives the default.
    if (::RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || bytes != sizeof(value))
        return defaultValue;
    return value;
}

}  // namespace zev
