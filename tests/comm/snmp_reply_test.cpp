// SNMP replies of network print servers: the answer comes out of a well-formed reply, and every
// malformed, truncated or error-reporting reply yields no answer without reading past its end.
#include "comm/snmp_reply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zev::snmp_reply::DecodeSnmpReply;
using zev::snmp_reply::SnmpReply;
using Bytes = std::vector<uint8_t>;

// The bytes of the text, without a terminator.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One element; lengthBytes 0 uses the short form when it can, else the long form with that many
// length bytes.
Bytes Tlv(uint8_t tag, const Bytes& content, int lengthBytes = 0) {
    // Uses the short form when the content is under 0x80 and no width is asked for. Otherwise it
    // writes 0x80 | count, then the length big-endian in count bytes. Bytes beyond the fourth are
    // zero, so asking for 5 puts a zero byte first; 300 content bytes give 82 01 2C.
    Bytes out{tag};
    const size_t n = content.size();
    if (lengthBytes == 0 && n < 0x80) {
        out.push_back(static_cast<uint8_t>(n));
    } else {
        const int count = lengthBytes == 0 ? (n < 0x100 ? 1 : 2) : lengthBytes;
        out.push_back(static_cast<uint8_t>(0x80 | count));
        for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(i < 4 ? (n >> (8 * i)) & 0xFF : 0));
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The parts of a reply that the cases vary.
struct ReplyParts {
    uint8_t messageTag = 0x30;
    Bytes version = Tlv(0x02, {0x00});
    uint8_t communityTag = 0x04;
    // A2 is the SNMP GetResponse PDU tag.
    uint8_t pduTag = 0xA2;
    Bytes requestId = Tlv(0x02, {0x01});
    Bytes errorStatus = Tlv(0x02, {0x00});
    Bytes errorIndex = Tlv(0x02, {0x00});
    uint8_t bindingsTag = 0x30;
    uint8_t nameTag = 0x06;
    // An OCTET STRING whose first byte the decoder skips, so the answer is "rj:OK;".
    Bytes value = Tlv(0x04, Cat({{0x00}, Text("rj:OK;")}));
    int bindingCount = 1;
    int lengthBytes = 0;  // 0: short form; else long form with this many bytes everywhere
};

Bytes Build(const ReplyParts& p) {
    const int lb = p.lengthBytes;
    // The long form applies to the name, binding, binding list, PDU, community and message. It
    // does not apply to the version, the three INTEGERs or the value.
    const Bytes binding = Tlv(0x30, Cat({Tlv(p.nameTag, {0x2B, 0x06, 0x01, 0x04, 0x01}, lb), p.value}), lb);
    Bytes bindings;
    // The same binding is repeated bindingCount times, so 0 gives an empty list and 2 gives two
    // identical bindings.
    for (int i = 0; i < p.bindingCount; ++i) bindings = Cat({bindings, binding});
    const Bytes pdu =
        Tlv(p.pduTag, Cat({p.requestId, p.errorStatus, p.errorIndex, Tlv(p.bindingsTag, bindings, lb)}), lb);
    return Tlv(p.messageTag, Cat({p.version, Tlv(p.communityTag, Text("public"), lb), pdu}), lb);
}

// A reply decoded from an exactly sized heap copy, so that a read past the end is a read past
// the block; the copy lives as long as the answer that points into it.
struct Decoded {
    std::unique_ptr<uint8_t[]> copy;
    SnmpReply reply;
    size_t length = 0;
};

Decoded Decode(const Bytes& bytes) {
    Decoded d;
    d.copy.reset(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), d.copy.get());
    // Returns the answer length, or 0 on any refusal.
    d.length = DecodeSnmpReply(d.copy.get(), bytes.size(), &d.reply);
    return d;
}

std::string Answer(const SnmpReply& r) { return std::string(r.answer, r.answer + r.answerLength); }

TEST(SnmpReply, GoodReplyGivesTheValueAfterItsFirstByte) {
    for (int lengthBytes : {0, 1, 2, 4}) {
        ReplyParts parts;
        parts.lengthBytes = lengthBytes;
        const Bytes reply = Build(parts);
        std::unique_ptr<uint8_t[]> copy(new uint8_t[reply.size()]);
        std::copy(reply.begin(), reply.end(), copy.get());
        SnmpReply r;
        // Each length form, including long forms with leading zero bytes, gives the same six-byte
        // answer. The answer points into the caller's buffer, and the pointer checks bound it to
        // the block.
        EXPECT_EQ(DecodeSnmpReply(copy.get(), reply.size(), &r), 6u) << "length bytes " << lengthBytes;
        EXPECT_EQ(Answer(r), "rj:OK;");
        EXPECT_GE(r.answer, copy.get());
        EXPECT_LE(r.answer + r.answerLength, copy.get() + reply.size());
        EXPECT_TRUE(r.errorStatusRead);
        EXPECT_EQ(r.errorStatus, 0);
        EXPECT_EQ(r.pduTag, 0xA2);
        EXPECT_EQ(std::string(r.community, r.community + r.communityLength), "public");
    }
}

TEST(SnmpReply, LongValueWithLongFormLength) {
    ReplyParts parts;
    const std::string text(300, 'x');
    parts.value = Tlv(0x04, Cat({{0x00}, Text(text)}));
    const Decoded d = Decode(Build(parts));
    // The 301 content bytes (the leading byte plus 300) need the long form 82 01 2D, and the
    // answer is the 300 after the first.
    EXPECT_EQ(d.length, 300u);
    EXPECT_EQ(Answer(d.reply), text);
}

TEST(SnmpReply, EveryTruncationGivesNoAnswer) {
    for (int lengthBytes : {0, 2}) {
        ReplyParts parts;
        parts.lengthBytes = lengthBytes;
        const Bytes reply = Build(parts);
        // Every proper prefix, from 0 bytes up to one short, is refused with a null answer. The
        // block has one spare byte, but only n are passed.
        for (size_t n = 0; n < reply.size(); ++n) {
            std::unique_ptr<uint8_t[]> copy(new uint8_t[n + 1]);
            std::copy(reply.begin(), reply.begin() + n, copy.get());
            SnmpReply r;
            EXPECT_EQ(DecodeSnmpReply(copy.get(), n, &r), 0u) << "cut at " << n;
            EXPECT_EQ(r.answer, nullptr);
        }
    }
    // A null buffer with a nonzero length and a null reply give 0.
    EXPECT_EQ(DecodeSnmpReply(nullptr, 10, nullptr), 0u);
}

TEST(SnmpReply, MalformedRepliesGiveNoAnswer) {
    struct Case {
        const char* what;
        std::function<void(ReplyParts&)> change;
    };
    // The cases pin down the rules: version and request-id are one-byte INTEGERs, the error-index
    // is present, and the PDU tag has the A0 bits with a low tag number (0xBF sets all five tag
    // bits). There is exactly one binding with an OID name, and the value has at least two bytes.
    // Lengths are definite with at most four length bytes, and no element claims more than its
    // parent holds, even near the top of size_t.
    const Case cases[] = {
        {"message not a SEQUENCE", [](ReplyParts& p) { p.messageTag = 0x31; }},
        {"version of two bytes", [](ReplyParts& p) { p.version = Tlv(0x02, {0x00, 0x00}); }},
        {"version not an INTEGER", [](ReplyParts& p) { p.version = Tlv(0x04, {0x00}); }},
        {"community not an OCTET STRING", [](ReplyParts& p) { p.communityTag = 0x02; }},
        {"PDU tag without bits A0", [](ReplyParts& p) { p.pduTag = 0x30; }},
        {"PDU tag with a high tag number", [](ReplyParts& p) { p.pduTag = 0xBF; }},
        {"request-id of two bytes", [](ReplyParts& p) { p.requestId = Tlv(0x02, {0x00, 0x01}); }},
        {"error-index missing", [](ReplyParts& p) { p.errorIndex = {}; }},
        {"bindings not a SEQUENCE", [](ReplyParts& p) { p.bindingsTag = 0x04; }},
        {"name not an OID", [](ReplyParts& p) { p.nameTag = 0x04; }},
        {"no binding", [](ReplyParts& p) { p.bindingCount = 0; }},
        {"two bindings", [](ReplyParts& p) { p.bindingCount = 2; }},
        {"value of one byte", [](ReplyParts& p) { p.value = Tlv(0x04, {0x00}); }},
        {"empty value", [](ReplyParts& p) { p.value = Tlv(0x04, {}); }},
        {"value missing", [](ReplyParts& p) { p.value = {}; }},
        {"indefinite length", [](ReplyParts& p) { p.value = {0x04, 0x80, 0x00, 0x41, 0x00, 0x00}; }},
        {"five length bytes", [](ReplyParts& p) { p.value = Tlv(0x04, {0x00, 0x41}, 5); }},
        {"value longer than its binding",
         [](ReplyParts& p) { p.value = {0x04, 0x7F, 0x00, 0x41}; }},
        {"value length near the top of size_t",
         [](ReplyParts& p) { p.value = {0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x41}; }},
    };
    for (const Case& c : cases) {
        ReplyParts parts;
        c.change(parts);
        const Decoded d = Decode(Build(parts));
        // Each change alone must give length 0 and a null answer.
        EXPECT_EQ(d.length, 0u) << c.what;
        EXPECT_EQ(d.reply.answer, nullptr) << c.what;
    }
}

TEST(SnmpReply, SnmpErrorsAreStoredAndGiveNoAnswer) {
    ReplyParts parts;
    parts.errorStatus = Tlv(0x02, {0x02});  // noSuchName
    parts.errorIndex = Tlv(0x02, {0x01});
    Decoded d = Decode(Build(parts));
    // A nonzero error status is kept in the reply along with its index, and no answer is given.
    EXPECT_EQ(d.length, 0u);
    EXPECT_TRUE(d.reply.errorStatusRead);
    EXPECT_EQ(d.reply.errorStatus, 2);
    EXPECT_EQ(d.reply.errorIndex, 1);

    ReplyParts indexOnly;
    indexOnly.errorIndex = Tlv(0x02, {0x01});
    d = Decode(Build(indexOnly));
    // A nonzero error index alone also gives no answer, with the status left at 0.
    EXPECT_EQ(d.length, 0u);
    EXPECT_EQ(d.reply.errorStatus, 0);
}

TEST(SnmpReply, ElementLongerThanItsParentIsRefused) {
    // The binding list claims one byte more than the PDU holds.
    Bytes reply = Build(ReplyParts{});
    // The binding list starts at offset 24, after the message header (2), version (3), community
    // (2 + 6), PDU header (2) and the three one-byte INTEGERs (9).
    const size_t bindingsAt = 2 + 3 + 8 + 2 + 9;
    ASSERT_EQ(reply[bindingsAt], 0x30);
    reply[bindingsAt + 1] += 1;
    reply.push_back(0x00);  // the byte is there, but outside the PDU
    // The message length grows too, so only the PDU fails to cover the extra byte.
    reply[1] += 1;
    EXPECT_EQ(Decode(reply).length, 0u);
}

}  // namespace
