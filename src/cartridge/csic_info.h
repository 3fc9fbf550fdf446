// Cartridge chip records: the chip information a printer reports for one ink slot, the parser of
// its reply ("@BDC PS\r\n", "ii:" and tagged fields), and the evaluators that turn the chip fields
// of a status record into per-slot flags. Portable: no windows.h.
//
// Chip fields of the decoded status record (StatusBuff): dwData24 is the logo check result,
// dwData0E the RC code (the slots a check is restricted to in mode 1) and dwData29 the genuine
// result of the maintenance parts. Each is 0xFFFFFFFF (-1) when the reply did not carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zev::csic {

// Nine cartridge slots; slot i has the bit 1 << i and the request parameter i.
constexpr size_t kSlotCount = 9;
constexpr uint32_t kAllSlots = 0x1FF;
// Three maintenance items of the genuine result.
constexpr size_t kMainteItemCount = 3;
constexpr uint32_t kAllMainteItems = 0x7;

// Bytes of the chip logo text kept in a record, terminator included. Genuine chips store short
// brand names; a longer logo is cut here and marked, and never counts as a brand name.
constexpr size_t kLogoBytes = 32;

// The chip record of one slot. Parse results: kParsed or kRejected.
struct CsicInfo {
    uint8_t byVersion;       // format version of the reply; 0xFF: no reply parsed
    uint8_t byReserved1;
    uint16_t wReserved2;     // 0xFFFF
    uint8_t byPDY;           // production year
    uint8_t byPDM;           // production month
    uint16_t wIC1;           // first ink code
    uint16_t wIC2;           // second ink code
    uint8_t byIK1;           // carried unchanged
    uint8_t byIK2;
    uint8_t byReserved3[2];  // 0xFF
    char szLogo[kLogoBytes]; // logo text of the chip, 0-terminated
    uint8_t bLogoCut;        // 1 when the chip's logo was longer than szLogo holds
};

// A record in its initial state (nothing parsed).
CsicInfo InitialCsicInfo();

constexpr int kParsed = 1;
constexpr int kRejected = -1;

// The header every chip reply starts with.
inline constexpr char kChipReplyHeader[] = "@BDC PS\r\n";
constexpr size_t kChipReplyHeaderLength = 9;

// Parses a chip reply into records[slot] (records holds kSlotCount entries): kParsed when the
// reply is complete (a field boundary is followed by 0x0C or 0xFF), kRejected otherwise. A reply
// shorter than the header, with another header, or a slot outside 0..8 leaves the records
// untouched; once the header matched, the slot's record is reset first and keeps what was read.
int AnalyzeInfomationData(const uint8_t* reply, int32_t length, CsicInfo* records, int slot);

// Flag evaluators. Each writes one 32-bit flag per slot (1 = rejected): flag i is bit i of the
// value ORed with itself shifted right, masked. They accept only an output of exactly their flag
// array's size in bytes and return 1; any other size (or no output) gives 0 and writes nothing.
struct FlagEvaluator {
    size_t slots;
    unsigned shift;
    uint32_t maskLimit;
};
inline constexpr FlagEvaluator kLogoEvaluator{kSlotCount, 16, kAllSlots};
inline constexpr FlagEvaluator kMainteGenuineEvaluator{kMainteItemCount, 8, kAllMainteItems};

int EvaluateFlags(const FlagEvaluator& evaluator, uint32_t value, uint32_t mask, uint32_t* flags, size_t sizeBytes);
// Logo check result against a slot mask (nine flags, 36 bytes).
int CheckLOGOflagErr(uint32_t logoResult, uint32_t mask, uint32_t* flags, size_t sizeBytes);
// Maintenance genuine result against an item mask (three flags, 12 bytes).
int CheckMainteGenuineErr(uint32_t genuineResult, uint32_t mask, uint32_t* flags, size_t sizeBytes);

// The lowest slot whose bit is in mask; -1 when none is.
int LowestSlot(uint32_t mask);

// True when a parsed record's logo is one of the brand texts (exact, case-sensitive); a record of
// version 0 is accepted whatever its logo.
bool IsAcceptedChip(const CsicInfo& info, const std::string_view* brandTexts, size_t brandCount);

}  // namespace zev::csic
