// Trouble-shooting help of a status: which help the status window offers for it - a window or a
// utility of the driver's maintenance utility library, the utility program, or a trouble-shooting
// resource of the status monitor resource module - decided from the status info row, the
// language section of the printer's profile and what the utility library offers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "comm/bdapi_base.h"
#include "status/printer_status.h"

namespace zev {

// Offset of the trouble-shooting resources (RT_RCDATA, ID = trouble key + offset).
constexpr int32_t kTroubleResourceBase = 11010;
// Command channel whose direct use lets the utility library drive the printer itself.
constexpr DWORD kTroubleCommandChannel = 0x10000005;
// The status that offers the setup utility when the model's SetupUtility is set.
constexpr int32_t kStatusSetupUtility = 19;
// The paper jam status.
constexpr int32_t kStatusPaperJam = 6;

// What the decision needs beyond the status row and the printer's profile.
struct TroubleSources {
    std::wstring driverName;
    std::wstring portName;                // used for the command channel when the printer name is empty
    std::wstring utilityPath;             // full path of the utility (install folder + UTILITY); empty: none
    int setupUtility = 0;                 // SetupUtility of the model
    HMODULE resourceModule = nullptr;     // status monitor resource module, not owned
    // Whether the command channel is used directly; null asks IsDirectCommandChannel.
    std::function<bool(const wchar_t* printerName, const wchar_t* portName)> isDirect;
};

// True when the printer (or, with an empty printer name, the port) offers channel 0x10000005
// with both command mode bits and that channel's mode lacks the remote bit 0x8000. base is the
// binding of the bidirectional library the channel list is asked of.
bool IsDirectCommandChannel(const wchar_t* printerName, const wchar_t* portName,
                            CBdApiBase& base = CBdApiBase::Process());

// Full path of the model's utility: the driver's install folder + UTILITY of the model section of
// the profile. Empty when either is missing, or when UTILITY is not a plain name inside the
// install folder (a drive, a root or a ".." would lead elsewhere).
std::wstring GetUtilityPath(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName,
                            const wchar_t* profilePath);

// Driver, port, utility path and SetupUtility of a spooler printer of the model; the resource
// module is left to the caller.
TroubleSources ReadTroubleSources(const wchar_t* printerName, const wchar_t* modelId, const wchar_t* profilePath);

// Fills info.trouble for the status number statusNumber (the number the row was searched with)
// and the row in info.info. datFile is the printer's profile, read for the "TSS%03d" key of the
// current language section.
void SetTroubleDialogInfo(StatusClassInfo& info, int32_t statusNumber, const wchar_t* printerName,
                          const wchar_t* datFile, const TroubleSources& sources);

}  // namespace zev
