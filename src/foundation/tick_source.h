// The millisecond tick count used for time stamps, replaceable so that tests can fix the time.
#pragma once

#include <windows.h>

namespace zev {

// Same shape as GetTickCount, so the system's own function is the default source.
using TickCountSource = DWORD(WINAPI*)();

// Current tick count from the installed source (GetTickCount unless replaced).
DWORD CurrentTickCount() noexcept;

// Installs a tick source; nullptr goes back to GetTickCount. Returns the previous source.
TickCountSource SetTickCountSource(TickCountSource source) noexcept;

}  // namespace zev
