// Hook library of the rest benchmark: loaded into a measured process by its message hooks, it
// counts the messages that process retrieves (posted ones and timer ticks, WH_GETMESSAGE) and the
// ones sent to its windows (WH_CALLWNDPROC), in a named shared block with one slot per process.
#include "message_counter.h"

namespace {

HANDLE g_mapping = nullptr;
zev::bench::CounterBlock* g_block = nullptr;

zev::bench::CounterSlot* OwnSlot() {
    if (g_block == nullptr) {
        g_mapping = ::OpenFileMappingW(FILE_MAP_WRITE, FALSE, zev::bench::kCounterBlockName);
        if (g_mapping == nullptr) return nullptr;
        g_block = static_cast<zev::bench::CounterBlock*>(
            ::MapViewOfFile(g_mapping, FILE_MAP_WRITE, 0, 0, sizeof(zev::bench::CounterBlock)));
        if (g_block == nullptr) return nullptr;
    }
    const DWORD pid = ::GetCurrentProcessId();
    for (zev::bench::CounterSlot& slot : g_block->slots) {
        if (slot.processId == pid) return &slot;
    }
    return nullptr;
}

}  // namespace

extern "C" {

__declspec(dllexport) LRESULT CALLBACK ZevBenchGetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT sample = ::RegisterWindowMessageW(zev::bench::kSampleMessageName);
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        if (zev::bench::CounterSlot* slot = OwnSlot()) {
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg->message == sample) {
                FILETIME created, exited, kernel, user;
                if (::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) {
                    auto v = [](const FILETIME& f) {
                        return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
                    };
                    slot->cpuTime100ns = v(kernel) + v(user);
                }
                ::InterlockedIncrement(&slot->samples);
                return ::CallNextHookEx(nullptr, code, wParam, lParam);
            }
            ::InterlockedIncrement(&slot->retrieved);
            if (msg->message == WM_TIMER) ::InterlockedIncrement(&slot->timerTicks);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

__declspec(dllexport) LRESULT CALLBACK ZevBenchCallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        if (zev::bench::CounterSlot* slot = OwnSlot()) ::InterlockedIncrement(&slot->sent);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        if (g_block != nullptr) ::UnmapViewOfFile(g_block);
        if (g_mapping != nullptr) ::CloseHandle(g_mapping);
    }
    return TRUE;
}
