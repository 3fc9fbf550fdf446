// Commands in the form the connection needs: raw bytes on a local channel, SNMP GetRequests on
// the network channel (4) when the printer sits behind a print server that takes commands that
// way. Knows the print server type of the printer and the SNMP error-status of the last reply.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "comm/bdapi_ex.h"
#include "comm/snmp_settings.h"

namespace zev {

// Print server types.
constexpr int kPrintServerUnknown = -1;  // not determined
constexpr int kPrintServerSilent = 0;    // names the "D4" command set, did not answer a status request
constexpr int kPrintServerSnmp = 1;      // answered a status request sent over SNMP

// Takes the value of the "CMD:" entry of a device ID (up to the next ';'); empty when missing.
std::string DeviceIdCommandSet(const std::string& deviceId);

class CBdApiEx2 : public CBdApiEx {
public:
    CBdApiEx2(int kind, const wchar_t* name, DWORD channelId = 0, WORD modeMask = 0,
              CBdApiBase& base = CBdApiBase::Process());
    ~CBdApiEx2() override;

    // Channel 4: the reply is received with the network limit and decoded as an SNMP reply; the
    // value of its one binding without the first byte is the reply (0 when decoding fails or the
    // reply reports an SNMP error). Other channels: as CBdApiEx.
    int GetPrinterReply(std::vector<uint8_t>& reply) override;

    // -16 when the channel is not open; in the SNMP status packet on channel 4 with print server
    // type 1; raw on channel 0x10000005; -1 without sending on any other channel.
    int GetCsicReplacementReset(std::vector<uint8_t>& reply) override;

    // Sends the status request "st" in the SNMP status packet.
    int GetPrinterStatus(std::vector<uint8_t>& reply);

    // Decides the print server type on channel 4: -1 unless channel 4 is selected, or the device
    // ID names no command set with "D4" (type unchanged); else 1 when the status request was
    // answered, 0 when not. Returns the type.
    int CheckPrintServer();

    int PrintServerType() const { return m_nPrintServerType.load(); }
    uint8_t LastSnmpErrorStatus() const { return m_bySnmpErrorStatus.load(); }

    // The job reset in its three forms and the status packet, built with this object's SNMP
    // settings. The network forms need a buffer of at least 256 bytes.
    bool BuildLocalRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength, uint8_t* out,
                             size_t outSize, size_t* outLength) const;
    bool BuildNetWkRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength, uint8_t* out,
                             size_t outSize, size_t* outLength) const;
    bool BuildNetWkRJcommandMibD4(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                                  uint8_t* out, size_t outSize, size_t* outLength) const;
    size_t MakeSnmpPacket(const uint8_t* encoded, size_t d, uint8_t* out, size_t outSize) const;

    // SNMP community and enterprise number for this object's requests (defaults: snmp_settings.h).
    // Set before commands are queued.
    void SetSnmpSettings(const SnmpCommandSettings& settings) { m_snmpSettings = settings; }
    const SnmpCommandSettings& SnmpSettings() const { return m_snmpSettings; }

protected:
    // Sends raw command bytes in the SNMP status packet.
    int SendInSnmpPacket(const uint8_t* command, size_t length, std::vector<uint8_t>& reply);

private:
    std::atomic<uint8_t> m_bySnmpErrorStatus{0};
    std::atomic<int> m_nPrintServerType{kPrintServerUnknown};
    SnmpCommandSettings m_snmpSettings = kDefaultSnmpCommandSettings;
};

}  // namespace zev
