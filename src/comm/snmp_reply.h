// Decoder of the SNMP reply of a network print server to a command request: an SNMPv1 message
// with one variable binding whose value carries the printer's answer after one leading byte.
// Every element is checked against the bytes that enclose it; nothing outside the reply is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev::snmp_reply {

struct SnmpReply {
    bool errorStatusRead = false;  // error-status was reached and stored in errorStatus
    uint8_t errorStatus = 0;
    uint8_t errorIndex = 0;
    uint8_t pduTag = 0;
    const uint8_t* community = nullptr;  // inside the reply
    size_t communityLength = 0;
    const uint8_t* answer = nullptr;  // the binding's value from its second byte on, inside the reply
    size_t answerLength = 0;
};

// Decodes a reply of `size` bytes. Returns the answer length (above 0) when the reply is a
// well-formed message without SNMP error whose single binding has a value longer than one byte;
// 0 otherwise. `out` is filled as far as decoding got.
size_t DecodeSnmpReply(const uint8_t* data, size_t size, SnmpReply* out);

}  // namespace zev::snmp_reply
