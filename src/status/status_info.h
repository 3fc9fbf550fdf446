// Decoding of printer status replies into the status record. Two reply forms exist: the binary
// "@BDC ST2\r\n" form (typed fields with a length byte each) and the ASCII "@BDC ST\r\n" form
// ("TAG:value;" fields up to an end byte). Every read is checked against the reply length and
// every write against the record, whatever the reply claims.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status/status_buff.h"

namespace zev {

// Remaining-ink values of the record besides percentages 0..100.
constexpr uint8_t kRemainNotAvailable = 255;  // binary 'n', ASCII "NA"
constexpr uint8_t kRemainRefill = 254;        // binary 'r' and 'w', ASCII "RE" and "WE"
constexpr uint8_t kRemainCheck = 253;         // binary 'i', ASCII "CI"

// Ink codes a printer reports and the colour code that goes with each, paired by index.
constexpr size_t kKnownInkCount = 9;
constexpr uint8_t kKnownInkCodes[kKnownInkCount] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
constexpr uint8_t kKnownInkColours[kKnownInkCount] = {0x05, 0x0C, 0x00, 0x08, 0x04, 0x01, 0x02, 0x00, 0x03};

class CStatusInfo {
public:
    // Initialises *out and decodes the reply by its header. 1 decoded, 0 not (unknown header,
    // malformed reply or no status field). On 0 the record may hold what was decoded so far.
    static int ConvertStatusInfo(StatusBuff* out, const uint8_t* reply, size_t length);

    // Decode a reply of the named form into *out without initialising it first. 1 or 0.
    static int ConvertBinaryStatus(StatusBuff* out, const uint8_t* reply, size_t length);
    static int ConvertAsciiStatus(StatusBuff* out, const uint8_t* reply, size_t length);

    // Zeroes the record and sets the values it holds before any field is decoded.
    static void InitStatusBuff(StatusBuff& out);

    // Maps a remaining byte of a binary ink entry to the record's value.
    static uint8_t MapBinaryRemain(uint8_t remain);
};

}  // namespace zev
