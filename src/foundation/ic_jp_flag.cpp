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
constexpr wchar_t kInitializeDone[] = L"InitializeDone";
constexpr wchar_t kDisable[] = L"Disable";

// Removes the subkeys of the per-user key, always the first one, until none is left or one
// cannot be removed.
void RemoveInkRecords(const CRegKey& perUser, const std::wstring& perUserPath) {
    wchar_t name[kMaxText] = {};
    while (perUser.EnumKey(0, name)) {
        if (DeleteKeyTree((perUserPath + L'\\' + name).c_str()) != 0) break;
    }
}

// Writes a DWORD only when it differs (an absent value differs): the ink monitor pass runs at
// every progress status.
void WriteChanged(CRegKey& key, const wchar_t* name, DWORD value) {
    if (!key.HasValue(name) || key.ReadDword(name, ~value) != value) key.WriteDword(name, value);
}

}  // namespace

int SyncIcJpSwitches(const wchar_t* driverName, const wchar_t* currentUserKey, IcJpSwitches* switches) {
    CTraceScope trace(L"CheckIniFlagIC_JP");
    // Without a registration the per-user key would land at the root of the user's hive.
    if (IsEmptyText(driverName) || IsEmptyText(currentUserKey)) {
        trace.Printf(L"Open error : HKCU IC_JP\n");
        return -1;
    }
    const std::wstring perUserPath = std::wstring(currentUserKey) + L'\\' + kIcJpSubkey;
    const std::wstring machinePath = FillTemplate(kIcJpMachineKeyTemplate, driverName);
    const CRegKey machine(HKEY_LOCAL_MACHINE, machinePath.c_str());
    CRegKey perUser(HKEY_CURRENT_USER, perUserPath.c_str(), machine.IsOpen(), KEY_ALL_ACCESS);
    if (!perUser.IsOpen()) {
        trace.Printf(machine.IsOpen() ? L"Open error : HKCU IC_JP\n" : L"Open error : HKLM IC_JP\n");
        return -1;
    }
    const bool created = perUser.WasCreated();
    if (!created) trace.Printf(L"HKCU IC_JP already exist\n");
    if (created) perUser.WriteDword(kEnvCheck, 1);

    if (machine.IsOpen()) {
        WriteChanged(perUser, kDisable, machine.ReadDword(kDisable, 0));
        const DWORD initialize = machine.ReadDword(kInitialize, 0);
        if (initialize != 0 && perUser.ReadDword(kInitializeDone, 0) != initialize) {
            trace.Printf(L"Initialize %u: ink records removed\n", static_cast<unsigned>(initialize));
            RemoveInkRecords(perUser, perUserPath);
        }
        WriteChanged(perUser, kInitializeDone, initialize);
        WriteChanged(perUser, kInitialize, 0);
    }
    if (switches != nullptr) {
        switches->machineWide = machine.IsOpen();
        switches->envCheck = perUser.ReadDword(kEnvCheck, 1);
        switches->disable = perUser.ReadDword(kDisable, 0);
    }
    return created ? 0 : 1;
}

int CheckIniFlagIC_JP(const wchar_t* driverName, const wchar_t* currentUserKey, DWORD* envCheck) {
    IcJpSwitches switches;
    const int result = SyncIcJpSwitches(driverName, currentUserKey, &switches);
    if (result >= 0 && envCheck != nullptr) *envCheck = switches.envCheck;
    return result;
}

}  // namespace zev
