// The system-wide ink query mark as the driver-host tests see it from outside: whether it exists,
// and zevprintside.exe holding it, as another process's ink query does, until the object goes.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "foundation/scoped_handle.h"
#include "support/test_files.h"

namespace zev::test {

// The named mutex every ink query of every process claims.
inline constexpr wchar_t kInkQueryMark[] = L"ZEVPIC_MUTEX_BDAPI";

inline bool InkQueryMarkExists() {
    return ScopedHandle(::OpenMutexW(SYNCHRONIZE, FALSE, kInkQueryMark)).Valid();
}

class InkQueryMarkHolder {
public:
    InkQueryMarkHolder() {
        static std::atomic<int> s_count{0};
        const std::wstring eventName = L"zev_ink_mark_release_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                                       std::to_wstring(++s_count);
        m_release.Reset(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
        std::wstring command = L"\"" + TestBinDir() + L"\\zevprintside.exe\" --hold-mutex " +
                               std::wstring(kInkQueryMark) + L" --until-event " + eventName + L" --hold-ms 30000";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!m_release ||
            !::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            return;
        }
        ::CloseHandle(info.hThread);
        m_process.Reset(info.hProcess);
        // Held once the mutex exists; up to 5 s, and not when the holder has ended meanwhile.
        for (int i = 0; i < 200 && !m_held; ++i) {
            m_held = InkQueryMarkExists();
            if (!m_held && ::WaitForSingleObject(m_process.Get(), 25) == WAIT_OBJECT_0) return;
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
