/*
 * Decodes an SNMP reply by walking its BER elements with Reader, one nested range at a time: the
 * message sequence, then version and community, then the PDU's request-id, error fields and
 * binding list, then the single binding's name and value. Each Reader sees only the content of its
 * parent element, so a length that runs past its parent fails the decode.
 */
#include "comm/snmp_reply.h"

namespace zev::snmp_reply {

namespace {

constexpr uint8_t kTagInteger = 0x02;
constexpr uint8_t kTagOctetString = 0x04;
constexpr uint8_t kTagOid = 0x06;
constexpr uint8_t kTagSequence = 0x30;
constexpr uint8_t kPduBits = 0xA0;
constexpr uint8_t kHighTagNumber = 0x1F;
constexpr size_t kMaxLengthBytes = 4;

struct Element {
    uint8_t tag = 0;
    const uint8_t* content = nullptr;
    size_t length = 0;
};

// Reads elements one after another from a range of bytes.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit Reader(const Element& e) : m_data(e.content), m_size(e.length) {}

    bool AtEnd() const { return m_pos == m_size; }

    // The next element; false when its header or its content does not fit the range.
    bool Next(Element* e) {
        // Tag and first length byte must both be present; the subtraction keeps the check free of
        // overflow because m_pos never passes m_size.
        if (m_size - m_pos < 2) return false;
        const uint8_t tag = m_data[m_pos];
        if ((tag & kHighTagNumber) == kHighTagNumber) return false;  // multi-byte tags are never used here
        const uint8_t first = m_data[m_pos + 1];
        size_t pos = m_pos + 2;
        size_t length = first;
        if (first & 0x80) {
            const size_t count = first & 0x7F;
            // Count 0 is the indefinite form. At most four length bytes are taken, so 82 01 00
            // gives a length of 256 after three header bytes.
            if (count == 0 || count > kMaxLengthBytes) return false;  // indefinite or oversized
            if (m_size - pos < count) return false;
            length = 0;
            for (size_t i = 0; i < count; ++i) length = (length << 8) | m_data[pos + i];
            pos += count;
        }
        // Compared with the space left after the header, so pos + length cannot wrap and m_pos
        // stays within m_size.
        if (length > m_size - pos) return false;
        e->tag = tag;
        e->content = m_data + pos;
        e->length = length;
        m_pos = pos + length;
        return true;
    }

    bool Next(Element* e, uint8_t tag) { return Next(e) && e->tag == tag; }

    // An INTEGER of exactly one byte.
    bool SmallInteger(uint8_t* value) {
        Element e;
        if (!Next(&e, kTagInteger) || e.length != 1) return false;
        *value = e.content[0];
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace

size_t DecodeSnmpReply(const uint8_t* data, size_t size, SnmpReply* out) {
    SnmpReply scratch;
    // Decoding always fills a reply, a local one when out is null, so no later step needs a null
    // check.
    SnmpReply& r = out != nullptr ? *out : scratch;
    r = SnmpReply{};
    if (data == nullptr) return 0;

    Reader top(data, size);
    Element message;
    if (!top.Next(&message, kTagSequence)) return 0;

    Reader fields(message);
    uint8_t version = 0;
    if (!fields.SmallInteger(&version)) return 0;
    Element community;
    if (!fields.Next(&community, kTagOctetString)) return 0;
    r.community = community.content;
    r.communityLength = community.length;
    Element pdu;
    // Any tag with both 0xA0 bits set counts as a PDU, so A2 passes as well as A0.
    if (!fields.Next(&pdu) || (pdu.tag & kPduBits) != kPduBits) return 0;
    r.pduTag = pdu.tag;

    Reader pduFields(pdu);
    uint8_t requestId = 0;
    if (!pduFields.SmallInteger(&requestId)) return 0;
    if (!pduFields.SmallInteger(&r.errorStatus)) return 0;
    // Set before the error check so a caller can tell an SNMP error from malformed bytes.
    r.errorStatusRead = true;
    if (!pduFields.SmallInteger(&r.errorIndex)) return 0;
    Element bindings;
    if (!pduFields.Next(&bindings, kTagSequence)) return 0;
    // Error fields are judged only after the binding list header has been read.
    if (r.errorStatus != 0 || r.errorIndex != 0) return 0;

    Reader bindingList(bindings);
    Element binding;
    if (!bindingList.Next(&binding, kTagSequence) || !bindingList.AtEnd()) return 0;  // exactly one binding

    Reader bindingFields(binding);
    Element name;
    Element value;
    if (!bindingFields.Next(&name, kTagOid) || !bindingFields.Next(&value)) return 0;
    // The value's tag is not checked, and its first byte is skipped: a 5-byte value gives an
    // answer of 4 bytes starting at content + 1.
    if (value.length <= 1) return 0;

    r.answer = value.content + 1;
    r.answerLength = value.length - 1;
    return r.answerLength;
}

}  // namespace zev::snmp_reply
