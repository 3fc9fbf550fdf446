// The ink package pop-up: for one low or empty ink of a printer, the package picture with a
// sample print, a switch that turns these pop-ups off for the ink and, in the second version, the
// online shop page of the ink. It runs on the caller's thread; one pop-up per process at a time,
// and one per printer and ink across processes (the open-popup mark).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/modeless_dialog.h"

namespace zev {

// What the dialog is built from.
struct PackageRequest {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring inkNumber;   // as the caller passed it
    std::wstring kindText;    // "Low", "Low2" or "End"
    std::wstring modelId;     // the driver key's model ID
    std::wstring siteNumber;  // version 2
    std::wstring shopFormat;  // version 2: three "%s": model ID, ink name, site number
    std::wstring targetKey;   // the printer's registration below HKEY_CURRENT_USER
};

// The base of both versions: the request, the picture chosen and the sample print.
class CMainFrameBase : public CModelessDialog {
public:
    CMainFrameBase(HMODULE resources, HMODULE pictures, UINT templateId, PackageRequest request, int version);

    int Version() const { return m_version; }
    uint16_t BitmapId() const { return m_bitmapId; }
    const std::wstring& InkName() const { return m_inkName; }
    // "<target key>\IC_JP\PopupInk<ink number>".
    std::wstring InkKeyPath() const;

    // Prints the picture on the printer (nothing without a picture).
    void OnPrintImageType1_2();

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Chooses the picture (and, in version 2, the ink name) from the ink's colour code.
    virtual bool SelectInkInfo() = 0;
    std::wstring ColourCode() const;

    HMODULE m_resources;
    HMODULE m_pictures;
    PackageRequest m_request;
    int m_version;
    uint16_t m_bitmapId = 0;
    std::wstring m_inkName;

private:
    void DrawPicture(const DRAWITEMSTRUCT& item);
    void OnPrintImage();
    void OnOpenUrl();
    void Close();
    void EnableButtons(bool enable);
};

class CMainFrame : public CMainFrameBase {
public:
    CMainFrame(HMODULE resources, HMODULE pictures, PackageRequest request);

protected:
    bool SelectInkInfo() override;
};

class CMainFrame2 : public CMainFrameBase {
public:
    CMainFrame2(HMODULE resources, HMODULE pictures, PackageRequest request);

protected:
    bool SelectInkInfo() override;
};

// The print confirmation (dialog 121): 1 when the user chose OK.
class CConfirm : public CModelessDialog {
public:
    CConfirm(HMODULE resources, HWND owner);
    INT_PTR DoModal() { return Run(); }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    HMODULE m_resources;
};

// The whole request; 0. Shows nothing when a text is empty, the pop-ups of the printer are
// switched off, a pop-up for the printer and ink is open (in any process) or one runs in this
// process already, or the driver's files cannot be found.
int CallPackagePopUp(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                     const wchar_t* modelId, const wchar_t* inkNumber, const wchar_t* inkStatus);

}  // namespace zev
