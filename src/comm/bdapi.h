// A user of the process's library binding: counts itself as a user while it lives, initialises
// the binding when needed and keeps its own copy of the entry points. Every call into the library
// is guarded: a fault raised inside gives kBdErrFault (-99) and the process carries on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "comm/bdapi_base.h"
#include "comm/bdapi_binding.h"

namespace zev {

class CBdApi {
public:
    explicit CBdApi(CBdApiBase& base = CBdApiBase::Process());
    virtual ~CBdApi();
    CBdApi(const CBdApi&) = delete;
    CBdApi& operator=(const CBdApi&) = delete;

    // The base's m_bEnable.
    bool IsUsable() const { return m_pBase->IsEnabled(); }
    CBdApiBase& Base() const { return *m_pBase; }

    // Calls on a handle: the library's result, kBdErrNoEntryPoint (-15) without a binding,
    // kBdErrFault (-99) on a fault.
    int BDCloseChannel(BdHandle channel);
    int BDGetStatus(BdHandle channel, BYTE* buffer, DWORD* size);
    int BDSend(BdHandle channel, const BYTE* data, DWORD length);
    int BDReceive(BdHandle channel, BYTE* buffer, DWORD* size, DWORD timeoutMs);
    int BDReceiveCancel(BdHandle channel);

    // Holds of the binding without an object (monitoring start and end); a release without a hold
    // does nothing.
    static void HoldBinding(CBdApiBase& base = CBdApiBase::Process());
    static void ReleaseBinding(CBdApiBase& base = CBdApiBase::Process());

protected:
    CBdApiBase* m_pBase;
    BdEntryPoints m_api;  // BDGetAvailableChannel stays with the base
    int m_nChannelCount = -1;
    std::vector<BdChannelRecord> m_channelList;
    std::string m_deviceId;
};

}  // namespace zev
