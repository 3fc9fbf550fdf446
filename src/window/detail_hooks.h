// Where the other parts of the status window plug into the controller (CDetail). Each interface
// is optional: CDetail asks CreateDetailPlugins (detail_plugins.cpp) for its parts once the
// window exists, and a part that is not there yet leaves the window as it is (no job handling,
// no sounds, ...). Every call runs on the dialog's thread; a part that runs a nested modal loop
// checks CDetail::IsEnding() afterwards before it touches the window's objects again.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zev {

class CDetail;
class CPrinterStatus;

// Job handling and printer commands of the status window: the main and sub buttons, stop,
// pause, cancel, the service-call notice, the maintenance utility buttons, the progress and wait
// messages of the meter, command channel replies, request records of other instances and the
// job timers 9 and 10.
class IDetailJobHandling {
public:
    virtual ~IDetailJobHandling() = default;
    // WM_USERADDJOB, WM_RESULT_BDSENDREV, WM_PROGRESSIF_STATUS/WAIT/JOBINIT, WM_TIMER 9 and 10;
    // true when handled (*result is the dialog procedure's value).
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) = 0;
    // WM_COMMAND 1, 91, 308, 309, 310, 325, 410, 411; true when handled.
    virtual bool OnCommand(int id) = 0;
    // A request record: at start in view type 3 or 4, or from another instance by WM_COPYDATA
    // (size checked: at least 24 bytes, its first word is its size).
    virtual void OnRequestRecord(const uint8_t* record, size_t size) = 0;
    // A good status reply (GetStatus step 6): the remaining-paper check.
    virtual void CheckWaitPaperRemain(const uint8_t* reply, size_t length) = 0;
    // The status asks for print data to be cancelled (GetStatus step 8).
    virtual void CancelPrintingData(int viewType) = 0;
    // EndProc, before the threads end.
    virtual void OnEnd() = 0;
};

// Sounds and the troubleshooting button.
class IDetailSounds {
public:
    virtual ~IDetailSounds() = default;
    // False when the model has no usable sound player (it is dropped then).
    virtual bool Usable() const = 0;
    // Every status the view gets (CDetail::SetSoundStatus).
    virtual void SetSoundStatus(const CPrinterStatus& status) = 0;
    // Command 215. While it runs, CDetail::SetTroubleshooting(true) stops status results.
    virtual void OnTroubleshoot() = 0;
    // EndProc: stop what plays.
    virtual void Stop() = 0;
};

// The version dialog on system-menu items 912..927.
class IDetailVersionDialog {
public:
    virtual ~IDetailVersionDialog() = default;
    virtual void Run(UINT itemId) = 0;
};

// The ink order decision, the ink monitor pop-up and the where-to-buy buttons.
class IDetailInkOrder {
public:
    virtual ~IDetailInkOrder() = default;
    // Start step 12 and a close by the condition table: the order is allowed again.
    virtual void ClearDisabledState() = 0;
    // A good status (GetStatus step 9).
    virtual void PopupInkOrder(const CPrinterStatus& status) = 0;
    // The end of each progress pass (WM_PROGRESSIF_STATUS, after the job part): the ink
    // monitor's per-ink notices.
    virtual void PopupInkMonitor() = 0;
    // Commands 388 and 389.
    virtual void OnWhereToBuy() = 0;
};

// The ink (cartridge) information dialog on control 30600.
class IDetailCartridgeDialog {
public:
    virtual ~IDetailCartridgeDialog() = default;
    virtual void Open() = 0;
    virtual bool IsOpen() const = 0;
    // A good status while it is open; null when the status has no ink data (or is 16, 21, 22).
    virtual void UpdateInkIcons(const CPrinterStatus* status) = 0;
    virtual void Close() = 0;
};

struct DetailPlugins {
    std::unique_ptr<IDetailJobHandling> jobs;
    std::unique_ptr<IDetailSounds> sounds;
    std::unique_ptr<IDetailVersionDialog> version;
    std::unique_ptr<IDetailInkOrder> inkOrder;
    std::unique_ptr<IDetailCartridgeDialog> cartridge;
};

// Builds the parts for a window that has just been created (before the start steps).
DetailPlugins CreateDetailPlugins(CDetail& detail);

}  // namespace zev
