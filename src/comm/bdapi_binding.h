// Binding of the bidirectional communication library: the entry points the core library looks
// up by name, their calling convention, the channel record and the codes and values that cross
// the boundary. The caller (the communication wrapper) and the printer simulator both use this
// header, so the two sides cannot disagree about a signature.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace zev {

// Handle of an open channel as the library hands it out; a value above 0 is a usable handle.
using BdHandle = int;
// The one rule for channel handles: the library opens a channel with a handle above 0; 0 and
// every negative value are no open channel.
constexpr bool IsOpenBdHandle(BdHandle handle) { return handle > 0; }
constexpr BdHandle kNoBdHandle = -1;

// Printer kinds: how the printer argument of a call is to be read.
constexpr int kBdKindPort = 0;     // a port name
constexpr int kBdKindPrinter = 1;  // a printer name

// One record of the channel list of BDGetAvailableChannel.
struct BdChannelRecord {
    uint32_t dwChannelId;
    uint16_t wMode;
    uint16_t wReserved;
};
static_assert(sizeof(BdChannelRecord) == 8, "the library writes 8-byte channel records");
static_assert(offsetof(BdChannelRecord, wMode) == 4 && offsetof(BdChannelRecord, wReserved) == 6);

// Channel IDs in use.
constexpr uint32_t kBdChannelNetwork = 0x00000004;        // status; commands inside SNMP requests
constexpr uint32_t kBdChannelCommand = 0x10000005;        // status; raw remote commands
constexpr uint32_t kBdChannelStatus10010003 = 0x10010003;
constexpr uint32_t kBdChannelStatus10000003 = 0x10000003;
constexpr uint32_t kBdChannelSecondReply = 0x02000001;    // replies of the second reply kind

// Status channels in the order they are tried.
constexpr uint32_t kBdStatusChannels[] = {kBdChannelNetwork, kBdChannelCommand, kBdChannelStatus10010003,
                                          kBdChannelStatus10000003, kBdChannelSecondReply};

// Mode bits of a channel record.
constexpr uint16_t kBdModeCommandMask = 0x0003;  // both bits: the channel carries commands
constexpr uint16_t kBdModeStatus = 0x0004;       // the channel delivers status replies
constexpr uint16_t kBdModeRemote = 0x8000;       // a network or shared printer: slow polling, remote handling

// Results of the library. 0 and above are success (a count, a length or 0 for done).
constexpr int kBdOk = 0;
constexpr int kBdErrFailed = -1;            // any failure without a code of its own
constexpr int kBdErrInvalidArgument = -2;   // null size pointer, bad kind, null name, ...
constexpr int kBdErrNotInitialized = -3;    // called before BDInitialize or after BDRelease
constexpr int kBdErrMoreData = -4;          // buffer missing or too small; the size holds the need
constexpr int kBdErrUnknownPrinter = -5;    // no such printer or port
constexpr int kBdErrUnknownChannel = -6;    // the printer has no such channel
constexpr int kBdErrInvalidHandle = -7;     // not an open channel handle
constexpr int kBdErrWrongMode = -8;         // the channel's mode does not allow the call
constexpr int kBdErrTimeout = -10;          // BDReceive: nothing arrived in time
constexpr int kBdErrCancelled = -11;        // BDReceive: ended by BDReceiveCancel or BDCloseChannel
constexpr int kBdErrNoStatus = -17;         // BDGetStatus: no reply obtainable now

// Results the communication wrapper gives on its own, never the library.
constexpr int kBdErrNoEntryPoint = -15;     // the entry point was not resolved
constexpr int kBdErrChannelNotOpen = -16;   // a command on a channel that is not open
constexpr int kBdErrFault = -99;            // a fault was raised inside the library

// Receive time limits used by the command channel.
constexpr DWORD kBdReceiveTimeoutLocal = 5000;
constexpr DWORD kBdReceiveTimeoutNetwork = 2000;

// Entry points. Sizes are in bytes and passed in/out: in, the size of the buffer; out, the size
// the call needs or filled. The printer is a narrow string in the system code page.
using PfnBDInitialize = int(WINAPI*)();
using PfnBDRelease = int(WINAPI*)();
using PfnBDGetAvailableChannel = int(WINAPI*)(int kind, const char* printer, BYTE* buffer, DWORD* size);
using PfnBDGetDeviceID = int(WINAPI*)(int kind, const char* printer, char* buffer, DWORD* size);
using PfnBDOpenChannel = BdHandle(WINAPI*)(int kind, const char* printer, DWORD channelId);
using PfnBDCloseChannel = int(WINAPI*)(BdHandle channel);
using PfnBDGetStatus = int(WINAPI*)(BdHandle channel, BYTE* buffer, DWORD* size);
using PfnBDSend = int(WINAPI*)(BdHandle channel, const BYTE* data, DWORD length);
using PfnBDReceive = int(WINAPI*)(BdHandle channel, BYTE* buffer, DWORD* size, DWORD timeoutMs);
using PfnBDReceiveCancel = int(WINAPI*)(BdHandle channel);
using PfnBDSetOption = int(WINAPI*)(BdHandle channel, DWORD option, const BYTE* value, DWORD size);
using PfnBDGetOption = int(WINAPI*)(BdHandle channel, DWORD option, BYTE* value, DWORD* size);
using PfnBDGetEnvInfo = int(WINAPI*)(BYTE* buffer, DWORD* size);

// Export names; undecorated in both builds.
constexpr char kBdExportInitialize[] = "BDInitialize";
constexpr char kBdExportRelease[] = "BDRelease";
constexpr char kBdExportGetDeviceID[] = "BDGetDeviceID";
constexpr char kBdExportGetAvailableChannel[] = "BDGetAvailableChannel";
constexpr char kBdExportOpenChannel[] = "BDOpenChannel";
constexpr char kBdExportCloseChannel[] = "BDCloseChannel";
constexpr char kBdExportSetOption[] = "BDSetOption";
constexpr char kBdExportGetOption[] = "BDGetOption";
constexpr char kBdExportReceiveCancel[] = "BDReceiveCancel";
constexpr char kBdExportGetStatus[] = "BDGetStatus";
constexpr char kBdExportReceive[] = "BDReceive";
constexpr char kBdExportSend[] = "BDSend";
constexpr char kBdExportGetEnvInfo[] = "BDGetEnvInfo";

// The twelve names that must all resolve for the library to count as available, in lookup order.
constexpr const char* kBdRequiredExports[] = {
    kBdExportInitialize,    kBdExportRelease,   kBdExportGetDeviceID,      kBdExportGetAvailableChannel,
    kBdExportOpenChannel,   kBdExportCloseChannel, kBdExportSetOption,     kBdExportGetOption,
    kBdExportReceiveCancel, kBdExportGetStatus, kBdExportReceive,          kBdExportSend,
};

// The entry points of one loaded library.
struct BdEntryPoints {
    PfnBDInitialize pBDInitialize = nullptr;
    PfnBDRelease pBDRelease = nullptr;
    PfnBDGetDeviceID pBDGetDeviceID = nullptr;
    PfnBDGetAvailableChannel pBDGetAvailableChannel = nullptr;
    PfnBDOpenChannel pBDOpenChannel = nullptr;
    PfnBDCloseChannel pBDCloseChannel = nullptr;
    PfnBDSetOption pBDSetOption = nullptr;
    PfnBDGetOption pBDGetOption = nullptr;
    PfnBDReceiveCancel pBDReceiveCancel = nullptr;
    PfnBDGetStatus pBDGetStatus = nullptr;
    PfnBDReceive pBDReceive = nullptr;
    PfnBDSend pBDSend = nullptr;
};

// Looks up one entry point by name with the type that the binding fixes for it.
template <typename Pfn>
inline Pfn BdLookup(HMODULE library, const char* name) {
    return reinterpret_cast<Pfn>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

// Resolves the twelve required entry points; false (and all of them cleared) when one is missing.
inline bool ResolveBdEntryPoints(HMODULE library, BdEntryPoints& out) {
    BdEntryPoints found;
    if (library != nullptr) {
        found.pBDInitialize = BdLookup<PfnBDInitialize>(library, kBdExportInitialize);
        found.pBDRelease = BdLookup<PfnBDRelease>(library, kBdExportRelease);
        found.pBDGetDeviceID = BdLookup<PfnBDGetDeviceID>(library, kBdExportGetDeviceID);
        found.pBDGetAvailableChannel = BdLookup<PfnBDGetAvailableChannel>(library, kBdExportGetAvailableChannel);
        found.pBDOpenChannel = BdLookup<PfnBDOpenChannel>(library, kBdExportOpenChannel);
        found.pBDCloseChannel = BdLookup<PfnBDCloseChannel>(library, kBdExportCloseChannel);
        found.pBDSetOption = BdLookup<PfnBDSetOption>(library, kBdExportSetOption);
        found.pBDGetOption = BdLookup<PfnBDGetOption>(library, kBdExportGetOption);
        found.pBDReceiveCancel = BdLookup<PfnBDReceiveCancel>(library, kBdExportReceiveCancel);
        found.pBDGetStatus = BdLookup<PfnBDGetStatus>(library, kBdExportGetStatus);
        found.pBDReceive = BdLookup<PfnBDReceive>(library, kBdExportReceive);
        found.pBDSend = BdLookup<PfnBDSend>(library, kBdExportSend);
    }
    const bool complete = found.pBDInitialize && found.pBDRelease && found.pBDGetDeviceID &&
                          found.pBDGetAvailableChannel && found.pBDOpenChannel && found.pBDCloseChannel &&
                          found.pBDSetOption && found.pBDGetOption && found.pBDReceiveCancel &&
                          found.pBDGetStatus && found.pBDReceive && found.pBDSend;
    out = complete ? found : BdEntryPoints{};
    return complete;
}

// True when the library exports BDGetEnvInfo (the name is only tested, never called).
inline bool HasBdEnvInfo(HMODULE library) {
    return library != nullptr && ::GetProcAddress(library, kBdExportGetEnvInfo) != nullptr;
}

}  // namespace zev
