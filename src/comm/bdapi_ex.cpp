/*
 * Runs commands on an open channel: CommonBDSend sends the bytes and then reads the reply through
 * GetPrinterReply, which uses the local time limit, and ReceiveWithin turns a timeout into an
 * empty reply of length 0.
 */
#include "comm/bdapi_ex.h"

#include "comm/printer_command.h"
#include "foundation/trace_scope.h"

namespace zev {

CBdApiEx::CBdApiEx(int kind, const wchar_t* name, DWORD channelId, WORD modeMask, CBdApiBase& base)
    : CBdApiChannel(kind, name, channelId, modeMask, base) {}

CBdApiEx::~CBdApiEx() = default;

int CBdApiEx::CommonBDSend(const uint8_t* bytes, DWORD length, std::vector<uint8_t>& reply) {
    CTraceScope trace(L"CBdApiEx::CommonBDSend");
    reply.clear();
    if (!IsOpen()) return kBdErrChannelNotOpen;
    const int sent = Send(bytes, length);
    // A send failure returns before any receive, with reply already empty.
    if (sent < 0) {
        trace.Printf(L"BDSend = %d", sent);
        return sent;
    }
    return GetPrinterReply(reply);
}

int CBdApiEx::GetPrinterReply(std::vector<uint8_t>& reply) {
    return ReceiveWithin(m_dwLocalTimeout.load(), reply);
}

int CBdApiEx::ReceiveWithin(DWORD timeoutMs, std::vector<uint8_t>& reply) {
    const int result = ReceiveReply(reply, timeoutMs);
    // A timeout (-10) is reported as 0, the same as a reply of no bytes.
    if (result == kBdErrTimeout) {
        reply.clear();
        return 0;
    }
    if (result < 0) reply.clear();
    return result;
}

int CBdApiEx::GetCsicReplacementReset(std::vector<uint8_t>& reply) {
    CTraceScope trace(L"CBdApiEx::GetCsicReplacementReset");
    // The reset bytes come from the fixed command table; the reply is whatever CommonBDSend reads
    // back.
    const auto& ex = printer_command::Fixed(printer_command::FixedCommand::ChipReplaceReset);
    return CommonBDSend(ex.bytes, ex.length, reply);
}

void CBdApiEx::SetReceiveTimeouts(const BdReceiveTimeouts& timeouts) {
    m_dwLocalTimeout = timeouts.localMs;
    m_dwNetworkTimeout = timeouts.networkMs;
}

BdReceiveTimeouts CBdApiEx::ReceiveTimeouts() const {
    BdReceiveTimeouts t;
    t.localMs = m_dwLocalTimeout.load();
    t.networkMs = m_dwNetworkTimeout.load();
    return t;
}

}  // namespace zev
