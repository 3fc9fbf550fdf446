// The troubleshooting picture dialog (template 103): the steps of one trouble-shooting topic of
// the resource module, a picture and a text at a time, with Back and Next. Modal with a loop of
// its own, like the other dialogs of the status window.
//
//   CTroublePictureDlg dialog(resources, pictures, statusWindow, topicId);
//   dialog.DoModal();
#pragma once

#include <windows.h>

#include <vector>

#include "controls/anim_picture.h"
#include "controls/modeless_dialog.h"
#include "window/trouble_topic.h"

namespace zev {

class CTroublePictureDlg final : public CModelessDialog {
public:
    // topicId: the RT_RCDATA resource of resources that holds the topic. pictures: the module of
    // its bitmaps (the picture module, or the resource module). Neither is owned.
    CTroublePictureDlg(HINSTANCE resources, HINSTANCE pictures, HWND owner, UINT topicId);

    // IDCANCEL when closed; -1 when the topic is missing or malformed or the dialog cannot be made.
    INT_PTR DoModal();

    size_t StepCount() const noexcept { return m_steps.size(); }
    size_t CurrentStep() const noexcept { return m_current; }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowStep(size_t index);

    UINT m_topicId;
    std::vector<TopicStep> m_steps;
    size_t m_current = 0;
    CAnimPicture m_picture;
};

// The steps of topic topicId of module; empty when it has none or it is malformed.
std::vector<TopicStep> LoadTroubleTopic(HMODULE module, UINT topicId);

}  // namespace zev
