// Remote printer commands in their raw form: two ASCII letters, a 16-bit little-endian parameter
// length and the parameters. The fixed commands come from one table; the ink information request
// and the job reset are built from their arguments. Every builder writes only inside the buffer
// it is given and fails when the command does not fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev::printer_command {

// Network command packets (and the job reset in every form) are built in buffers of this size.
inline constexpr size_t kCommandBufferSize = 256;

// Longest fixed command of the table.
inline constexpr size_t kMaxFixedCommand = 10;

enum class FixedCommand : uint8_t {
    PaperEject,         // "pe": ink return
    PaperDischarge,     // "pj"
    InkReset,           // "rs": ink cancel / stop-reset without job reset
    ChipReplaceReset,   // "ex"
    StatusRequest,      // "st": status request carried over SNMP
    InkInfoForm1,       // "ii", kind 1
    InkInfoForm2,       // "ii", kind 2
};

struct FixedCommandBytes {
    FixedCommand id;
    uint8_t length;
    uint8_t bytes[kMaxFixedCommand];
};

inline constexpr FixedCommandBytes kFixedCommands[] = {
    {FixedCommand::PaperEject, 5, {0x70, 0x65, 0x01, 0x00, 0x01}},
    {FixedCommand::PaperDischarge, 5, {0x70, 0x6A, 0x01, 0x00, 0x01}},
    {FixedCommand::InkReset, 5, {0x72, 0x73, 0x01, 0x00, 0x01}},
    {FixedCommand::ChipReplaceReset, 10, {0x65, 0x78, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00}},
    {FixedCommand::StatusRequest, 5, {0x73, 0x74, 0x01, 0x00, 0x01}},
    {FixedCommand::InkInfoForm1, 6, {0x69, 0x69, 0x02, 0x00, 0x01, 0x00}},
    {FixedCommand::InkInfoForm2, 5, {0x69, 0x69, 0x01, 0x00, 0x01}},
};

// The table row of a fixed command.
const FixedCommandBytes& Fixed(FixedCommand id);

// Per-ink information requests: for a printer of `kind` ink slots (4 to 9) the slot code of
// index i (below kind) is kInkSlotCodes[i].
inline constexpr int kMinInkSlotKind = 4;
inline constexpr int kMaxInkSlotKind = 9;
inline constexpr uint8_t kInkSlotCodes[kMaxInkSlotKind] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
inline constexpr uint8_t kInkInfoPerInkHeader[] = {0x69, 0x69, 0x02, 0x00, 0x01};

// Results of BuildInkInfoCommand beside the command length.
inline constexpr int kInkInfoBadIndex = -1;    // index outside the kind's table: nothing to send
inline constexpr int kInkInfoNoCommand = 0;    // a kind without a request: an empty command

// Writes the ink information request of (kind, index) into out; the command length, 0 for kinds
// that have no request (3, or above 9), kInkInfoBadIndex when the index is outside the kind's
// table or the buffer is too small. Kinds 1 and 2 ignore the index.
int BuildInkInfoCommand(int kind, int index, uint8_t* out, size_t outSize);

// Raw job reset "rj": "rj", 16-bit length m + 6, 0, type, 32-bit little-endian job value, table.
// False when table is null with tableLength above 0, or the command does not fit outSize.
bool BuildLocalRJcommand(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength, uint8_t* out,
                         size_t outSize, size_t* outLength);

// OID form of command bytes: every byte becomes one sub-identifier; a byte of 0x80 or more takes
// the two bytes 0x81, byte ^ 0x80. False when the encoding does not fit outSize.
bool EncodeOidBytes(const uint8_t* bytes, size_t length, uint8_t* out, size_t outSize, size_t* outLength);

// Encoded size of one sub-identifier value (base 128, high bit on every byte but the last).
size_t SubIdentifierSize(uint32_t value);
// Writes one sub-identifier at out (room for SubIdentifierSize(value) bytes); the bytes written.
size_t WriteSubIdentifier(uint32_t value, uint8_t* out);

}  // namespace zev::printer_command
