/*
 * Builds SNMPv1 GetRequest packets whose single OID ends with printer command bytes.
 * WriteGetRequest first computes every nested length from the inside out (OID, binding, binding
 * list, PDU, message), because each header must hold the size of all it encloses. It then writes
 * the headers from the outside in through Writer, which refuses any write past the buffer. The
 * public builders differ only in the OID suffix and in the sub-identifiers placed before the
 * encoded command, and on any failure they report 0 or false.
 */
#include "comm/snmp_packet.h"

#include <cstring>

#include "comm/printer_command.h"

namespace zev::snmp_packet {

namespace {

using printer_command::kCommandBufferSize;
using printer_command::SubIdentifierSize;
using printer_command::WriteSubIdentifier;

constexpr uint8_t kTagInteger = 0x02;
constexpr uint8_t kTagOctetString = 0x04;
constexpr uint8_t kTagNull = 0x05;
constexpr uint8_t kTagOid = 0x06;
constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kTagGetRequest = 0xA0;

constexpr size_t kRequestId = 1;
// version, request-id, error-status, error-index: each 02 01 xx.
constexpr size_t kSmallIntegerSize = 3;

// Short form below 0x80, else a count byte plus the big-endian length bytes: 0x7F takes 1 byte,
// 0x80 takes 2 (81 80), 0x1234 takes 3 (82 12 34).
size_t LengthSize(size_t length) {
    if (length < 0x80) return 1;
    size_t bytes = 0;
    for (size_t v = length; v != 0; v >>= 8) ++bytes;
    return 1 + bytes;
}

// A whole element is tag, length field and content: 5 content bytes give 7.
size_t ElementSize(size_t contentLength) { return 1 + LengthSize(contentLength) + contentLength; }

// Sequential writer into a fixed buffer; once a write does not fit it stays failed.
class Writer {
public:
    Writer(uint8_t* out, size_t size) : m_out(out), m_size(size) {}

    void Byte(uint8_t b) { Bytes(&b, 1); }
    void Bytes(const uint8_t* p, size_t n) {
        if (!m_ok || n == 0) return;
        // Written as a subtraction so it cannot overflow; m_pos never passes m_size because it
        // only advances after this check.
        if (m_size - m_pos < n) {
            m_ok = false;
            return;
        }
        std::memcpy(m_out + m_pos, p, n);
        m_pos += n;
    }
    void Header(uint8_t tag, size_t length) {
        Byte(tag);
        const size_t lengthSize = LengthSize(length);
        if (lengthSize == 1) {
            Byte(static_cast<uint8_t>(length));
            return;
        }
        // Long form: 0x80 plus the number of length bytes, then those bytes most significant
        // first.
        Byte(static_cast<uint8_t>(0x80 | (lengthSize - 1)));
        for (size_t i = lengthSize - 1; i > 0; --i) Byte(static_cast<uint8_t>(length >> (8 * (i - 1))));
    }
    void SmallInteger(uint8_t value) {
        Header(kTagInteger, 1);
        Byte(value);
    }
    void SubIdentifier(uint32_t value) {
        uint8_t buf[5];
        // A 32-bit value split into base-128 groups of seven bits needs at most five bytes.
        Bytes(buf, WriteSubIdentifier(value, buf));
    }
    bool Ok() const { return m_ok; }
    size_t Position() const { return m_pos; }

private:
    uint8_t* m_out;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

bool UsableSettings(const SnmpCommandSettings& settings) {
    // Only the length is checked, so an empty community is accepted.
    return settings.communityLength <= kMaxSnmpCommunity;
}

// Writes a GetRequest for one variable binding with OID prefix . enterprise . suffix . tail and a
// NULL value. The tail is given as two parts: `head` sub-identifier values, then encoded bytes.
size_t WriteGetRequest(const SnmpCommandSettings& settings, const uint8_t* suffix, size_t suffixLength,
                       const uint32_t* head, size_t headCount, const uint8_t* encoded, size_t encodedLength,
                       uint8_t* out, size_t outSize) {
    size_t oidLength = sizeof(kOidPrefix) + SubIdentifierSize(settings.enterpriseNumber) + suffixLength + encodedLength;
    for (size_t i = 0; i < headCount; ++i) oidLength += SubIdentifierSize(head[i]);
    // The added 2 bytes are the NULL value 05 00 written last.
    const size_t bindingLength = ElementSize(oidLength) + 2;  // + NULL value
    const size_t bindingsLength = ElementSize(bindingLength);
    // The three small integers are request-id, error-status and error-index.
    const size_t pduLength = 3 * kSmallIntegerSize + ElementSize(bindingsLength);
    // The message holds the version integer, the community string and the PDU.
    const size_t messageLength = kSmallIntegerSize + ElementSize(settings.communityLength) + ElementSize(pduLength);

    Writer w(out, outSize);
    w.Header(kTagSequence, messageLength);
    w.SmallInteger(0);  // SNMPv1
    w.Header(kTagOctetString, settings.communityLength);
    w.Bytes(settings.community, settings.communityLength);
    w.Header(kTagGetRequest, pduLength);
    w.SmallInteger(kRequestId);
    w.SmallInteger(0);  // error-status
    w.SmallInteger(0);  // error-index
    w.Header(kTagSequence, bindingsLength);
    w.Header(kTagSequence, bindingLength);
    w.Header(kTagOid, oidLength);
    w.Bytes(kOidPrefix, sizeof(kOidPrefix));
    w.SubIdentifier(settings.enterpriseNumber);
    w.Bytes(suffix, suffixLength);
    for (size_t i = 0; i < headCount; ++i) w.SubIdentifier(head[i]);
    w.Bytes(encoded, encodedLength);
    w.Byte(kTagNull);
    w.Byte(0);
    // A write that did not fit leaves a partial packet, so the whole request reports 0.
    if (!w.Ok()) return 0;
    return w.Position();
}

bool NetworkBufferUsable(const uint8_t* out, size_t outSize, size_t* outLength) {
    if (outLength != nullptr) *outLength = 0;
    // outLength is cleared before any check, so a rejected call still reports 0 where the caller
    // can see it.
    return out != nullptr && outLength != nullptr && outSize >= kCommandBufferSize;
}

// The raw "rj" command in its OID form; false when either does not fit its buffer.
bool EncodedJobReset(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength, uint8_t* encoded,
                     size_t encodedSize, size_t* encodedLength) {
    // The raw command and its OID form each have their own buffer; either step failing fails the
    // reset.
    uint8_t raw[kCommandBufferSize];
    size_t rawLength = 0;
    if (!printer_command::BuildLocalRJcommand(jobValue, type, table, tableLength, raw, sizeof(raw), &rawLength)) {
        return false;
    }
    return printer_command::EncodeOidBytes(raw, rawLength, encoded, encodedSize, encodedLength);
}

}  // namespace

size_t MakeSnmpPacket(const uint8_t* encoded, size_t d, const SnmpCommandSettings& settings, uint8_t* out,
                      size_t outSize) {
    if (out == nullptr) return 0;
    // The buffer is cleared even when the settings are rejected, so a failed call leaves no
    // earlier bytes.
    std::memset(out, 0, outSize);
    if (!UsableSettings(settings) || (d > 0 && encoded == nullptr)) return 0;
    // In base-128 a byte with the high bit set continues its sub-identifier, so such a byte at the
    // end would leave the OID cut off.
    if (d > 0 && (encoded[d - 1] & 0x80) != 0) return 0;  // the last sub-identifier is unfinished
    const size_t length = WriteGetRequest(settings, kStatusOidSuffix, sizeof(kStatusOidSuffix), nullptr, 0, encoded,
                                          d, out, outSize);
    // Clears the partial packet that a failed write left behind.
    if (length == 0) std::memset(out, 0, outSize);
    return length;
}

size_t MakeSnmpCommandPacket(const uint8_t* command, size_t length, const SnmpCommandSettings& settings, uint8_t* out,
                             size_t outSize) {
    // The OID form can take more bytes than the raw command, since a byte of 0x80 or above needs
    // two.
    uint8_t encoded[2 * kCommandBufferSize];
    size_t encodedLength = 0;
    if (!printer_command::EncodeOidBytes(command, length, encoded, sizeof(encoded), &encodedLength)) return 0;
    return MakeSnmpPacket(encoded, encodedLength, settings, out, outSize);
}

bool BuildNetWkRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                         const SnmpCommandSettings& settings, uint8_t* out, size_t outSize, size_t* outLength) {
    // Settings are checked before the command is built; the MibD4 form leaves that check to
    // MakeSnmpPacket.
    if (!NetworkBufferUsable(out, outSize, outLength) || !UsableSettings(settings)) return false;
    uint8_t encoded[2 * kCommandBufferSize];
    size_t encodedLength = 0;
    if (!EncodedJobReset(jobValue, type, table, tableLength, encoded, sizeof(encoded), &encodedLength)) return false;
    // Sub-identifiers before the command: its length + 3, 8, 0, its length (raw bytes).
    const uint32_t rawLength = static_cast<uint32_t>(tableLength + 10);
    // With a 4-byte table rawLength is 14, so the sub-identifiers before the command are 17, 8, 0,
    // 14.
    const uint32_t head[] = {rawLength + 3, 8, 0, rawLength};
    const size_t length = WriteGetRequest(settings, kJobResetOidSuffix, sizeof(kJobResetOidSuffix), head,
                                          sizeof(head) / sizeof(head[0]), encoded, encodedLength, out, outSize);
    *outLength = length;
    return length != 0;
}

bool BuildNetWkRJcommandMibD4(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength,
                              const SnmpCommandSettings& settings, uint8_t* out, size_t outSize, size_t* outLength) {
    if (!NetworkBufferUsable(out, outSize, outLength)) return false;
    uint8_t encoded[2 * kCommandBufferSize];
    size_t encodedLength = 0;
    if (!EncodedJobReset(jobValue, type, table, tableLength, encoded, sizeof(encoded), &encodedLength)) return false;
    *outLength = MakeSnmpPacket(encoded, encodedLength, settings, out, outSize);
    return *outLength != 0;
}

}  // namespace zev::snmp_packet
