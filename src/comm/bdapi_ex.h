// Commands on an open channel: send the bytes, then read the printer's reply with a size probe
// first so that the reply buffer is allocated exactly.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "comm/bdapi_channel.h"

namespace zev {

// Time limits of BDReceive for command replies; tests may shorten them.
struct BdReceiveTimeouts {
    DWORD localMs = kBdReceiveTimeoutLocal;      // 5000
    DWORD networkMs = kBdReceiveTimeoutNetwork;  // 2000, replies of print servers on channel 4
};

class CBdApiEx : public CBdApiChannel {
public:
    CBdApiEx(int kind, const wchar_t* name, DWORD channelId = 0, WORD modeMask = 0,
             CBdApiBase& base = CBdApiBase::Process());
    ~CBdApiEx() override;

    // Sends length bytes and receives the reply: the reply length (0: no reply) with reply
    // filled, or a negative code: kBdErrChannelNotOpen (-16) when no channel is open, the send's
    // negative result, or the receive's.
    int CommonBDSend(const uint8_t* bytes, DWORD length, std::vector<uint8_t>& reply);

    // Reads the reply of the last command: its length (0 when nothing came in time) or a
    // negative code.
    virtual int GetPrinterReply(std::vector<uint8_t>& reply);

    // Sends the chip replacement reset ("ex") raw; the result of CommonBDSend.
    virtual int GetCsicReplacementReset(std::vector<uint8_t>& reply);

    void SetReceiveTimeouts(const BdReceiveTimeouts& timeouts);
    BdReceiveTimeouts ReceiveTimeouts() const;

protected:
    // One two-step BDReceive with this limit; -10 (nothing in time) counts as no reply (0).
    int ReceiveWithin(DWORD timeoutMs, std::vector<uint8_t>& reply);

private:
    std::atomic<DWORD> m_dwLocalTimeout{kBdReceiveTimeoutLocal};
    std::atomic<DWORD> m_dwNetworkTimeout{kBdReceiveTimeoutNetwork};
};

}  // namespace zev
