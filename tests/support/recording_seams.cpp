/*
 * Each double first appends its arguments to its CallRecord, then answers from the public fields
 * the test set.
 */
#include "support/recording_seams.h"

namespace zev::test {

bool RecordingProgramStarter::Start(const ProgramStartRequest& request, ScopedHandle* process) {
    m_record.Add(request);
    // The event is manual-reset and already signalled, so a wait on the handed-out handle returns
    // at once; on failure or a null process no handle is given.
    if (succeed && process != nullptr) process->Reset(::CreateEventW(nullptr, TRUE, TRUE, nullptr));
    return succeed;
}

int RecordingMessageBox::Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    m_record.Add({owner, text, caption, type});
    // The callback runs after the call is recorded, so it already sees this box in Calls().
    if (whileShown) whileShown();
    return answer;
}

bool RecordingShellOpener::Open(const ShellOpenRequest& request) {
    m_record.Add(request);
    return succeed;
}

bool RecordingPrinterQueue::Open(HWND owner, const std::wstring& printer) {
    m_record.Add({owner, printer});
    return succeed;
}

bool RecordingSoundPlayer::Play(HMODULE module, UINT soundId) {
    m_record.Add({module, soundId, false});
    return succeed;
}

void RecordingSoundPlayer::Stop() {
    m_record.Add({nullptr, 0, true});
}

HWND RecordingHelpViewer::OpenHtml(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data) {
    m_record.Add({true, owner, file, command, data});
    return htmlWindow;
}

bool RecordingHelpViewer::OpenClassic(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) {
    m_record.Add({false, owner, file, command, data});
    return succeed;
}

}  // namespace zev::test
