// The exported entry points of the printer simulator. Each hands its call to the simulator and
// then either returns the result or, when the scenario asks for it, raises an access violation.
// The fault is raised here, after every lock is released and every object of the call is gone,
// so that a caller that catches it and jumps away leaves the simulator in a sound state.
#include <windows.h>

#include "comm/bdapi_binding.h"
#include "simulator.h"

namespace {

using zev::BdHandle;
using zev::bdsim::Outcome;
using zev::bdsim::Simulator;

// A page that may not be touched: writing to it raises a genuine access violation.
void* NoAccessPage() {
    static void* const page = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    return page;
}

int Finish(const Outcome& outcome) {
    if (outcome.fault) {
        *static_cast<volatile int*>(NoAccessPage()) = 0;
    }
    return outcome.result;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        Simulator::SetModule(instance);
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

int WINAPI BDInitialize() { return Finish(Simulator::Instance().Initialize()); }

int WINAPI BDRelease() { return Finish(Simulator::Instance().Release()); }

int WINAPI BDGetAvailableChannel(int kind, const char* printer, BYTE* buffer, DWORD* size) {
    return Finish(Simulator::Instance().GetAvailableChannel(kind, printer, buffer, size));
}

int WINAPI BDGetDeviceID(int kind, const char* printer, char* buffer, DWORD* size) {
    return Finish(Simulator::Instance().GetDeviceID(kind, printer, buffer, size));
}

BdHandle WINAPI BDOpenChannel(int kind, const char* printer, DWORD channelId) {
    return Finish(Simulator::Instance().OpenChannel(kind, printer, channelId));
}

int WINAPI BDCloseChannel(BdHandle channel) { return Finish(Simulator::Instance().CloseChannel(channel)); }

int WINAPI BDGetStatus(BdHandle channel, BYTE* buffer, DWORD* size) {
    return Finish(Simulator::Instance().GetStatus(channel, buffer, size));
}

int WINAPI BDSend(BdHandle channel, const BYTE* data, DWORD length) {
    return Finish(Simulator::Instance().Send(channel, data, length));
}

int WINAPI BDReceive(BdHandle channel, BYTE* buffer, DWORD* size, DWORD timeoutMs) {
    return Finish(Simulator::Instance().Receive(channel, buffer, size, timeoutMs));
}

int WINAPI BDReceiveCancel(BdHandle channel) { return Finish(Simulator::Instance().ReceiveCancel(channel)); }

int WINAPI BDSetOption(BdHandle channel, DWORD option, const BYTE* value, DWORD size) {
    return Finish(Simulator::Instance().SetOption(channel, option, value, size));
}

int WINAPI BDGetOption(BdHandle channel, DWORD option, BYTE* value, DWORD* size) {
    return Finish(Simulator::Instance().GetOption(channel, option, value, size));
}

int WINAPI BDGetEnvInfo(BYTE* buffer, DWORD* size) { return Finish(Simulator::Instance().GetEnvInfo(buffer, size)); }

}  // extern "C"

// The exports must have exactly the types the binding fixes; a mismatch fails to compile.
namespace {
[[maybe_unused]] constexpr zev::PfnBDInitialize kCheckInitialize = &BDInitialize;
[[maybe_unused]] constexpr zev::PfnBDRelease kCheckRelease = &BDRelease;
[[maybe_unused]] constexpr zev::PfnBDGetAvailableChannel kCheckGetAvailableChannel = &BDGetAvailableChannel;
[[maybe_unused]] constexpr zev::PfnBDGetDeviceID kCheckGetDeviceID = &BDGetDeviceID;
[[maybe_unused]] constexpr zev::PfnBDOpenChannel kCheckOpenChannel = &BDOpenChannel;
[[maybe_unused]] constexpr zev::PfnBDCloseChannel kCheckCloseChannel = &BDCloseChannel;
[[maybe_unused]] constexpr zev::PfnBDGetStatus kCheckGetStatus = &BDGetStatus;
[[maybe_unused]] constexpr zev::PfnBDSend kCheckSend = &BDSend;
[[maybe_unused]] constexpr zev::PfnBDReceive kCheckReceive = &BDReceive;
[[maybe_unused]] constexpr zev::PfnBDReceiveCancel kCheckReceiveCancel = &BDReceiveCancel;
[[maybe_unused]] constexpr zev::PfnBDSetOption kCheckSetOption = &BDSetOption;
[[maybe_unused]] constexpr zev::PfnBDGetOption kCheckGetOption = &BDGetOption;
[[maybe_unused]] constexpr zev::PfnBDGetEnvInfo kCheckGetEnvInfo = &BDGetEnvInfo;
}  // namespace
