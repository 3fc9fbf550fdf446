#include "status/status_info.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <cstring>
#include <string_view>

#include "foundation/hex_digit.h"

namespace zev {

namespace {

constexpr std::string_view kBinaryHeader{"@BDC ST2\r\n", 10};
constexpr std::string_view kAsciiHeader{"@BDC ST\r\n", 9};
constexpr size_t kBinaryFieldStart = 12;  // header and the 16-bit length of the field area

bool StartsWith(const uint8_t* reply, size_t length, std::string_view header) {
    return length >= header.size() && std::memcmp(reply, header.data(), header.size()) == 0;
}

// ---- Binary form ---------------------------------------------------------------------------

// How a binary field type is decoded.
enum class FieldKind : uint8_t {
    Skip,      // unknown: skipped by its length byte
    Status,    // one byte into byStatus
    Error,     // one byte into byError
    Cancel,    // one byte, 0x81 = cancelled
    ByteList,  // n bytes into a byte array (and, for some, their count)
    Integer,   // big-endian integer of n bytes
    Ink,       // ink entries
    Job,       // sub-type, job ID, job data
    Paper,     // always 5 bytes: type, length, state and a 16-bit amount
    Data28,    // always 6 bytes: type, length and four data bytes
};

// Offsets into the record, so that the rules stay plain data.
using ByteOffset = uint16_t;
constexpr ByteOffset kNoCount = 0xFFFF;

struct FieldRule {
    uint8_t type;
    FieldKind kind;
    ByteOffset bytes;              // ByteList: destination
    uint8_t capacity;              // ByteList: destination size
    ByteOffset count;              // ByteList: where the stored count goes, or kNoCount
    uint32_t StatusBuff::*integer;  // Integer: destination
};

constexpr FieldRule Simple(uint8_t type, FieldKind kind) { return {type, kind, 0, 0, kNoCount, nullptr}; }
constexpr FieldRule Bytes(uint8_t type, size_t bytes, size_t capacity, size_t count = kNoCount) {
    return {type, FieldKind::ByteList, static_cast<ByteOffset>(bytes), static_cast<uint8_t>(capacity),
            static_cast<ByteOffset>(count), nullptr};
}
constexpr FieldRule Integer(uint8_t type, uint32_t StatusBuff::*integer) {
    return {type, FieldKind::Integer, 0, 0, kNoCount, integer};
}

constexpr FieldRule kFieldRules[] = {
    Simple(0x01, FieldKind::Status),
    Simple(0x02, FieldKind::Error),
    Bytes(0x04, offsetof(StatusBuff, byWarning), kMaxWarnings, offsetof(StatusBuff, byWarningCount)),
    Bytes(0x06, offsetof(StatusBuff, byData06), kData06Size),
    Bytes(0x0D, offsetof(StatusBuff, byMaint), kMaintSize, offsetof(StatusBuff, byMaintCount)),
    Integer(0x0E, &StatusBuff::dwData0E),
    Simple(0x0F, FieldKind::Ink),
    Simple(0x13, FieldKind::Cancel),
    Simple(0x19, FieldKind::Job),
    Simple(0x21, FieldKind::Paper),
    Integer(0x24, &StatusBuff::dwData24),
    Simple(0x28, FieldKind::Data28),
    Integer(0x29, &StatusBuff::dwData29),
    Integer(0x2A, &StatusBuff::dwData2A),
    Bytes(0x2C, offsetof(StatusBuff, byMediaSize), kMediaSize),
    Bytes(0x2D, offsetof(StatusBuff, byMediaType), kMediaSize),
};
// Every field type's rule, unknown types skipped: one look-up per field.
constexpr std::array<FieldRule, 256> kRuleByType = [] {
    std::array<FieldRule, 256> rules{};
    rules.fill(Simple(0, FieldKind::Skip));
    for (const FieldRule& rule : kFieldRules) rules[rule.type] = rule;
    return rules;
}();

uint8_t* At(StatusBuff& b, ByteOffset offset) { return reinterpret_cast<uint8_t*>(&b) + offset; }

constexpr size_t kPaperFieldSize = 5;
constexpr size_t kData28FieldSize = 6;
constexpr size_t kJobHeaderSize = 5;  // sub-type and the 4-byte job ID
constexpr uint8_t kLastJobSubType = 3;
constexpr uint8_t kCancelValue = 0x81;

constexpr std::array<bool, 256> kIsKnownInkCode = [] {
    std::array<bool, 256> known{};
    for (const uint8_t code : kKnownInkCodes) known[code] = true;
    return known;
}();

// Binary remaining-ink byte to the stored value: letters for the states, a level up to 100.
constexpr std::array<uint8_t, 256> kBinaryRemain = [] {
    std::array<uint8_t, 256> map{};
    for (size_t v = 0; v < map.size(); ++v) map[v] = static_cast<uint8_t>(v <= 100 ? v : 100);
    map['n'] = kRemainNotAvailable;
    map['r'] = kRemainRefill;
    map['w'] = kRemainRefill;
    map['i'] = kRemainCheck;
    return map;
}();

// Reads one ink entry field (type 0x0F) whose type byte is at pos. Entries run on while the last
// byte read lies before the field's last byte, so they may end past the length byte's end; every
// byte must still lie inside the reply. *next receives the position after the last byte read.
bool DecodeInkField(StatusBuff& out, const uint8_t* reply, size_t length, size_t pos, size_t* next) {
    const size_t dataLength = reply[pos + 1];
    if (dataLength == 0) {  // no element size: an empty field
        *next = pos + 2;
        return true;
    }
    if (length - pos < 3) return false;  // the element size byte lies past the reply
    const size_t fieldLast = pos + 1 + dataLength;
    size_t last = pos + 2;  // the element size byte
    const size_t entrySize = reply[last] == 4 ? 4 : 3;
    // Entries until the last byte read reaches the field's last byte; of those, only entries that
    // lie wholly inside the reply and within the ten places are read (an eleventh entry, or one
    // running past the reply, fails the reply before anything of it is stored or counted).
    const size_t wanted = fieldLast > last ? (fieldLast - last + entrySize - 1) / entrySize : 0;
    const size_t fitting = (length - last - 1) / entrySize;  // last lies inside the reply
    const size_t entries = std::min({wanted, fitting, kMaxInks});
    size_t j = 0;
    for (; j < entries; ++j, last += entrySize) {
        const uint8_t code = reply[last + 1];
        const uint8_t colour = reply[last + 2];
        uint8_t storedCode = code;
        if (!kIsKnownInkCode[code]) {
            // Unknown code: take the known code whose colour matches, searching from this
            // position (0 past the table's end) and wrapping around once.
            const size_t start = j < kKnownInkCount ? j : 0;
            size_t k = 0;
            for (; k < kKnownInkCount; ++k) {
                if (kKnownInkColours[(start + k) % kKnownInkCount] == colour) break;
            }
            if (k == kKnownInkCount) break;
            storedCode = kKnownInkCodes[(start + k) % kKnownInkCount];
        }
        out.wInkCode[j] = storedCode;
        out.wInkColor[j] = colour;
        out.byInkRemain[j] = kBinaryRemain[reply[last + 3]];
        if (entrySize == 4) out.byInkExtra[j] = reply[last + 4];
    }
    // The counts name the positions filled; a second ink field refills them from position 0.
    const uint8_t filled = static_cast<uint8_t>(j);
    out.byInkCount = std::max(out.byInkCount, filled);
    out.byInkCodeCount = std::max(out.byInkCodeCount, filled);
    if (j < wanted) return false;
    *next = last + 1;
    return true;
}

// ---- ASCII form ----------------------------------------------------------------------------

constexpr uint8_t kAsciiEnd = 0x0C;
constexpr uint8_t kAsciiEndAlt = 0xFF;

// Hexadecimal digit values of every byte, looked up per character of a reply.
constexpr std::array<int8_t, 256> kHexDigit = [] {
    std::array<int8_t, 256> digit{};
    for (size_t c = 0; c < digit.size(); ++c) digit[c] = static_cast<int8_t>(HexDigitValue(static_cast<char32_t>(c)));
    return digit;
}();

int HexDigit(uint8_t c) { return kHexDigit[c]; }

// Reads an ASCII reply from a position, never past its end.
class AsciiReader {
public:
    AsciiReader(const uint8_t* reply, size_t length, size_t pos) : m_reply(reply), m_length(length), m_pos(pos) {}

    size_t Pos() const { return m_pos; }

    // Two hexadecimal digits; false when missing or not hexadecimal.
    bool HexPair(uint8_t* value) {
        if (m_length - m_pos < 2) return false;
        const int hi = HexDigit(m_reply[m_pos]);
        const int lo = HexDigit(m_reply[m_pos + 1]);
        if (hi < 0 || lo < 0) return false;
        *value = static_cast<uint8_t>(hi << 4 | lo);
        m_pos += 2;
        return true;
    }

    // Any two characters.
    bool Pair(uint8_t* first, uint8_t* second) {
        if (m_length - m_pos < 2) return false;
        *first = m_reply[m_pos];
        *second = m_reply[m_pos + 1];
        m_pos += 2;
        return true;
    }

    // True (and moves past it) when the next byte is c.
    bool Take(uint8_t c) {
        if (m_pos < m_length && m_reply[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // True when the next byte is c; false also at the end.
    bool At(uint8_t c) const { return m_pos < m_length && m_reply[m_pos] == c; }
    bool AtEnd() const { return m_pos >= m_length; }

private:
    const uint8_t* m_reply;
    size_t m_length;
    size_t m_pos;
};

uint8_t MapAsciiRemain(uint8_t a, uint8_t b) {
    struct Word {
        char first, second;
        uint8_t value;
    };
    static constexpr Word kWords[] = {
        {'N', 'A', kRemainNotAvailable}, {'R', 'E', kRemainRefill}, {'W', 'E', kRemainRefill}, {'C', 'I', kRemainCheck}};
    // No word is two hexadecimal digits, so a level is tried first.
    const int hi = HexDigit(a);
    const int lo = HexDigit(b);
    if (hi >= 0 && lo >= 0) return std::min<uint8_t>(static_cast<uint8_t>(hi << 4 | lo), 100);
    for (const Word& w : kWords) {
        if (a == w.first && b == w.second) return w.value;
    }
    return 100;
}

// Tag decoders: each reads the value after its tag up to and including the closing ';'.
bool DecodeOne(AsciiReader& r, uint8_t* dst) {
    uint8_t v = 0;
    if (!r.HexPair(&v) || !r.Take(';')) return false;
    *dst = v;
    return true;
}

bool DecodeSt(StatusBuff& out, AsciiReader& r) { return DecodeOne(r, &out.byStatus); }
bool DecodeEr(StatusBuff& out, AsciiReader& r) { return DecodeOne(r, &out.byError); }
bool DecodeRc(StatusBuff& out, AsciiReader& r) { return DecodeOne(r, &out.byRC); }

bool DecodeCa(StatusBuff& out, AsciiReader& r) {
    uint8_t v = 0;
    if (!DecodeOne(r, &v)) return false;
    out.dwCancel = v == kCancelValue ? 1 : 0;
    return true;
}

bool DecodeIq(StatusBuff& out, AsciiReader& r) {
    size_t n = 0;
    while (!r.Take(';')) {
        uint8_t a = 0, b = 0;
        if (n >= kMaxInks || !r.Pair(&a, &b)) return false;
        out.byInkRemain[n] = MapAsciiRemain(a, b);
        out.byInkCount = static_cast<uint8_t>(++n);
    }
    return true;
}

bool DecodeWr(StatusBuff& out, AsciiReader& r) {
    size_t n = 0;
    while (!r.Take(';')) {
        uint8_t v = 0;
        if (n >= kMaxWarnings || !r.HexPair(&v)) return false;
        out.byWarning[n] = v;
        out.byWarningCount = static_cast<uint8_t>(++n);
        r.Take(',');
    }
    return true;
}

// "INK:" values fill the ink codes and then the colour codes, as one list of 20 values.
bool DecodeInk(StatusBuff& out, AsciiReader& r) {
    size_t n = 0;
    while (!r.Take(';')) {
        uint8_t hi = 0, lo = 0;
        if (n >= 2 * kMaxInks || !r.HexPair(&hi) || !r.HexPair(&lo)) return false;
        const uint16_t value = static_cast<uint16_t>(hi << 8 | lo);
        if (n < kMaxInks) {
            out.wInkCode[n] = value;
        } else {
            out.wInkColor[n - kMaxInks] = value;
        }
        out.byInkCodeCount = static_cast<uint8_t>(++n);
        r.Take(',');
    }
    return true;
}

struct AsciiTag {
    std::string_view tag;
    bool (*decode)(StatusBuff&, AsciiReader&);
    bool isStatus;
};

// Tried in this order at each position.
constexpr AsciiTag kAsciiTags[] = {
    {"ST:", DecodeSt, true},  {"ER:", DecodeEr, false},  {"IQ:", DecodeIq, false}, {"WR:", DecodeWr, false},
    {"RC:", DecodeRc, false}, {"INK:", DecodeInk, false}, {"CA:", DecodeCa, false},
};

// Bytes that start some tag: other bytes are passed over without trying the tags.
constexpr std::array<bool, 256> kTagStart = [] {
    std::array<bool, 256> start{};
    for (const AsciiTag& t : kAsciiTags) start[static_cast<uint8_t>(t.tag[0])] = true;
    return start;
}();

// The tag at a position, or null. Tags are a few bytes: compared in place, no library call.
const AsciiTag* TagAt(const uint8_t* reply, size_t length, size_t pos) {
    if (!kTagStart[reply[pos]]) return nullptr;
    for (const AsciiTag& t : kAsciiTags) {
        if (length - pos < t.tag.size()) continue;
        size_t i = 0;
        while (i < t.tag.size() && reply[pos + i] == static_cast<uint8_t>(t.tag[i])) ++i;
        if (i == t.tag.size()) return &t;
    }
    return nullptr;
}

}  // namespace

void CStatusInfo::InitStatusBuff(StatusBuff& out) {
    std::memset(&out, 0, sizeof out);
    out.byStatus = 0xFF;
    out.byError = 0xFF;
    out.sReserved4 = -1;
    out.byRC = 0xFF;
    out.byData28 = 8;
    out.dwData24 = 0xFFFFFFFF;
    out.dwData0E = 0xFFFFFFFF;
    std::memset(out.byExtra, 0xFF, sizeof out.byExtra);
    std::memset(out.byInkExtra, 0xFF, sizeof out.byInkExtra);
    std::memset(out.byMaint, 0xFF, kMaintInitialFF);
    out.dwData29 = 0xFFFFFFFF;
    out.dwData2A = 0xFFFFFFFF;
}

uint8_t CStatusInfo::MapBinaryRemain(uint8_t remain) { return kBinaryRemain[remain]; }

int CStatusInfo::ConvertStatusInfo(StatusBuff* out, const uint8_t* reply, size_t length) {
    if (out == nullptr) return 0;
    InitStatusBuff(*out);
    if (reply == nullptr) return 0;
    if (StartsWith(reply, length, kBinaryHeader)) return ConvertBinaryStatus(out, reply, length);
    if (StartsWith(reply, length, kAsciiHeader)) return ConvertAsciiStatus(out, reply, length);
    return 0;
}

int CStatusInfo::ConvertBinaryStatus(StatusBuff* out, const uint8_t* reply, size_t length) {
    if (out == nullptr || reply == nullptr || length < kBinaryFieldStart) return 0;
    const size_t areaLength = static_cast<size_t>(reply[10]) | static_cast<size_t>(reply[11]) << 8;
    if (areaLength == 0) return 0;
    StatusBuff& b = *out;
    bool statusSeen = false;
    size_t pos = kBinaryFieldStart;
    for (;;) {
        // The type and length bytes must be inside the reply; so must the data.
        if (length - pos < 2) return 0;
        const uint8_t type = reply[pos];
        const size_t n = reply[pos + 1];
        const uint8_t* data = reply + pos + 2;
        const size_t available = length - pos - 2;  // bytes after the length byte
        const FieldRule& rule = kRuleByType[type];
        size_t next = pos + 2 + n;
        if (rule.kind != FieldKind::Ink && rule.kind != FieldKind::Paper && rule.kind != FieldKind::Data28 &&
            n > available) {
            return 0;
        }
        switch (rule.kind) {
            case FieldKind::Skip: break;
            case FieldKind::Status:
            case FieldKind::Error:
            case FieldKind::Cancel:
                if (n != 1) return 0;
                if (rule.kind == FieldKind::Status) {
                    b.byStatus = data[0];
                    statusSeen = true;
                } else if (rule.kind == FieldKind::Error) {
                    b.byError = data[0];
                } else {
                    b.dwCancel = data[0] == kCancelValue ? 1 : 0;
                }
                break;
            case FieldKind::ByteList: {
                // A list longer than its place keeps its first bytes.
                const size_t kept = std::min<size_t>(n, rule.capacity);
                std::memcpy(At(b, rule.bytes), data, kept);
                if (rule.count != kNoCount) *At(b, rule.count) = static_cast<uint8_t>(kept);
                break;
            }
            case FieldKind::Integer: {
                // Big-endian; a field wider than four bytes keeps its first four.
                uint32_t value = 0;
                for (size_t i = 0; i < std::min<size_t>(n, 4); ++i) value = value << 8 | data[i];
                b.*rule.integer = value;
                break;
            }
            case FieldKind::Ink:
                if (!DecodeInkField(b, reply, length, pos, &next)) return 0;
                break;
            case FieldKind::Job:
                if (n == 0 || data[0] > kLastJobSubType) break;  // other sub-types are skipped
                if (n < kJobHeaderSize) return 0;                // too short to hold the job ID
                b.dwJobID = static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                            static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24;
                std::memcpy(b.byJobData, data + kJobHeaderSize, std::min(n - kJobHeaderSize, sizeof b.byJobData));
                break;
            case FieldKind::Paper:
                if (length - pos < kPaperFieldSize) return 0;
                b.bPaperRemain = 1;
                std::memcpy(b.byPaperRemain, data, sizeof b.byPaperRemain);
                next = pos + kPaperFieldSize;
                break;
            case FieldKind::Data28:
                if (length - pos < kData28FieldSize) return 0;
                b.byData28 = data[0];
                next = pos + kData28FieldSize;
                break;
        }
        pos = next;
        // Bytes beyond the stated field area are not read.
        if (pos - kBinaryFieldStart >= areaLength) return statusSeen ? 1 : 0;
    }
}

int CStatusInfo::ConvertAsciiStatus(StatusBuff* out, const uint8_t* reply, size_t length) {
    if (out == nullptr || reply == nullptr || length < kAsciiHeader.size()) return 0;
    bool statusSeen = false;
    size_t pos = kAsciiHeader.size();
    for (;;) {
        if (pos >= length) return 0;  // no end byte
        if (reply[pos] == kAsciiEnd || reply[pos] == kAsciiEndAlt) return statusSeen ? 1 : 0;
        const AsciiTag* found = TagAt(reply, length, pos);
        if (found == nullptr) {
            ++pos;
            continue;
        }
        AsciiReader r(reply, length, pos + found->tag.size());
        if (!found->decode(*out, r)) return 0;
        statusSeen = statusSeen || found->isStatus;
        pos = r.Pos();
    }
}

}  // namespace zev
