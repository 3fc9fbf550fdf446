// SNMP carriage of remote printer commands to network print servers: an SNMPv1 GetRequest whose
// single variable binding names an OID of the maker's private tree that ends with the command
// bytes, one sub-identifier per byte, and whose value is NULL. Lengths are written in BER
// definite form (one byte below 0x80, long form above) and computed from the community and the
// enterprise number of the settings. Nothing is written outside the buffer given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "comm/snmp_settings.h"

namespace zev::snmp_packet {

// OID of the status form: 1.3.6.1.4.1 . enterprise . 1.2.2.44.1.1.2.1 . command.
inline constexpr uint8_t kOidPrefix[] = {0x2B, 0x06, 0x01, 0x04, 0x01};
inline constexpr uint8_t kStatusOidSuffix[] = {0x01, 0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01};
// OID of the job-reset form: 1.3.6.1.4.1 . enterprise . 1.2.2.40.1.1.2 . (m+13) . 8 . 0 . (m+10) . "rj".
inline constexpr uint8_t kJobResetOidSuffix[] = {0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02};

// Wraps d bytes that are already in OID form into the status-form GetRequest. The buffer is
// zeroed first. Returns the packet length (47 + d with a 6-byte community and a two-byte
// enterprise encoding), 0 when it does not fit, the settings are unusable, or the bytes end
// inside a sub-identifier.
size_t MakeSnmpPacket(const uint8_t* encoded, size_t d, const SnmpCommandSettings& settings, uint8_t* out,
                      size_t outSize);

// Raw command bytes in the status form: the OID form of the bytes, then MakeSnmpPacket.
size_t MakeSnmpCommandPacket(const uint8_t* command, size_t length, const SnmpCommandSettings& settings,
                             uint8_t* out, size_t outSize);

// Job reset for a network printer, job-reset form (50 + c bytes for the usual settings). Does
// nothing (false) when out is null or smaller than 256 bytes, or the packet does not fit.
bool BuildNetWkRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                         const SnmpCommandSettings& settings, uint8_t* out, size_t outSize, size_t* outLength);

// Job reset for a print server that takes commands in SNMP requests: the OID form of the raw
// "rj" command in the status form. Same buffer rules as BuildNetWkRJcommand.
bool BuildNetWkRJcommandMibD4(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                              const SnmpCommandSettings& settings, uint8_t* out, size_t outSize,
                              size_t* outLength);

}  // namespace zev::snmp_packet
