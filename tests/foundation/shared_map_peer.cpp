// A second process for the shared map tests. Commands:
//   register MAP KEY KIND READY QUIT [noclear]  creates a window of its own, registers it for KEY
//       in the map MAP, signals READY, waits for QUIT, clears its slot (unless noclear) and
//       exits with the result of the check (0 registered, 1 live window, 2 error).
//   hold MAP READY QUIT  opens the map, signals READY, keeps it open until QUIT; exits 0, or 3
//       when the map does not exist.
// READY and QUIT name events the test created.
#include <windows.h>

#include <cwchar>
#include <string>

#include "foundation/scoped_handle.h"
#include "foundation/shared_map.h"

namespace {

// Keeps the window's messages flowing until the quit event is set.
void WaitForQuit(HANDLE quit) {
    for (;;) {
        const DWORD r = ::MsgWaitForMultipleObjects(1, &quit, FALSE, 60000, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
}

zev::ScopedHandle OpenEvent(const wchar_t* name) {
    return zev::ScopedHandle(::OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name));
}

int Register(const wchar_t* map, const wchar_t* key, int kind, const wchar_t* ready, const wchar_t* quit,
             bool clear) {
    zev::ScopedHandle readyEvent = OpenEvent(ready);
    zev::ScopedHandle quitEvent = OpenEvent(quit);
    if (!readyEvent || !quitEvent) return 4;
    HWND window = ::CreateWindowExW(0, L"STATIC", L"zev shared map peer", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    nullptr, nullptr);
    if (window == nullptr) return 5;
    HWND running = nullptr;
    zev::ScopedHandle held;
    const int result = zev::MultiExecuteCheckOnMap(map, key, L"", kind, window, &running, &held,
                                                   zev::ExpectedWindow{L"Static", L"zev shared map"});
    ::SetEvent(readyEvent.Get());
    WaitForQuit(quitEvent.Get());
    if (clear && result == 0) zev::ClearMapEntry(held.Get(), key, L"", kind);
    if (!clear) return result;  // the window dies with the process, its handle stays in the map
    ::DestroyWindow(window);
    return result;
}

int Hold(const wchar_t* map, const wchar_t* ready, const wchar_t* quit) {
    zev::ScopedHandle readyEvent = OpenEvent(ready);
    zev::ScopedHandle quitEvent = OpenEvent(quit);
    if (!readyEvent || !quitEvent) return 4;
    zev::ScopedHandle mapping(::OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, map));
    ::SetEvent(readyEvent.Get());
    if (!mapping) return 3;
    WaitForQuit(quitEvent.Get());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 7 && std::wcscmp(argv[1], L"register") == 0) {
        const bool clear = !(argc >= 8 && std::wcscmp(argv[7], L"noclear") == 0);
        return Register(argv[2], argv[3], _wtoi(argv[4]), argv[5], argv[6], clear);
    }
    if (argc >= 5 && std::wcscmp(argv[1], L"hold") == 0) return Hold(argv[2], argv[3], argv[4]);
    return 9;
}
