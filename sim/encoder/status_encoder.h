// Builds printer status replies from printer fields: the binary "@BDC ST2\r\n" form and the
// ASCII "@BDC ST\r\n" form that CStatusInfo decodes. Used by the printer simulator and by tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zev {

// Remaining-ink bytes as a printer sends them in a binary ink entry besides a percentage
// 0..100. The ASCII form carries them as "NA", "RE", "WE" and "CI"; decoding turns them into
// 255 ('n'), 254 ('r', 'w') and 253 ('i').
constexpr uint8_t kInkRemainNa = 'n';
constexpr uint8_t kInkRemainRe = 'r';
constexpr uint8_t kInkRemainWe = 'w';
constexpr uint8_t kInkRemainCi = 'i';

// The two characters that stand for a remaining value in an ASCII "IQ:" list:
// "NA", "RE", "WE", "CI" for the letters above, else two upper-case hexadecimal digits.
std::string AsciiInkRemain(uint8_t remain);

struct InkReport {
    uint8_t code = 0;     // ink code
    uint8_t colour = 0;   // colour code
    uint8_t remain = 0;   // 0..100 or one of the kInkRemain letters
    std::optional<uint8_t> extra;  // fourth byte of a 4-byte ink entry
};

struct JobReport {
    uint8_t subType = 0;          // 0..3 are decoded, others are skipped
    uint32_t jobId = 0;           // sent little-endian
    std::vector<uint8_t> data;    // job data after the job ID
};

struct PaperReport {
    uint8_t state = 0;
    uint16_t amount = 0;          // sent big-endian
};

// A field of any type, sent as it stands (type, length byte = data size, data).
struct RawField {
    uint8_t type = 0;
    std::vector<uint8_t> data;
};

// Everything a printer may report. Empty vectors and unset optionals are left out of the reply;
// the status is always sent.
struct PrinterFields {
    uint8_t status = 0;                       // binary 0x01, ASCII "ST:"
    std::optional<uint8_t> error;             // binary 0x02, ASCII "ER:"
    std::vector<uint8_t> warnings;            // binary 0x04, ASCII "WR:"
    std::vector<InkReport> inks;              // binary 0x0F, ASCII "IQ:" (remaining values only)
    std::vector<uint8_t> maintenance;         // binary 0x0D: maintenance tank bytes
    std::optional<JobReport> job;             // binary 0x19
    std::optional<bool> cancel;               // binary 0x13, ASCII "CA:": true sends 0x81, false 0x00
    std::vector<uint8_t> data06;              // binary 0x06
    std::optional<PaperReport> paper;         // binary 0x21
    std::optional<uint8_t> data28;            // binary 0x28 (first of its four bytes)
    std::optional<uint32_t> data24;           // binary 0x24, 4 bytes big-endian
    std::optional<uint32_t> data0E;           // binary 0x0E, 4 bytes big-endian
    std::optional<uint32_t> data29;           // binary 0x29, 4 bytes big-endian
    std::optional<uint32_t> data2A;           // binary 0x2A, 4 bytes big-endian
    std::vector<uint8_t> mediaType;           // binary 0x2D (kind byte, media code)
    std::vector<uint8_t> mediaSize;           // binary 0x2C (big-endian length in 1/360 inch, ...)
    std::optional<uint8_t> rc;                // ASCII "RC:" only
    std::vector<uint16_t> asciiInkWords;      // ASCII "INK:" only: 16-bit values, four hex digits each
    std::vector<RawField> extraFields;        // binary only, appended after the fields above
};

// "@BDC ST2\r\n", the 16-bit little-endian length of the field area, then the fields in type
// order 01 02 04 06 0D 0E 0F 13 19 21 24 28 29 2A 2C 2D and the extra fields. The ink field
// uses 4-byte entries when any ink carries an extra byte (0xFF for those that do not), else
// 3-byte entries. A field's data is cut to 255 bytes (the ink field to whole entries).
std::vector<uint8_t> EncodeBinaryStatus(const PrinterFields& fields);

// "@BDC ST\r\n", then "ST:", "ER:", "RC:", "CA:", "IQ:", "WR:", "INK:" fields each ended by
// ';', then the end byte 0x0C. Lists are sent with all their entries (even past what a decoder
// accepts), list entries separated by ','. Fields the ASCII form cannot carry are left out.
std::vector<uint8_t> EncodeAsciiStatus(const PrinterFields& fields);

}  // namespace zev
