// A test host for the status window's body: template 102 of the sample resource module created as
// a real dialog on a UI thread of its own, with a CDialogView initialised in WM_INITDIALOG. The
// host plays the controller's small part (white background, owner-drawn items, sizes) and nothing
// more; statuses come from replies through the status object factory.
#pragma once

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/ink_meter.h"
#include "foundation/scoped_handle.h"
#include "progress/progress_data.h"
#include "status/printer_status.h"
#include "status_encoder.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "window/dialog_view.h"

namespace zev::test {

// The sample modules, loaded once per program.
struct SampleModules {
    HMODULE english = nullptr;
    HMODULE german = nullptr;
    HMODULE bitmaps = nullptr;
};
const SampleModules& LoadSampleModules();

// A ready printer's reply fields: inks (black, cyan, magenta, yellow, light cyan, light magenta in
// that order) at these levels, maintenance tanks at 35 and 70 %, plain paper 8 inches wide in cut
// sheets, 120 sheets left.
PrinterFields ReadyFields(std::initializer_list<uint8_t> levels);

// A status of a model built from a printer reply (local channel), or from a forced number.
std::unique_ptr<CPrinterStatus> StatusFromReply(const SamplePrinter& model, const PrinterFields& fields);
// jobsQueued: the spooler reports queued jobs (the offline status keeps its cancel button).
std::unique_ptr<CPrinterStatus> ForcedStatus(int32_t number, bool jobsQueued = false);

// A progress record of a job.
ProgressData MakeProgress(uint32_t jobId, const wchar_t* document, uint32_t done, uint32_t total);

class StatusDialogHost {
public:
    struct Options {
        const SamplePrinter* model = &SampleFourInk();
        HMODULE resources = nullptr;  // the English module when null
        HMODULE pictures = nullptr;   // the bitmap module when null
        std::wstring targetKey;       // none by default
        std::set<int> removeControls; // destroyed before the view initialises, as if the template lacked them
    };

    StatusDialogHost(UiThread& ui, Options options);
    ~StatusDialogHost();
    StatusDialogHost(const StatusDialogHost&) = delete;
    StatusDialogHost& operator=(const StatusDialogHost&) = delete;

    // Whether the dialog exists with an initialised view.
    bool Ready() const { return m_hwnd != nullptr && m_initialized; }
    HWND Hwnd() const { return m_hwnd; }
    HWND Item(int id) const { return ::GetDlgItem(m_hwnd, id); }
    UiThread& Ui() { return m_ui; }

    // Runs fn with the view on the UI thread.
    template <typename F>
    auto WithView(F fn) {
        return m_ui.Call([&] { return fn(m_view); });
    }
    // Switches the type and shows the window the way the controller does.
    void ChangeType(int type);
    void SetStatus(const CPrinterStatus* status, const ProgressData* progress);

    std::wstring Text(int id) const;
    bool Visible(int id) const;
    bool Enabled(int id) const;
    // The rectangle of a control in client coordinates.
    RECT ClientRectOf(int id) const;
    Image Capture() { return m_ui.CaptureClient(m_hwnd); }

private:
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);

    UiThread& m_ui;
    Options m_options;
    std::unique_ptr<CInkMeterClassUse> m_meters;
    CDialogView m_view;
    HWND m_hwnd = nullptr;
    bool m_initialized = false;
};

}  // namespace zev::test
