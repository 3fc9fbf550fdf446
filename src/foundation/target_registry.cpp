/*
 * Manages printer registrations under two lists in HKEY_CURRENT_USER: a local list named by
 * printer and a network list named by port. Each registration is a subkey "P" plus sixteen decimal
 * digits that holds Name, a setting and a timer. FindTargetKey looks a registration up by
 * case-insensitive name, CreateTargetKey and CreateMonitoringReg allocate numbered keys, and
 * RemoveTargetKey, DeleteKeyTree and CleanupTargets tear them down. RegisterTarget and
 * GetOrRegisterTarget combine lookup, cleanup, creation and the driver library's
 * PrSetRegDefaultValue. SetNotifyDefaults copies ITEM values from a profile section into a notify
 * subkey.
 */
#include "foundation/target_registry.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "foundation/driver_key.h"
#include "foundation/printer_presence.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {
namespace {


bool NamesEqual(const wchar_t* a, const wchar_t* b) {
    // A length of -1 compares whole null-terminated strings, and TRUE makes the ordinal comparison
    // ignore case.
    return ::CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

const wchar_t* ListKey(bool network) { return network ? kNetworkTargetList : kLocalTargetList; }

// "P" + 16 digits: every target key of a list has the same length.
constexpr size_t kSubkeyChars = 1 + 16;

std::wstring FormTargetKey(const wchar_t* listKey, unsigned long long number) {
    wchar_t subkey[32];
    // swprintf returns the number of characters written; any count other than 17 gives an empty
    // string, which callers reject by its length. For example, 42 gives "P0000000000000042".
    if (std::swprintf(subkey, 32, L"P%016llu", number) != static_cast<int>(kSubkeyChars)) return {};
    return std::wstring(listKey) + L'\\' + subkey;
}

// Names of all subkeys of an open list, taken before any of them is removed so that removals do
// not shift the enumeration. Ends at the first empty name, as the lists are read everywhere.
std::vector<std::wstring> SubkeyNames(const CRegKey& list) {
    std::vector<std::wstring> names;
    wchar_t name[kMaxText];
    for (DWORD index = 0; list.EnumKey(index, name) && name[0] != L'\0'; ++index) names.emplace_back(name);
    return names;
}

// Name of a registration; "" when it cannot be read.
std::wstring RegistrationName(const std::wstring& targetKey) {
    CRegKey key(HKEY_CURRENT_USER, targetKey.c_str());
    wchar_t name[kMaxText];
    if (!key.ReadString(kTargetName, name)) return {};
    return name;
}

// Deletes subKey of parent with everything below it. Stops at the first failure, so a subkey
// that cannot be deleted never keeps the loop going.
bool DeleteTreeBelow(HKEY parent, const wchar_t* subKey) {
    CRegKey key(parent, subKey, false, KEY_ALL_ACCESS);
    if (!key.IsOpen()) return false;
    wchar_t child[kMaxText];
    // Always index 0: deleting a child shifts the rest down, so the first child is the next one to
    // delete.
    while (key.EnumKey(0, child)) {
        if (!DeleteTreeBelow(key.Handle(), child)) return false;
    }
    std::vector<wchar_t> value(16384);  // the longest value name and its terminator
    // The same holds for values: each deletion makes the next value index 0.
    while (key.EnumValue(0, value.data(), value.size())) {
        if (!key.DeleteValue(value.data())) return false;
    }
    key.Close();
    return ::RegDeleteKeyW(parent, subKey) == ERROR_SUCCESS;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The && chain stops at the first failing character, so a terminator ends the test before it reads
// past the string.
bool IsItemDigits(const wchar_t* p) { return IsDigit(p[0]) && IsDigit(p[1]) && IsDigit(p[2]) && p[3] == L'='; }

// In a profile line, the three digits after "ITEM" of an "ITEMnnn=" key; null when the line is
// not an item line.
const wchar_t* FindItemDigits(const wchar_t* line) {
    // The same short-circuit guards the letters. For example, "Item007=1" returns a pointer to
    // "007=1".
    for (const wchar_t* p = line; p[0] != L'\0'; ++p) {
        if (std::towupper(p[0]) == L'I' && std::towupper(p[1]) == L'T' && std::towupper(p[2]) == L'E' &&
            std::towupper(p[3]) == L'M' && IsItemDigits(p + 4))
            return p + 4;
    }
    return nullptr;
}

}  // namespace

int FindTargetKey(const wchar_t* name, bool network, wchar_t* out, size_t outChars) {
    // The output is cleared first, so it is empty on every return except a successful copy.
    if (out != nullptr && outChars > 0) out[0] = L'\0';
    CRegKey list(HKEY_CURRENT_USER, ListKey(network));
    // 4 means the list does not open, 1 means not found or the output cannot hold the path, and 0
    // means found and copied.
    if (!list.IsOpen()) return 4;
    if (IsEmptyText(name)) return 1;
    wchar_t subkey[kMaxText];
    for (DWORD index = 0; list.EnumKey(index, subkey) && subkey[0] != L'\0'; ++index) {
        CRegKey key(list.Handle(), subkey);
        wchar_t current[kMaxText];
        // Subkeys without a readable Name are skipped.
        if (!key.ReadString(kTargetName, current) || !NamesEqual(current, name)) continue;
        const std::wstring targetKey = std::wstring(ListKey(network)) + L'\\' + subkey;
        if (targetKey.size() >= kMaxText || out == nullptr || !CopyFixed(out, outChars, targetKey.c_str()))
            return 1;
        return 0;
    }
    return 1;
}

int CreateTargetKey(const wchar_t* name, bool network, wchar_t* out, size_t outChars) {
    if (out != nullptr && outChars > 0) out[0] = L'\0';
    CRegKey list(HKEY_CURRENT_USER, ListKey(network), true, KEY_ALL_ACCESS);
    if (!list.IsOpen()) return 4;
    // The remaining codes: 6 means the path is too long, 5 means the output is missing or too
    // small, and 3 means a key cannot be created or the numbers are used up. After a creation, 0
    // means the setting read back as active and 1 means it did not.
    if (IsEmptyText(name)) return 2;
    // Every target key has the same length: check the output before creating anything, so a
    // registration is never left behind that its caller does not know.
    const size_t keyChars = wcslen(ListKey(network)) + 1 + kSubkeyChars;
    // For example, a 40-character list path gives 40 + 1 + 17 = 58 characters.
    if (keyChars >= kMaxText) return 6;
    if (out == nullptr || keyChars >= outChars) return 5;

    for (unsigned long long i = 0; i <= 2147483646ULL; ++i) {
        const std::wstring targetKey = FormTargetKey(ListKey(network), i);
        if (targetKey.size() != keyChars) return 6;
        CRegKey key(HKEY_CURRENT_USER, targetKey.c_str(), true, KEY_ALL_ACCESS);
        if (!key.IsOpen()) return 3;
        // An open with create also opens an existing key, so only a key this call created is
        // claimed.
        if (!key.WasCreated()) continue;  // taken: numbers are never reused
        if (!key.WriteString(kTargetName, name)) {
            key.Close();
            DeleteKeyTree(targetKey.c_str());  // a registration without Name is of no use
            return 2;
        }
        // The path is copied before the setting and timer are written; failures of those writes
        // show up only through the read-back.
        CopyFixed(out, outChars, targetKey.c_str());
        key.WriteDword(kTargetSetting, kSettingActive);
        key.WriteDword(kTargetTimer, kDefaultTimer);
        return key.ReadDword(kTargetSetting) == static_cast<LONG>(kSettingActive) ? 0 : 1;
    }
    return 3;
}

int CreateMonitoringReg(const wchar_t* printerName, wchar_t* out, size_t outChars) {
    if (out != nullptr && outChars > 0) out[0] = L'\0';
    // Returns -1 on every failure; otherwise it returns the length of the path copied to out.
    if (IsEmptyText(printerName) || wcsnlen(printerName, kMaxText) >= kMaxText) return -1;
    const size_t keyChars = wcslen(kLocalTargetList) + 1 + kSubkeyChars;
    if (out == nullptr || keyChars >= outChars) return -1;
    CRegKey list(HKEY_CURRENT_USER, kLocalTargetList, true, KEY_ALL_ACCESS);
    if (!list.IsOpen()) return -1;

    CRegKey key;
    std::wstring targetKey;
    for (unsigned long long i = 0; i <= 4294967294ULL; ++i) {
        targetKey = FormTargetKey(kLocalTargetList, i);
        if (targetKey.size() != keyChars) return -1;
        // The probe opens read-only, and ScopedKey closes it at once; only the result code is
        // needed to tell a free number from a taken one.
        const LONG rc = [&] {
            HKEY probe = nullptr;
            const LONG result = ::RegOpenKeyExW(HKEY_CURRENT_USER, targetKey.c_str(), 0, KEY_READ, &probe);
            ScopedKey owner(probe);
            return result;
        }();
        if (rc == ERROR_FILE_NOT_FOUND) {
            // Between the probe and this open another writer may create the key, so WasCreated
            // decides who owns it.
            if (!key.Open(HKEY_CURRENT_USER, targetKey.c_str(), true, KEY_ALL_ACCESS)) return -1;
            if (key.WasCreated()) break;
            // Created by someone else meanwhile: treat it like any existing registration.
        } else if (rc != ERROR_SUCCESS) {
            return -1;  // a key that exists but cannot be read ends the search
        }
        // A registration of the same printer is reused instead of taking a new number. An
        // unreadable Name reads as "", which never equals the non-empty printer name.
        if (NamesEqual(RegistrationName(targetKey).c_str(), printerName)) {
            if (!key.Open(HKEY_CURRENT_USER, targetKey.c_str(), false, KEY_ALL_ACCESS)) return -1;
            break;
        }
        // The key is closed before the next number is tried, so a key belonging to another printer
        // never reaches the writes below.
        key.Close();
    }
    // Here no key is open only when every number up to the limit belongs to other printers.
    if (!key.IsOpen()) return -1;
    // A reused registration is reset as well.
    if (!key.WriteString(kTargetName, printerName) || !key.WriteDword(kTargetSetting, kSettingActive) ||
        !key.WriteDword(kTargetTimer, kDefaultTimer))
        return -1;
    if (!CopyFixed(out, outChars, targetKey.c_str())) return -1;
    // For example, a 58-character path returns 58.
    return static_cast<int>(targetKey.size());
}

int RemoveTargetKey(const wchar_t* targetKey) {
    if (IsEmptyText(targetKey)) return -1;  // never the root of the current user
    {
        CRegKey key(HKEY_CURRENT_USER, targetKey, false, KEY_ALL_ACCESS);
        if (!key.IsOpen()) return -1;
        // The result of this write is ignored. The inner scope closes the key before the tree is
        // deleted.
        key.WriteDword(kTargetSetting, kSettingRemoving);
    }
    // 0 when the whole tree is deleted, -1 when any part of it fails.
    return DeleteKeyTree(targetKey);
}

int DeleteKeyTree(const wchar_t* path) {
    if (IsEmptyText(path)) return -1;  // never the root of the current user
    return DeleteTreeBelow(HKEY_CURRENT_USER, path) ? 0 : -1;
}

int CleanupTargets() {
    {
        CRegKey list(HKEY_CURRENT_USER, kLocalTargetList, false, KEY_ALL_ACCESS);
        if (!list.IsOpen()) return -1;
        for (const std::wstring& subkey : SubkeyNames(list)) {
            const std::wstring targetKey = std::wstring(kLocalTargetList) + L'\\' + subkey;
            const std::wstring name = RegistrationName(targetKey);
            // Local registrations go when their name is unreadable or IsPrinterGone reports the
            // printer gone; the removal results are ignored.
            if (name.empty() || IsPrinterGone(name.c_str())) RemoveTargetKey(targetKey.c_str());
        }
    }
    {
        CRegKey list(HKEY_CURRENT_USER, kNetworkTargetList, false, KEY_ALL_ACCESS);
        if (!list.IsOpen()) return -1;
        for (const std::wstring& subkey : SubkeyNames(list)) {
            const std::wstring targetKey = std::wstring(kNetworkTargetList) + L'\\' + subkey;
            // Network registrations are checked only for a readable name, not for whether the
            // printer is present.
            if (RegistrationName(targetKey).empty()) DeleteKeyTree(targetKey.c_str());
        }
    }
    // -1 only when a list does not open; a missing local list also skips the network pass.
    return 0;
}

int RegisterTarget(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId, bool network,
                   wchar_t* out, size_t outChars) {
    CleanupTargets();
    // Network registrations are named by port and local ones by printer. Any nonzero creation
    // code, including 1, becomes 1 here.
    if (CreateTargetKey(network ? portName : printerName, network, out, outChars) != 0) return 1;

    wchar_t driver[kMaxText];
    wchar_t library[kMaxText];
    GetDriverNameOfPrinter(printerName, driver, kMaxText);
    if (!GetPrnDllPath(library, kMaxText, driver, modelId, printerName)) return 4;
    // A full path from the install folder; its own folder is searched for what it depends on.
    ScopedLibrary module(::LoadLibraryExW(library, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module) return 4;
    const auto setDefaults =
        reinterpret_cast<PrSetRegDefaultValueFn>(::GetProcAddress(module.Get(), "PrSetRegDefaultValue"));
    // 4 means the library path cannot be found or the library does not load, and 5 means the entry
    // point is missing. Otherwise PrSetRegDefaultValue's own result is passed through.
    if (setDefaults == nullptr) return 5;
    // Null texts become empty strings before the library call.
    return setDefaults(printerName ? printerName : L"", driver, portName ? portName : L"", modelId ? modelId : L"",
                       nullptr);
}

int GetOrRegisterTarget(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                        bool* network, wchar_t* out, size_t outChars, bool* created) {
    // Network mode applies only when there is no printer name and there is a port name.
    const bool useNetwork = IsEmptyText(printerName) && !IsEmptyText(portName);
    if (network != nullptr) *network = useNetwork;
    if (created != nullptr) *created = false;
    // A registration that is found returns 0 with created left false. Otherwise created is true
    // only when RegisterTarget returns 0.
    if (FindTargetKey(useNetwork ? portName : printerName, useNetwork, out, outChars) == 0) return 0;
    const int result = RegisterTarget(printerName, portName, modelId, useNetwork, out, outChars);
    if (created != nullptr) *created = result == 0;
    return result;
}

int SetNotifyDefaults(const wchar_t* targetKey, const wchar_t* section, const wchar_t* profilePath) {
    if (IsEmptyText(targetKey) || IsEmptyText(section) || IsEmptyText(profilePath)) return 0;
    const std::wstring notifyPath = std::wstring(targetKey) + L'\\' + kNotifySubkey;
    CRegKey notify(HKEY_CURRENT_USER, notifyPath.c_str(), true, KEY_ALL_ACCESS);
    if (!notify.IsOpen()) return 0;
    // A new notify key gets every item written; in an existing key, values already present are
    // kept.
    const bool isNew = notify.WasCreated();

    // ITEMNUM caps how many item lines are handled; when it is missing or 0 the function returns
    // 0.
    const UINT itemCount = ::GetPrivateProfileIntW(section, L"ITEMNUM", 0, profilePath);
    if (itemCount == 0) return 0;

    constexpr DWORD kSectionChars = 32767;
    std::vector<wchar_t> lines(kSectionChars, L'\0');
    const DWORD got = ::GetPrivateProfileSectionW(section, lines.data(), kSectionChars, profilePath);
    // GetPrivateProfileSectionW returns the buffer size minus 2 when it truncates, so that count
    // or more is refused.
    if (got >= kSectionChars - 2) return 0;  // cut short
    lines[got] = L'\0';

    UINT seen = 0;
    // The section is a run of null-terminated lines that ends with an empty one; each step moves
    // past the current line's terminator.
    for (const wchar_t* line = lines.data(); *line != L'\0' && seen < itemCount; line += wcslen(line) + 1) {
        const wchar_t* digits = FindItemDigits(line);
        if (digits == nullptr) continue;
        ++seen;
        // The value name is the three digits: "ITEM012=1" writes the value "012" as 1.
        const wchar_t valueName[4] = {digits[0], digits[1], digits[2], L'\0'};
        if (!isNew && notify.HasValue(valueName)) continue;  // the user's choice stays
        // digits + 4 skips the three digits and the '='. wcstol stops at the first non-numeric
        // character, and text with no number gives 0.
        const DWORD value = static_cast<DWORD>(std::wcstol(digits + 4, nullptr, 10));
        if (!notify.WriteDword(valueName, value)) return 0;
    }
    // The function also returns 1 when the section has fewer item lines than ITEMNUM.
    return 1;
}

int GetTrayIconInfo(const wchar_t* printerName, DWORD* trayIconEnable) {
    if (IsEmptyText(printerName) || trayIconEnable == nullptr) return 0;
    CRegKey list(HKEY_CURRENT_USER, kLocalTargetList);
    if (!list.IsOpen()) return 0;
    wchar_t subkey[kMaxText];
    for (DWORD index = 0; list.EnumKey(index, subkey) && subkey[0] != L'\0'; ++index) {
        CRegKey key(list.Handle(), subkey);
        wchar_t name[kMaxText];
        if (!key.ReadString(kTargetName, name) || !NamesEqual(name, printerName)) continue;
        const LONG value = key.ReadDword(kTrayIconEnable);
        // -1 is treated as no value, and the search goes on with later registrations that have the
        // same name.
        if (value != -1) {
            *trayIconEnable = static_cast<DWORD>(value);
            return 1;
        }
    }
    return 0;
}

}  // namespace zev
