// The decoded status record of one printer reply: 256 bytes of plain bytes and little-endian
// integers, every field at a fixed offset (other processes and stored replies rely on the layout).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

// Ten slots per ink array, though the classifier reads at most nine positions.
constexpr size_t kMaxInks = 10;
constexpr size_t kMaxWarnings = 30;
constexpr size_t kJobDataSize = 32;
constexpr size_t kData06Size = 10;
constexpr size_t kPaperRemainSize = 3;
constexpr size_t kExtraSize = 20;
constexpr size_t kMaintSize = 13;
constexpr size_t kMaintInitialFF = 10;  // maintenance bytes that start as 0xFF
constexpr size_t kMediaSize = 10;

// Fields follow the reply's decoded order; moving or resizing any of them shifts every later
// offset that the static_asserts pin.
struct StatusBuff {
    uint8_t byStatus;
    uint8_t byError;
    uint8_t byInkCount;
    uint8_t byInkRemain[kMaxInks];
    uint8_t byInkCodeCount;
    uint16_t wInkCode[kMaxInks];
    uint16_t wInkColor[kMaxInks];
    // Pads 54 up to 56, the first multiple of 8, for the 64-bit mask.
    uint8_t byReserved1[2];
    // Written by ComputeInkStateMask after decoding: four bits per ink position.
    uint64_t qwInkStateMask;
    // Written by ComputeWarningMask: bit 4p for warning code 0x10 + p.
    uint64_t qwWarningMask;
    // Can exceed kMaxWarnings as decoded; the classifier clamps it before reading byWarning.
    uint8_t byWarningCount;
    uint8_t byWarning[kMaxWarnings];
    uint8_t byReserved2[2];
    // With byReserved2 this brings sReserved4 to the even offset 106.
    uint8_t byReserved3;
    int16_t sReserved4;
    uint8_t byRC;
    // Pads 109 up to 112 so dwCancel is 4-aligned.
    uint8_t byReserved5[3];
    uint32_t dwCancel;
    uint32_t dwJobID;
    uint8_t byJobData[kJobDataSize];
    uint8_t byReserved6;
    uint8_t byData06[kData06Size];
    // Nonzero when byPaperRemain[0] holds a value the status code table may compare.
    uint8_t bPaperRemain;
    uint8_t byPaperRemain[kPaperRemainSize];
    uint8_t byData28;
    uint32_t dwData24;
    uint32_t dwData0E;
    uint32_t dwExtraLen;
    uint8_t byExtra[kExtraSize];
    uint8_t byInkExtra[kMaxInks];
    uint8_t byMaintCount;
    uint8_t byMaint[kMaintSize];
    // byMaint runs from 211 for 13 bytes, ending exactly at 224, so no padding is needed here.
    uint32_t dwData29;
    uint32_t dwData2A;
    uint8_t byMediaType[kMediaSize];
    uint8_t byMediaSize[kMediaSize];
    // Fills the record from 252 to exactly 256 bytes.
    uint8_t byReserved7[4];
};

// Every field sits at its natural alignment, so the layout is the same with every compiler and
// in both bitnesses; these checks guard it.
static_assert(sizeof(StatusBuff) == 256);
// Worked offset: byInkCodeCount sits at 13, so wInkCode starts at 14; ten 2-byte codes end at 34,
// where wInkColor starts and runs to 54.
static_assert(offsetof(StatusBuff, byStatus) == 0);
static_assert(offsetof(StatusBuff, byError) == 1);
static_assert(offsetof(StatusBuff, byInkCount) == 2);
static_assert(offsetof(StatusBuff, byInkRemain) == 3);
static_assert(offsetof(StatusBuff, byInkCodeCount) == 13);
static_assert(offsetof(StatusBuff, wInkCode) == 14);
static_assert(offsetof(StatusBuff, wInkColor) == 34);
static_assert(offsetof(StatusBuff, byReserved1) == 54);
static_assert(offsetof(StatusBuff, qwInkStateMask) == 56);
static_assert(offsetof(StatusBuff, qwWarningMask) == 64);
static_assert(offsetof(StatusBuff, byWarningCount) == 72);
static_assert(offsetof(StatusBuff, byWarning) == 73);
static_assert(offsetof(StatusBuff, byReserved2) == 103);
static_assert(offsetof(StatusBuff, byReserved3) == 105);
static_assert(offsetof(StatusBuff, sReserved4) == 106);
static_assert(offsetof(StatusBuff, byRC) == 108);
static_assert(offsetof(StatusBuff, byReserved5) == 109);
static_assert(offsetof(StatusBuff, dwCancel) == 112);
static_assert(offsetof(StatusBuff, dwJobID) == 116);
static_assert(offsetof(StatusBuff, byJobData) == 120);
static_assert(offsetof(StatusBuff, byReserved6) == 152);
static_assert(offsetof(StatusBuff, byData06) == 153);
static_assert(offsetof(StatusBuff, bPaperRemain) == 163);
static_assert(offsetof(StatusBuff, byPaperRemain) == 164);
static_assert(offsetof(StatusBuff, byData28) == 167);
static_assert(offsetof(StatusBuff, dwData24) == 168);
static_assert(offsetof(StatusBuff, dwData0E) == 172);
static_assert(offsetof(StatusBuff, dwExtraLen) == 176);
static_assert(offsetof(StatusBuff, byExtra) == 180);
static_assert(offsetof(StatusBuff, byInkExtra) == 200);
static_assert(offsetof(StatusBuff, byMaintCount) == 210);
static_assert(offsetof(StatusBuff, byMaint) == 211);
static_assert(offsetof(StatusBuff, dwData29) == 224);
static_assert(offsetof(StatusBuff, dwData2A) == 228);
static_assert(offsetof(StatusBuff, byMediaType) == 232);
static_assert(offsetof(StatusBuff, byMediaSize) == 242);
static_assert(offsetof(StatusBuff, byReserved7) == 252);

}  // namespace zev
