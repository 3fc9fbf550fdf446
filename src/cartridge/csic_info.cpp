/*
 * Parses the reply a printer gives for one ink slot's chip into a CsicInfo record, and turns
 * packed status results into per-slot flags. AnalyzeInfomationData checks the fixed header and
 * version part, then walks the tagged fields through kChipFields, whose member pointers let one
 * loop fill byte and word members alike. EvaluateFlags serves both flag checkers, which differ
 * only in the FlagEvaluator they pass. LowestSlot and IsAcceptedChip serve a caller that asks
 * slots one at a time and then compares logos.
 */
#include "cartridge/csic_info.h"

#include <cstring>

#include "foundation/hex_digit.h"

namespace zev::csic {

namespace {

constexpr uint8_t kEndOfReply = 0x0C;
constexpr uint8_t kEndOfReplyAlt = 0xFF;

// The tagged fields of a chip reply: a hexadecimal value of 2 or 4 digits into a byte or word
// member, or (digits 0) the logo text up to the next ';'.
struct ChipField {
    char tag[5];
    int digits;
    // A numeric field sets exactly one of the two member pointers, the one matching its width; the
    // LOG entry sets neither.
    uint8_t CsicInfo::*byteMember;
    uint16_t CsicInfo::*wordMember;
};

constexpr ChipField kChipFields[] = {
    {"PDY:", 2, &CsicInfo::byPDY, nullptr},
    {"PDM:", 2, &CsicInfo::byPDM, nullptr},
    {"IK1:", 2, &CsicInfo::byIK1, nullptr},
    {"IK2:", 2, &CsicInfo::byIK2, nullptr},
    {"IC1:", 4, nullptr, &CsicInfo::wIC1},
    {"IC2:", 4, nullptr, &CsicInfo::wIC2},
    {"LOG:", 0, nullptr, nullptr},
};
constexpr size_t kTagLength = 4;

uint8_t Lower(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const uint8_t* bytes, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (Lower(bytes[i]) != Lower(static_cast<uint8_t>(text[i]))) return false;
    }
    return true;
}

// Reads `digits` hexadecimal digits, high first. An invalid first digit leaves *value as it is;
// an invalid later digit keeps the digits before it in their places and zeroes the rest.
template <typename T>
void ReadHex(const uint8_t* p, int digits, T* value) {
    // Example: "A?" read as 2 digits gives 0xA, then the invalid second digit shifts it 4 bits to
    // 0xA0.
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = HexDigitValue(p[i]);
        if (d < 0) {
            if (i == 0) return;
            v <<= 4 * (digits - i);
            break;
        }
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    *value = static_cast<T>(v);
}

bool IsEnd(uint8_t b) {
    return b == kEndOfReply || b == kEndOfReplyAlt;
}

}  // namespace

CsicInfo InitialCsicInfo() {
    CsicInfo info;
    // Zeroing first covers the members not set below (byReserved1, szLogo, bLogoCut), so a fresh
    // record has an empty logo and no cut mark.
    std::memset(&info, 0, sizeof(info));
    info.byVersion = 0xFF;
    info.wReserved2 = 0xFFFF;
    info.byPDY = 0xFF;
    info.byPDM = 0xFF;
    info.wIC1 = 0xFFFF;
    info.wIC2 = 0xFFFF;
    info.byIK1 = 0xFF;
    info.byIK2 = 0xFF;
    info.byReserved3[0] = 0xFF;
    info.byReserved3[1] = 0xFF;
    return info;
}

int AnalyzeInfomationData(const uint8_t* reply, int32_t length, CsicInfo* records, int slot) {
    if (reply == nullptr || length <= 0 || records == nullptr || slot < 0 || static_cast<size_t>(slot) >= kSlotCount) {
        return kRejected;
    }
    const size_t size = static_cast<size_t>(length);
    if (size < kChipReplyHeaderLength || std::memcmp(reply, kChipReplyHeader, kChipReplyHeaderLength) != 0) {
        return kRejected;
    }
    CsicInfo& info = records[slot];
    info = InitialCsicInfo();

    // "ii:", two version digits, ";".
    if (size < 12 || !SameIgnoringCase(reply + 9, "ii:", 3)) return kRejected;
    if (size < 14) return kRejected;
    ReadHex(reply + 12, 2, &info.byVersion);
    if (size < 15 || reply[14] != ';') return kRejected;

    size_t pos = 15;
    // At every field boundary: the end byte completes the reply; running out of bytes first
    // rejects it.
    while (pos < size) {
        // This test runs before tag matching, so an end byte among skipped unknown bytes also
        // completes the reply. Example: header, "ii:01;IC1:00A3;" then 0x0C gives version 1, wIC1
        // 0x00A3 and kParsed.
        if (IsEnd(reply[pos])) return kParsed;
        const ChipField* field = nullptr;
        // With fewer than four bytes left no tag fits, so the rest is skipped byte by byte and,
        // without an end byte, the loop ends in kRejected.
        if (size - pos >= kTagLength) {
            for (const ChipField& f : kChipFields) {
                if (SameIgnoringCase(reply + pos, f.tag, kTagLength)) {
                    field = &f;
                    break;
                }
            }
        }
        if (field == nullptr) {
            ++pos;  // any other byte is skipped singly
            continue;
        }
        size_t value = pos + kTagLength;
        size_t end = 0;  // position of the ';' that closes the value
        if (field->digits == 0) {
            const void* semicolon = std::memchr(reply + value, ';', size - value);
            if (semicolon == nullptr) return kRejected;
            end = static_cast<size_t>(static_cast<const uint8_t*>(semicolon) - reply);
            const size_t logoLength = end - value;
            // At most 31 bytes are kept so the terminator fits; a 40-byte logo keeps 31 and sets
            // bLogoCut.
            const size_t kept = logoLength < kLogoBytes - 1 ? logoLength : kLogoBytes - 1;
            std::memcpy(info.szLogo, reply + value, kept);
            info.szLogo[kept] = '\0';
            info.bLogoCut = logoLength > kept ? 1 : 0;
        } else {
            end = value + static_cast<size_t>(field->digits);
            // The ';' must follow exactly digits characters and lie inside the reply, so a last
            // field missing its ';' rejects the whole reply.
            if (end >= size || reply[end] != ';') return kRejected;
            if (field->byteMember != nullptr) {
                ReadHex(reply + value, field->digits, &(info.*(field->byteMember)));
            } else {
                ReadHex(reply + value, field->digits, &(info.*(field->wordMember)));
            }
        }
        pos = end + 1;
    }
    return kRejected;
}

int EvaluateFlags(const FlagEvaluator& evaluator, uint32_t value, uint32_t mask, uint32_t* flags, size_t sizeBytes) {
    if (flags == nullptr || sizeBytes != evaluator.slots * sizeof(uint32_t)) return 0;
    // Example for the logo evaluator with mask 0x1FF: value 0x00020001 shifted by 16 gives 0x2,
    // the OR gives 0x00020003, and slots 0 and 1 get flag 1. A value of 0xFFFFFFFF flags every
    // slot in the mask.
    const uint32_t combined = (value | (value >> evaluator.shift)) & mask & evaluator.maskLimit;
    for (size_t i = 0; i < evaluator.slots; ++i) flags[i] = (combined >> i) & 1u;
    return 1;
}

int CheckLOGOflagErr(uint32_t logoResult, uint32_t mask, uint32_t* flags, size_t sizeBytes) {
    return EvaluateFlags(kLogoEvaluator, logoResult, mask, flags, sizeBytes);
}

int CheckMainteGenuineErr(uint32_t genuineResult, uint32_t mask, uint32_t* flags, size_t sizeBytes) {
    return EvaluateFlags(kMainteGenuineEvaluator, genuineResult, mask, flags, sizeBytes);
}

int LowestSlot(uint32_t mask) {
    // Only bits 0 to 8 are examined: mask 0x14 gives 2, mask 0x200 gives -1.
    for (size_t i = 0; i < kSlotCount; ++i) {
        if ((mask >> i) & 1u) return static_cast<int>(i);
    }
    return -1;
}

bool IsAcceptedChip(const CsicInfo& info, const std::string_view* brandTexts, size_t brandCount) {
    if (info.byVersion == 0) return true;
    // A cut logo never matches, even when its kept bytes equal a brand text; version 0 was already
    // accepted above, cut or not.
    if (info.bLogoCut != 0) return false;
    const std::string_view logo(info.szLogo);
    for (size_t i = 0; i < brandCount; ++i) {
        if (logo == brandTexts[i]) return true;
    }
    return false;
}

}  // namespace zev::csic
