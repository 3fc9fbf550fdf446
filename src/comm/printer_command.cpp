/*
 * Builds raw printer commands into buffers the caller supplies. Fixed commands are found in
 * kFixedCommands by id. The ink information request is either taken from that table or built from
 * kInkInfoPerInkHeader plus one slot code, and the job reset is written field by field.
 * EncodeOidBytes turns any such byte string into base-128 sub-identifiers through
 * SubIdentifierSize and WriteSubIdentifier, checking the room left before each write.
 */
#include "comm/printer_command.h"

#include <cstring>

namespace zev::printer_command {

const FixedCommandBytes& Fixed(FixedCommand id) {
    for (const FixedCommandBytes& row : kFixedCommands) {
        if (row.id == id) return row;
    }
    return kFixedCommands[0];  // every enumerator has a row; see the test of the table
}

int BuildInkInfoCommand(int kind, int index, uint8_t* out, size_t outSize) {
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    // Holds the five header bytes plus one slot code, six bytes in all.
    uint8_t perInk[sizeof(kInkInfoPerInkHeader) + 1];
    if (kind == 1 || kind == 2) {
        const FixedCommandBytes& row = Fixed(kind == 1 ? FixedCommand::InkInfoForm1 : FixedCommand::InkInfoForm2);
        bytes = row.bytes;
        length = row.length;
    } else if (kind >= kMinInkSlotKind && kind <= kMaxInkSlotKind) {
        // The index must be below kind, so kind 6 accepts 0 to 5; kind 6 with index 2 gives 69 69
        // 02 00 01 03 and a result of 6.
        if (index < 0 || index >= kind) return kInkInfoBadIndex;
        std::memcpy(perInk, kInkInfoPerInkHeader, sizeof(kInkInfoPerInkHeader));
        perInk[sizeof(kInkInfoPerInkHeader)] = kInkSlotCodes[index];
        bytes = perInk;
        length = sizeof(perInk);
    } else {
        // Kinds 0 and 3, negative kinds and kinds above 9 return here without touching out.
        return kInkInfoNoCommand;
    }
    if (out == nullptr || outSize < length) return kInkInfoBadIndex;
    std::memcpy(out, bytes, length);
    return static_cast<int>(length);
}

bool BuildLocalRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength, uint8_t* out,
                         size_t outSize, size_t* outLength) {
    if (outLength != nullptr) *outLength = 0;
    if (out == nullptr || outLength == nullptr || (table == nullptr && tableLength > 0)) return false;
    constexpr size_t kHeader = 10;
    // Comparing tableLength with outSize first keeps the subtraction from wrapping; at least ten
    // header bytes must remain after the table.
    if (tableLength > outSize || outSize - tableLength < kHeader) return false;
    // The length field counts everything after the first four bytes: the zero, the type, four job
    // bytes and the table, so a 4-byte table gives 10 (written 0A 00) and 14 bytes in all.
    const size_t paramLength = tableLength + 6;
    if (paramLength > 0xFFFF) return false;
    out[0] = 'r';
    out[1] = 'j';
    out[2] = static_cast<uint8_t>(paramLength & 0xFF);
    out[3] = static_cast<uint8_t>(paramLength >> 8);
    out[4] = 0;
    out[5] = type;
    // A job value of 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<uint8_t>(jobValue >> (8 * i));
    if (tableLength > 0) std::memcpy(out + kHeader, table, tableLength);
    *outLength = kHeader + tableLength;
    return true;
}

size_t SubIdentifierSize(uint32_t value) {
    size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

size_t WriteSubIdentifier(uint32_t value, uint8_t* out) {
    const size_t size = SubIdentifierSize(value);
    for (size_t i = 0; i < size; ++i) {
        // Groups go most significant first, so 300 becomes 0x82, 0x2C.
        const uint32_t group = (value >> (7 * (size - 1 - i))) & 0x7F;
        out[i] = static_cast<uint8_t>(group | (i + 1 < size ? 0x80 : 0x00));
    }
    return size;
}

bool EncodeOidBytes(const uint8_t* bytes, size_t length, uint8_t* out, size_t outSize, size_t* outLength) {
    if (outLength != nullptr) *outLength = 0;
    if (outLength == nullptr || (length > 0 && (bytes == nullptr || out == nullptr))) return false;
    size_t pos = 0;
    for (size_t i = 0; i < length; ++i) {
        const size_t need = SubIdentifierSize(bytes[i]);
        // pos never exceeds outSize, so this difference cannot wrap; on failure outLength stays 0
        // although earlier bytes were already written.
        if (outSize - pos < need) return false;
        pos += WriteSubIdentifier(bytes[i], out + pos);
    }
    *outLength = pos;
    return true;
}

}  // namespace zev::printer_command
