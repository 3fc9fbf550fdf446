// The double-sided printing wait (job wait flag 0x4, template 105): the user turns the paper over
// and continues, or cancels the job. Shown at the status window's place; a right-to-left text is
// shown in a rich edit control of its own.
//
//   CDoubleSidesDlg turn(resources, pictures, statusWindow);
//   turn.DoModal(0x4, &meter, kind, printerName, jobId);   // 1 go on, 2 the job ended or changed
#pragma once

#include <windows.h>

#include "cartridge/job_wait_dlg.h"
#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"

namespace zev {

constexpr UINT kDoubleSidesTemplate = 105;
constexpr int kDoubleSidesText = 390;
constexpr int kDoubleSidesPicture = 391;
constexpr int kDoubleSidesCancel = 308;
constexpr int kDoubleSidesContinue = 309;
constexpr int kDoubleSidesRichEdit = 0xF9F;
constexpr UINT kDoubleSidesTextString = 4000;
constexpr UINT kDoubleSidesBitmap = 30500;
constexpr DWORD kWaitDoubleSided = 0x4;
// The job's cancel reason when the user cancels.
constexpr DWORD kDoubleSidesCancelReason = 0xFFFF0000;

class CDoubleSidesDlg : public CJobWaitDlg {
public:
    CDoubleSidesDlg(HMODULE resources, HMODULE pictures, HWND statusWindow);
    ~CDoubleSidesDlg() override;

    // True when the text of this dialog reads right to left (string 4000 or the template says so).
    bool IsRightToLeft() const { return m_bRtl; }
    // The window showing the text: control 390, or the rich edit that replaced it.
    HWND TextWindow() const { return m_textWindow; }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void End(INT_PTR result) override;
    INT_PTR OnProgressIFWait(WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceAtStatusWindow();
    bool JudgeRtlRightReading(const std::wstring& text) const;
    void ReplaceWithRichEdit();
    void SetText(const std::wstring& text);
    void OnMove();

    HMODULE m_pictures;
    ScopedLibrary m_richEditLibrary;  // loaded by full path from the system folder
    bool m_bRtl = false;
    HWND m_textWindow = nullptr;
    ScopedWindow m_richEdit;          // destroyed before the library is freed
    ScopedBitmap m_picture;
    bool m_bRegistered = false;
};

}  // namespace zev
