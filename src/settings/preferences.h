// The monitoring preferences of one printer as PrStartPreference runs them: picks the dialog
// (template 101 for drivers with ink ordering, else 100), runs it, and after OK brings the tray
// agent's start-up entry and the running agent in line with the tray icon choice.
#pragma once

#include "settings/env_dialog.h"

namespace zev {

// Results.
constexpr int kPreferencesOk = 0;
constexpr int kPreferencesCancelled = 1;  // Cancel, or another preferences dialog runs for the printer
constexpr int kPreferencesFailed = -3;    // the resource module or the template cannot be used

// Trace name "StatusMonitorSetting".
int StatusMonitorSetting(const PreferencesRequest& request);

}  // namespace zev
