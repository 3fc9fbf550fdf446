// zevprintside.exe holding the system-wide ink query mark, as another process's ink query does,
// until the object goes.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "support/test_files.h"

namespace zev::test {

class InkQueryMarkHolder {
public:
    InkQueryMarkHolder() {
        static constexpr wchar_t kMark[] = L"ZEVPIC_MUTEX_BDAPI";
        const std::wstring eventName = L"zev_ink_mark_release_" + std::to_wstring(::GetCurrentProcessId());
        m_release.Reset(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
        std::wstring command = L"\"" + TestBinDir() + L"\\zevprintside.exe\" --hold-mutex " + std::wstring(kMark) +
                               L" --until-event " + eventName + L" --hold-ms 30000";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            return;
        }
        ::CloseHandle(info.hThread);
        m_process.Reset(info.hProcess);
        // Held once the mutex can be opened.
        for (int i = 0; i < 200 && !m_held; ++i) {
            ScopedHandle mark(::OpenMutexW(SYNCHRONIZE, FALSE, kMark));
            if (mark) {
                m_held = true;
            } else {
                ::Sleep(25);
            }
        }
    }
    ~InkQueryMarkHolder() {
        if (m_release) ::SetEvent(m_release.Get());
        if (m_process) ::WaitForSingleObject(m_process.Get(), 10000);
    }
    InkQueryMarkHolder(const InkQueryMarkHolder&) = delete;
    InkQueryMarkHolder& operator=(const InkQueryMarkHolder&) = delete;

    bool Held() const { return m_held; }

private:
    ScopedHandle m_release;
    ScopedHandle m_process;
    bool m_held = false;
};

}  // namespace zev::test
