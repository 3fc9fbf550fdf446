/*
 * Puts printer commands into the form the selected connection needs. On the network channel,
 * commands are wrapped in an SNMP packet built from the settings read at construction, and replies
 * are decoded back into answer bytes. Other channels defer to CBdApiEx. CheckPrintServer sends a
 * status request this way and records the outcome as the print server type.
 * GetCsicReplacementReset consults that type, so the SNMP path is taken only after
 * CheckPrintServer has found an answering server. The type and the last SNMP error-status are
 * atomics, readable from any thread.
 */
#include "comm/bdapi_ex2.h"

#include "comm/printer_command.h"
#include "comm/snmp_community.h"
#include "comm/snmp_packet.h"
#include "comm/snmp_reply.h"
#include "foundation/trace_scope.h"

namespace zev {

// Accepts "CMD:" only at the start or right after a ';', so a key ending in the same letters is
// passed over. For example, "MFG:A;CMD:D4,PJL;MDL:B" gives "D4,PJL", and a last entry with no ';'
// runs to the end.
std::string DeviceIdCommandSet(const std::string& deviceId) {
    static constexpr char kKey[] = "CMD:";
    size_t pos = 0;
    while ((pos = deviceId.find(kKey, pos)) != std::string::npos) {
        if (pos == 0 || deviceId[pos - 1] == ';') break;  // a whole key, not the end of another
        // Resumes one past the rejected hit so find cannot return the same position again.
        pos += 1;
    }
    if (pos == std::string::npos) return {};
    // sizeof counts the terminator, so 1 is subtracted to skip just the four key characters.
    const size_t start = pos + sizeof(kKey) - 1;
    const size_t end = deviceId.find(';', start);
    return deviceId.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// When built for a named printer, that name replaces the printer name from the base identity
// before the SNMP settings are read, so the settings follow the named printer.
CBdApiEx2::CBdApiEx2(int kind, const wchar_t* name, DWORD channelId, WORD modeMask, CBdApiBase& base)
    : CBdApiEx(kind, name, channelId, modeMask, base) {
    std::wstring driver, printer;
    base.GetPrinterIdentity(driver, printer);
    if (kind == kBdKindPrinter && name != nullptr && name[0] != L'\0') printer = name;
    m_snmpSettings = ReadSnmpCommandSettings(driver.c_str(), printer.c_str());
}

CBdApiEx2::~CBdApiEx2() = default;

int CBdApiEx2::GetPrinterReply(std::vector<uint8_t>& reply) {
    // Only the network channel is decoded as SNMP; every other channel keeps the inherited reply
    // path unchanged.
    if (SelectedChannelId() != kBdChannelNetwork) return CBdApiEx::GetPrinterReply(reply);
    CTraceScope trace(L"CBdApiEx2::GetPrinterReply");
    std::vector<uint8_t> message;
    reply.clear();
    const int result = ReceiveWithin(ReceiveTimeouts().networkMs, message);
    // Zero or a negative receive result is passed through unchanged, before any decoding.
    if (result <= 0) return result;
    snmp_reply::SnmpReply decoded;
    const size_t length = snmp_reply::DecodeSnmpReply(message.data(), message.size(), &decoded);
    // The error-status is kept even when the reply is rejected below, so LastSnmpErrorStatus can
    // account for a 0 return.
    if (decoded.errorStatusRead) m_bySnmpErrorStatus = decoded.errorStatus;
    if (length == 0) {
        trace.Printf(L"SNMP reply of %d bytes not usable (error-status %d)", result,
                     static_cast<int>(decoded.errorStatus));
        return 0;
    }
    // The return is the decoded answer length, not the received byte count in result.
    reply.assign(decoded.answer, decoded.answer + length);
    return static_cast<int>(length);
}

int CBdApiEx2::SendInSnmpPacket(const uint8_t* command, size_t length, std::vector<uint8_t>& reply) {
    uint8_t packet[printer_command::kCommandBufferSize];
    const size_t packetLength = snmp_packet::MakeSnmpCommandPacket(command, length, m_snmpSettings, packet,
                                                                   sizeof(packet));
    // A packet of length 0 is never sent; the caller gets an empty reply and kBdErrFailed.
    if (packetLength == 0) {
        reply.clear();
        return kBdErrFailed;
    }
    return CommonBDSend(packet, static_cast<DWORD>(packetLength), reply);
}

int CBdApiEx2::GetCsicReplacementReset(std::vector<uint8_t>& reply) {
    CTraceScope trace(L"CBdApiEx2::GetCsicReplacementReset");
    reply.clear();
    // A closed channel returns before any command is looked up.
    if (!IsOpen()) return kBdErrChannelNotOpen;
    const auto& ex = printer_command::Fixed(printer_command::FixedCommand::ChipReplaceReset);
    const DWORD channel = SelectedChannelId();
    // A network channel whose print server type is not kPrintServerSnmp falls through both tests
    // and gets kBdErrFailed without sending.
    if (channel == kBdChannelNetwork && PrintServerType() == kPrintServerSnmp) {
        return SendInSnmpPacket(ex.bytes, ex.length, reply);
    }
    if (channel == kBdChannelCommand) return CommonBDSend(ex.bytes, ex.length, reply);
    return kBdErrFailed;
}

int CBdApiEx2::GetPrinterStatus(std::vector<uint8_t>& reply) {
    CTraceScope trace(L"CBdApiEx2::GetPrinterStatus");
    const auto& st = printer_command::Fixed(printer_command::FixedCommand::StatusRequest);
    // Wraps the request in SNMP whatever channel is selected; CheckPrintServer calls it only on
    // the network channel.
    return SendInSnmpPacket(st.bytes, st.length, reply);
}

int CBdApiEx2::CheckPrintServer() {
    CTraceScope trace(L"CBdApiEx2::CheckPrintServer");
    // This return leaves m_nPrintServerType unchanged, so a type found earlier survives.
    if (SelectedChannelId() != kBdChannelNetwork) return -1;
    const std::string commandSet = DeviceIdCommandSet(GetDeviceID());
    // "D4" may sit anywhere in the command set, so "PJL,D4" qualifies.
    if (commandSet.empty() || commandSet.find("D4") == std::string::npos) return -1;
    std::vector<uint8_t> reply;
    // Any positive byte count counts as an answer; 0 or an error code makes the server silent.
    const int type = GetPrinterStatus(reply) > 0 ? kPrintServerSnmp : kPrintServerSilent;
    m_nPrintServerType = type;
    trace.Printf(L"print server type %d", type);
    return type;
}

// The local form needs no SNMP settings and forwards unchanged.
bool CBdApiEx2::BuildLocalRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                                    uint8_t* out, size_t outSize, size_t* outLength) const {
    return printer_command::BuildLocalRJcommand(jobValue, type, table, tableLength, out, outSize, outLength);
}

// The network builders get the current m_snmpSettings, so a SetSnmpSettings call affects every
// later build.
bool CBdApiEx2::BuildNetWkRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                                    uint8_t* out, size_t outSize, size_t* outLength) const {
    return snmp_packet::BuildNetWkRJcommand(jobValue, type, table, tableLength, m_snmpSettings, out, outSize,
                                            outLength);
}

bool CBdApiEx2::BuildNetWkRJcommandMibD4(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                                         uint8_t* out, size_t outSize, size_t* outLength) const {
    return snmp_packet::BuildNetWkRJcommandMibD4(jobValue, type, table, tableLength, m_snmpSettings, out, outSize,
                                                 outLength);
}

size_t CBdApiEx2::MakeSnmpPacket(const uint8_t* encoded, size_t d, uint8_t* out, size_t outSize) const {
    return snmp_packet::MakeSnmpPacket(encoded, d, m_snmpSettings, out, outSize);
}

}  // namespace zev
