// The model settings the core keeps for the printer whose status window runs: read from the
// model's section of the driver's profile when the window is launched.
#pragma once

#include <string>

namespace zev {

struct ModelSettings {
    int inkColorNum = 4;           // INKCOLORNUM
    int setupUtility = 0;          // SetupUtility
    int language = 0;              // Language
    int sendRsCommand = 0;         // SendRScommand
    int commErrDisableTime = 0;    // CommErrDisableTime, milliseconds
    int maintenanceTankNum = 0;    // MaintenanceTankNum
    int inkTankViewCtrl = 0;       // InkTankViewCtrl
};

// The settings of section modelId of the profile datFile; defaults for what is missing.
ModelSettings ReadModelSettings(const std::wstring& datFile, const std::wstring& modelId);

// Refresh count used when the resource module gives none that fits.
constexpr int kDefaultRefreshCount = 10;
// The refresh count of the resource module's interval string: its value when it lies in 2..60,
// else kDefaultRefreshCount.
int RefreshCountOf(const std::wstring& text);

}  // namespace zev
