// The check of a window handle read from a shared place (the shared map, the registry, a message
// of another process) before anything is sent or posted to it: the handle may be stale and name
// a window of another program by now. A window passes only when it exists, its class name is the
// expected one (ignoring case) and its title contains the expected text.
#pragma once

#include <windows.h>

namespace zev {

struct ExpectedWindow {
    const wchar_t* className = nullptr;  // required; "#32770" for dialogs
    const wchar_t* titlePart = nullptr;  // text the title contains (compared exactly); null or empty: any title
};

bool IsExpectedWindow(HWND window, const ExpectedWindow& expected);

}  // namespace zev
