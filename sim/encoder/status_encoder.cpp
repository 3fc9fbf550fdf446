/*
 * Turns PrinterFields into the two reply forms. For the binary form, each present field is
 * appended through BinaryWriter into a field area, which is then placed after the header and a
 * 16-bit little-endian length. For the ASCII form, tags with hexadecimal bytes are built up and
 * the 0x0C end byte is added. AsciiInkRemain supplies the remaining-ink codes used in the ASCII
 * "IQ:" list.
 */
#include "status_encoder.h"

#include <algorithm>
#include <cstring>

namespace zev {

namespace {

constexpr size_t kMaxFieldData = 255;  // the length byte's limit
constexpr uint8_t kCancelValue = 0x81;
constexpr uint8_t kAsciiEnd = 0x0C;

// Appends to a vector owned by the caller, which must outlive the writer.
class BinaryWriter {
public:
    explicit BinaryWriter(std::vector<uint8_t>& out) : m_out(out) {}

    // type, length byte, data (cut to 255 bytes)
    void Field(uint8_t type, const uint8_t* data, size_t size) {
        // For example, 300 data bytes give a length byte of 255, and the last 45 bytes are
        // dropped.
        size = std::min(size, kMaxFieldData);
        m_out.push_back(type);
        m_out.push_back(static_cast<uint8_t>(size));
        m_out.insert(m_out.end(), data, data + size);
    }
    void Field(uint8_t type, const std::vector<uint8_t>& data) { Field(type, data.data(), data.size()); }
    void Byte(uint8_t type, uint8_t value) { Field(type, &value, 1); }
    void BigEndian32(uint8_t type, uint32_t value) {
        // For example, 0x01020304 is sent as 01 02 03 04.
        const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                  static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        Field(type, bytes, sizeof bytes);
    }

private:
    std::vector<uint8_t>& m_out;
};

void AppendHex(std::string& text, uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}

// tag, one byte as two hexadecimal digits, ';'
void AppendOne(std::string& text, const char* tag, uint8_t value) {
    text += tag;
    AppendHex(text, value);
    text += ';';
}

}  // namespace

std::string AsciiInkRemain(uint8_t remain) {
    switch (remain) {
        case kInkRemainNa: return "NA";
        case kInkRemainRe: return "RE";
        case kInkRemainWe: return "WE";
        case kInkRemainCi: return "CI";
        // Any other value, including a percentage, is shown as hexadecimal, so 42 gives "2A".
        default: {
            std::string text;
            AppendHex(text, remain);
            return text;
        }
    }
}

std::vector<uint8_t> EncodeBinaryStatus(const PrinterFields& f) {
    std::vector<uint8_t> fields;
    BinaryWriter w(fields);
    w.Byte(0x01, f.status);
    if (f.error) w.Byte(0x02, *f.error);
    if (!f.warnings.empty()) w.Field(0x04, f.warnings);
    if (!f.data06.empty()) w.Field(0x06, f.data06);
    if (!f.maintenance.empty()) w.Field(0x0D, f.maintenance);
    if (f.data0E) w.BigEndian32(0x0E, *f.data0E);
    if (!f.inks.empty()) {
        const bool withExtra = std::any_of(f.inks.begin(), f.inks.end(), [](const InkReport& i) { return i.extra; });
        const uint8_t entrySize = withExtra ? 4 : 3;
        // The first data byte states the entry size, so a decoder knows whether entries have three
        // or four bytes.
        std::vector<uint8_t> data{entrySize};
        for (const InkReport& ink : f.inks) {
            // Only whole entries are added. With 3-byte entries at most 84 fit (1 + 84*3 = 253),
            // and with 4-byte entries at most 63, so Field never has to cut this field.
            if (data.size() + entrySize > kMaxFieldData) break;
            data.insert(data.end(), {ink.code, ink.colour, ink.remain});
            // Inks without an extra byte are padded with 0xFF once any ink needs the 4-byte form.
            if (withExtra) data.push_back(ink.extra.value_or(0xFF));
        }
        w.Field(0x0F, data);
    }
    if (f.cancel) w.Byte(0x13, *f.cancel ? kCancelValue : 0x00);
    if (f.job) {
        // The job ID goes little-endian, so 0x12345678 is sent as 78 56 34 12. Job data that is
        // long enough is cut by Field to 255 bytes in total.
        std::vector<uint8_t> data{f.job->subType,
                                  static_cast<uint8_t>(f.job->jobId),
                                  static_cast<uint8_t>(f.job->jobId >> 8),
                                  static_cast<uint8_t>(f.job->jobId >> 16),
                                  static_cast<uint8_t>(f.job->jobId >> 24)};
        data.insert(data.end(), f.job->data.begin(), f.job->data.end());
        w.Field(0x19, data);
    }
    if (f.paper) {
        const uint8_t data[3] = {f.paper->state, static_cast<uint8_t>(f.paper->amount >> 8),
                                 static_cast<uint8_t>(f.paper->amount)};
        w.Field(0x21, data, sizeof data);
    }
    if (f.data24) w.BigEndian32(0x24, *f.data24);
    if (f.data28) {
        // Only the first of the four bytes carries a value; the other three are always zero.
        const uint8_t data[4] = {*f.data28, 0, 0, 0};
        w.Field(0x28, data, sizeof data);
    }
    if (f.data29) w.BigEndian32(0x29, *f.data29);
    if (f.data2A) w.BigEndian32(0x2A, *f.data2A);
    if (!f.mediaSize.empty()) w.Field(0x2C, f.mediaSize);
    if (!f.mediaType.empty()) w.Field(0x2D, f.mediaType);
    // Extra fields follow the fixed ones in their own order, even when their type repeats a field
    // already written.
    for (const RawField& raw : f.extraFields) w.Field(raw.type, raw.data);

    static constexpr char kHeader[] = "@BDC ST2\r\n";
    // sizeof counts the terminating null, so one byte is taken off to leave it out of the reply.
    std::vector<uint8_t> reply(kHeader, kHeader + sizeof kHeader - 1);
    // The 16-bit length cannot say more than 65535; a longer field area is not sent whole.
    const size_t areaLength = std::min<size_t>(fields.size(), 0xFFFF);
    // Low byte first, so an area of 300 bytes is sent as 2C 01.
    reply.push_back(static_cast<uint8_t>(areaLength));
    reply.push_back(static_cast<uint8_t>(areaLength >> 8));
    reply.insert(reply.end(), fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(areaLength));
    return reply;
}

std::vector<uint8_t> EncodeAsciiStatus(const PrinterFields& f) {
    std::string text = "@BDC ST\r\n";
    AppendOne(text, "ST:", f.status);
    if (f.error) AppendOne(text, "ER:", *f.error);
    if (f.rc) AppendOne(text, "RC:", *f.rc);
    if (f.cancel) AppendOne(text, "CA:", *f.cancel ? kCancelValue : 0x00);
    if (!f.inks.empty()) {
        text += "IQ:";
        // The remaining values are joined without separators, so 50 followed by 'n' gives
        // "IQ:32NA;".
        for (const InkReport& ink : f.inks) text += AsciiInkRemain(ink.remain);
        text += ';';
    }
    if (!f.warnings.empty()) {
        text += "WR:";
        for (size_t i = 0; i < f.warnings.size(); ++i) {
            if (i != 0) text += ',';
            // For example, the warnings {0x01, 0x1A} give "WR:01,1A;".
            AppendHex(text, f.warnings[i]);
        }
        text += ';';
    }
    if (!f.asciiInkWords.empty()) {
        text += "INK:";
        for (size_t i = 0; i < f.asciiInkWords.size(); ++i) {
            if (i != 0) text += ',';
            // The high byte is written first, so 0x1234 gives "1234".
            AppendHex(text, static_cast<uint8_t>(f.asciiInkWords[i] >> 8));
            AppendHex(text, static_cast<uint8_t>(f.asciiInkWords[i]));
        }
        text += ';';
    }
    std::vector<uint8_t> reply(text.begin(), text.end());
    reply.push_back(kAsciiEnd);
    return reply;
}

}  // namespace zev
