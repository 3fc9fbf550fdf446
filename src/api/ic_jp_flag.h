// The ink notice switches of the printer of the core state.
#pragma once

#include "foundation/ic_jp_flag.h"

namespace zev {

// CheckIniFlagIC_JP for the registration of the core state's printer.
int CheckIniFlagIC_JP(const wchar_t* driverName, DWORD* envCheck);

}  // namespace zev
