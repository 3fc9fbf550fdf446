// Settings of the cartridge chip checks: the pauses of the command exchange, the time limits of
// its replies, and the brand texts that genuine chips store as their logo. The defaults are the
// product's; tests shorten the pauses and limits.
#pragma once

#include <windows.h>

#include <string_view>

#include "comm/bdapi_binding.h"

namespace zev {

// The logo texts genuine chips carry (compared exactly, case-sensitive).
inline constexpr std::string_view kCsicBrandTexts[] = {"ORVIK", "ORVIK INK"};

struct CsicCheckSettings {
    DWORD statusStartDelayMs = 500;   // status thread: pause before it fetches
    DWORD commandStartDelayMs = 500;  // command worker: pause before its first pass
    DWORD commandPeriodMs = 500;      // command worker: pause between two passes
    DWORD firstRequestDelayMs = 800;  // after the worker started, before the first chip request
    DWORD resendDelayMs = 1500;       // before a request whose reply was rejected over SNMP is sent again
    DWORD receiveLocalMs = kBdReceiveTimeoutLocal;      // limit of one reply on a local channel
    DWORD receiveNetworkMs = kBdReceiveTimeoutNetwork;  // and through a network print server
    // The longest a check waits for its channel threads before it gives up on them (a library
    // call that hangs); 0 waits as long as they take.
    DWORD checkLimitMs = 120000;
};

}  // namespace zev
