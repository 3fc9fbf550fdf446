#include "foundation/ic_jp_flag.h"

#include <string>

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr wchar_t kEnvCheck[] = L"EnvCheck";
constexpr wchar_t kInitialize[] = L"Initialize";
constexpr wchar_t kDisable[] = L"Disable";

// Removes the subkeys of the per-user key, always the first one, until none is left or one
// cannot be removed.
void RemoveInkRecords(const CRegKey& perUser, const std::wstring& perUserPath) {
    wchar_t name[kMaxText] = {};
    while (perUser.EnumKey(0, name)) {
        if (DeleteKeyTree((perUserPath + L'\\' + name).c_str()) != 0) break;
    }
}

}  // namespace

int CheckIniFlagIC_JP(const wchar_t* driverName, const wchar_t* currentUserKey, DWORD* envCheck) {
    CTraceScope trace(L"CheckIniFlagIC_JP");
    // Without a registration the per-user key would land at the root of the user's hive.
    if (driverName == nullptr || driverName[0] == L'\0' || currentUserKey == nullptr || currentUserKey[0] == L'\0') {
        trace.Printf(L"Open error : HKCU IC_JP\n");
        return -1;
    }
    const std::wstring perUserPath = std::wstring(currentUserKey) + L'\\' + kIcJpSubkey;
    {
        CRegKey existing(HKEY_CURRENT_USER, perUserPath.c_str());
        if (existing.IsOpen()) {
            trace.Printf(L"HKCU IC_JP already exist\n");
            if (envCheck != nullptr) *envCheck = existing.ReadDword(kEnvCheck, 1);
            return 1;
        }
    }

    const std::wstring machinePath = FillTemplate(kIcJpMachineKeyTemplate, driverName);
    CRegKey machine(HKEY_LOCAL_MACHINE, machinePath.c_str());
    if (!machine.IsOpen()) {
        trace.Printf(L"Open error : HKLM IC_JP\n");
        return -1;
    }
    const DWORD initialize = machine.ReadDword(kInitialize, 0);
    const DWORD disable = machine.ReadDword(kDisable, 0);

    CRegKey perUser(HKEY_CURRENT_USER, perUserPath.c_str(), true, KEY_ALL_ACCESS);
    if (!perUser.IsOpen()) {
        trace.Printf(L"Open error : HKCU IC_JP\n");
        return -1;
    }
    perUser.WriteDword(kInitialize, initialize);
    perUser.WriteDword(kDisable, disable);
    perUser.WriteDword(kEnvCheck, 1);
    if (envCheck != nullptr) *envCheck = 1;

    // A machine-wide reset asks for fresh ink records; the machine-wide switch itself stays.
    if (perUser.ReadDword(kInitialize, 0) != 0) {
        RemoveInkRecords(perUser, perUserPath);
        perUser.WriteDword(kInitialize, 0);
    }
    return 0;
}

}  // namespace zev
