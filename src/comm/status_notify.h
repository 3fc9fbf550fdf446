// Notifications of the channel threads: the window messages they post and the callback that takes
// their place when a channel was given no window.
#pragma once

#include <windows.h>

namespace zev {

// A command channel answered: wParam = the channel handle, lParam = the reply length or an error.
constexpr UINT WM_RESULT_BDSENDREV = WM_USER + 0x14;  // 0x414

// Status channels: wParam = the result, lParam = 0.
constexpr UINT WM_RESULT_BDDEVICEID = WM_USER + 40;   // 0x428: mailbox error or wrong model
constexpr UINT WM_RESULT_BDSTCHANNEL = WM_USER + 41;  // 0x429: no status channel could be opened
constexpr UINT WM_RESULT_BDSTATUS = WM_USER + 42;     // 0x42A: a status was fetched, or the fetch failed

// Called with (user data, message, wParam, lParam) when no window is set.
using StatusNotifyProc = void(CALLBACK*)(UINT_PTR userData, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zev
