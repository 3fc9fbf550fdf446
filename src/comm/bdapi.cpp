/*
 * Ties a CBdApi to the shared base. The constructor counts a user, initialises the base on demand
 * and copies its entry points and channel list. Each call reads its own copy of the pointer and
 * runs it under GuardedCall. The destructor removes the user and calls Destroy, which returns
 * early while users or holds remain.
 */
#include "comm/bdapi.h"

#include "foundation/fault_guard.h"

namespace zev {

CBdApi::CBdApi(CBdApiBase& base) : m_pBase(&base) {
    m_pBase->AddUser();
    if (!m_pBase->IsEnabled()) m_pBase->Initialize();
    if (m_pBase->CopyEntryPoints(m_api)) {
        // Nulled in the copy so that channel queries go through the base's cached, locked version.
        m_api.pBDGetAvailableChannel = nullptr;
        m_nChannelCount = m_pBase->CopyChannelList(m_channelList);
    }
}

CBdApi::~CBdApi() {
    m_pBase->RemoveUser();
    // Returns early while other users or holds remain.
    m_pBase->Destroy();
}

int CBdApi::BDCloseChannel(BdHandle channel) {
    const PfnBDCloseChannel fn = m_api.pBDCloseChannel;
    if (fn == nullptr) return kBdErrNoEntryPoint;
    return GuardedCall(kBdErrFault, [&] { return fn(channel); });
}

int CBdApi::BDGetStatus(BdHandle channel, BYTE* buffer, DWORD* size) {
    const PfnBDGetStatus fn = m_api.pBDGetStatus;
    if (fn == nullptr) return kBdErrNoEntryPoint;
    return GuardedCall(kBdErrFault, [&] { return fn(channel, buffer, size); });
}

int CBdApi::BDSend(BdHandle channel, const BYTE* data, DWORD length) {
    const PfnBDSend fn = m_api.pBDSend;
    if (fn == nullptr) return kBdErrNoEntryPoint;
    return GuardedCall(kBdErrFault, [&] { return fn(channel, data, length); });
}

int CBdApi::BDReceive(BdHandle channel, BYTE* buffer, DWORD* size, DWORD timeoutMs) {
    const PfnBDReceive fn = m_api.pBDReceive;
    if (fn == nullptr) return kBdErrNoEntryPoint;
    return GuardedCall(kBdErrFault, [&] { return fn(channel, buffer, size, timeoutMs); });
}

int CBdApi::BDReceiveCancel(BdHandle channel) {
    const PfnBDReceiveCancel fn = m_api.pBDReceiveCancel;
    if (fn == nullptr) return kBdErrNoEntryPoint;
    return GuardedCall(kBdErrFault, [&] { return fn(channel); });
}

void CBdApi::HoldBinding(CBdApiBase& base) {
    // The hold is counted before initialising, so a concurrent Destroy that checks the counts
    // under its lock leaves the binding loaded.
    base.AddHold();
    if (!base.IsEnabled()) base.Initialize();
}

void CBdApi::ReleaseBinding(CBdApiBase& base) {
    base.RemoveHold();
    base.Destroy();
}

}  // namespace zev
