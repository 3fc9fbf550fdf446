/*
 * Reads the integer settings of one model from the driver's INI-style profile, and turns the
 * resource module's interval text into a refresh count. A table of key names, member pointers and
 * defaults lets one loop fill every ModelSettings field.
 */
#include "api/model_settings.h"

#include <windows.h>

#include "foundation/monitor_interval.h"

namespace zev {

namespace {

struct SettingKey {
    const wchar_t* name;
    // A pointer to member, so the loop in ReadModelSettings can write any int field of
    // ModelSettings through the same table row.
    int ModelSettings::*field;
    int defaultValue;
};

constexpr SettingKey kSettingKeys[] = {
    {L"INKCOLORNUM", &ModelSettings::inkColorNum, 4},
    {L"SetupUtility", &ModelSettings::setupUtility, 0},
    {L"Language", &ModelSettings::language, 0},
    {L"SendRScommand", &ModelSettings::sendRsCommand, 0},
    {L"CommErrDisableTime", &ModelSettings::commErrDisableTime, 0},
    {L"MaintenanceTankNum", &ModelSettings::maintenanceTankNum, 0},
    {L"InkTankViewCtrl", &ModelSettings::inkTankViewCtrl, 0},
};

}  // namespace

ModelSettings ReadModelSettings(const std::wstring& datFile, const std::wstring& modelId) {
    ModelSettings settings;
    // Without a file or a section name the struct keeps its own defaults.
    if (datFile.empty() || modelId.empty()) return settings;
    for (const SettingKey& key : kSettingKeys) {
        // GetPrivateProfileIntW returns the row's default when the section or key is missing.
        settings.*key.field =
            static_cast<int>(::GetPrivateProfileIntW(modelId.c_str(), key.name, key.defaultValue, datFile.c_str()));
    }
    return settings;
}

int RefreshCountOf(const std::wstring& text) {
    const int value = ParseMonitorInterval(text);
    // For example, "30" gives 30, while "1" or "90" gives kDefaultRefreshCount (10).
    return value >= 2 && value <= 60 ? value : kDefaultRefreshCount;
}

}  // namespace zev
