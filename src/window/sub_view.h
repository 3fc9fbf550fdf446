// One sub-view of the status window: a band of the dialog template between two hidden marker
// controls, with the controls that belong to it. The view takes the control windows from the
// dialog, measures its band, and shows, hides, enables, moves and fills its controls. The template
// is outside input: a control it lacks is skipped, and only the markers (and what a view names
// required) must exist.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "progress/progress_data.h"
#include "status/printer_status.h"

namespace zev {

// What the views are initialised with.
struct DialogViewSetup {
    HMODULE resourceModule = nullptr;  // texts and the template
    HMODULE pictureModule = nullptr;   // bitmaps and icons; the resource module when null
    std::wstring datFile;              // the model's profile
    std::wstring modelId;              // its section
    std::wstring targetKey;            // the printer's registration under HKCU
    std::wstring printerName;
    std::wstring portName;

    HMODULE Pictures() const { return pictureModule ? pictureModule : resourceModule; }
};

class CSubView {
public:
    CSubView(int topMarker, int bottomMarker) : m_topMarker(topMarker), m_bottomMarker(bottomMarker) {}
    virtual ~CSubView() = default;
    CSubView(const CSubView&) = delete;
    CSubView& operator=(const CSubView&) = delete;

    // Takes the controls and measures the band; false when the template lacks a marker or a
    // control the view needs.
    virtual bool Initialize(HWND dialog, const DialogViewSetup& setup);
    // Gives back what the view made (fonts, icons, timers); the controls stay with the dialog.
    virtual void Release() {}

    virtual void Enable(bool enable);
    bool IsEnabled() const { return m_enabled; }
    virtual void Show(bool show);
    bool IsShown() const { return m_shown; }
    // The layout mode of the dialog type (views without modes ignore it).
    virtual void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Top() const { return m_top; }
    // Moves the band (every control of the view) so that its top is at y (client coordinates).
    void MoveTo(int y);

    // A new status (null: none yet) and progress record (null: no valid record).
    virtual void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
        (void)status;
        (void)progress;
    }
    // An owner-drawn control of the view; false when the control is not the view's.
    virtual bool DrawItem(const DRAWITEMSTRUCT& item) {
        (void)item;
        return false;
    }

protected:
    // Adds controls to the band; the ones the template lacks are skipped.
    void AddControls(std::initializer_list<int> ids);
    void AddControl(int id) { AddControls({id}); }
    // The control window of the dialog, or null.
    HWND Item(int id) const { return m_dialog ? ::GetDlgItem(m_dialog, id) : nullptr; }
    HWND Dialog() const { return m_dialog; }
    const DialogViewSetup& Setup() const { return m_setup; }

    // Shows or hides and enables or disables one control, when it exists.
    void ShowItem(int id, bool show) const;
    void EnableItem(int id, bool enable) const;
    // Writes a control's text only when it differs from what it shows.
    void SetItemText(int id, const std::wstring& text) const;
    // A resource string of the resource module (empty when missing).
    std::wstring LoadText(UINT id) const;

private:
    int m_topMarker;
    int m_bottomMarker;
    HWND m_dialog = nullptr;
    DialogViewSetup m_setup;
    std::vector<HWND> m_controls;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_mode = 0;
    bool m_enabled = true;
    bool m_shown = true;
};

// The client rectangle of a control in its dialog's coordinates.
RECT ControlRect(HWND dialog, HWND control);

}  // namespace zev
