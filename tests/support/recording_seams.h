// Recording doubles of the launch seams: program starts, message boxes, shell opens, the printer
// queue window, sounds and help. Each records every call and answers as the test sets it up; it
// takes effect only while a ScopedSeam installs it:
//
//   zev::test::RecordingProgramStarter starter;
//   zev::ScopedSeam<zev::ProgramStarter> use(starter);
//   ... code under test ...
//   EXPECT_EQ(starter.Starts().size(), 1u);
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/help_viewer.h"
#include "foundation/message_box.h"
#include "foundation/printer_queue.h"
#include "foundation/program_start.h"
#include "foundation/shell_open.h"
#include "foundation/sound_player.h"

namespace zev::test {

// Calls may come from several threads; each double keeps its record under a lock and hands out
// copies.
template <class Call>
class CallRecord {
public:
    void Add(Call call) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(std::move(call));
    }
    std::vector<Call> Calls() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }

private:
    mutable std::mutex m_lock;
    std::vector<Call> m_calls;
};

class RecordingProgramStarter final : public ProgramStarter {
public:
    // What Start answers; a started program with a wanted process handle gets a signalled event,
    // so that a caller waiting for its end goes on at once.
    bool succeed = true;

    bool Start(const ProgramStartRequest& request, ScopedHandle* process) override;
    std::vector<ProgramStartRequest> Starts() const { return m_record.Calls(); }

private:
    CallRecord<ProgramStartRequest> m_record;
};

struct MessageBoxCall {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};
class RecordingMessageBox final : public MessageBoxSeam {
public:
    int answer = IDOK;
    // Runs inside Show, where a real box would run its modal loop (to deliver window messages).
    std::function<void()> whileShown;

    int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;
    std::vector<MessageBoxCall> Calls() const { return m_record.Calls(); }

private:
    CallRecord<MessageBoxCall> m_record;
};

class RecordingShellOpener final : public ShellOpener {
public:
    bool succeed = true;

    bool Open(const ShellOpenRequest& request) override;
    std::vector<ShellOpenRequest> Opens() const { return m_record.Calls(); }

private:
    CallRecord<ShellOpenRequest> m_record;
};

struct PrinterQueueCall {
    HWND owner;
    std::wstring printer;
};
class RecordingPrinterQueue final : public PrinterQueueOpener {
public:
    bool succeed = true;

    bool Open(HWND owner, const std::wstring& printer) override;
    std::vector<PrinterQueueCall> Opens() const { return m_record.Calls(); }

private:
    CallRecord<PrinterQueueCall> m_record;
};

struct SoundCall {
    HMODULE module;  // null for a stop
    UINT soundId;
    bool stop;
};
class RecordingSoundPlayer final : public SoundPlayer {
public:
    bool succeed = true;

    bool Play(HMODULE module, UINT soundId) override;
    void Stop() override;
    std::vector<SoundCall> Calls() const { return m_record.Calls(); }

private:
    CallRecord<SoundCall> m_record;
};

struct HelpCall {
    bool html;
    HWND owner;
    std::wstring file;
    UINT command;
    ULONG_PTR data;
};
class RecordingHelpViewer final : public HelpViewer {
public:
    HWND htmlWindow = nullptr;  // what OpenHtml answers
    bool succeed = true;        // what OpenClassic answers

    HWND OpenHtml(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data) override;
    bool OpenClassic(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) override;
    std::vector<HelpCall> Calls() const { return m_record.Calls(); }

private:
    CallRecord<HelpCall> m_record;
};

}  // namespace zev::test
