/*
 * Answers questions about one classified status. The constructor copies the decoded reply, the
 * status row, the dialog type and the trouble info, and every view reads only those copies. The
 * reply views first check HasReply and otherwise give 0, -1, kPrintingStateNone or an empty
 * StatusText. Ink and maintenance views fill fixed 9- and 3-byte arrays chosen by mode. Text views
 * return a string ID plus the decimal value its template takes, and the caller does the loading.
 */
#include "status/printer_status.h"

#include <algorithm>
#include <cstring>

#include "status/ink_tables.h"
#include "status/status_info.h"

namespace zev {

namespace {

// Digits are prepended from least to most significant: 305 gives "305". The do-while loop gives
// "0" for 0.
std::u16string Decimal(uint32_t value) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

StatusText Plain(uint32_t id) {
    StatusText text;
    text.stringId = id;
    return text;
}

StatusText WithValue(uint32_t id, std::u16string value) {
    StatusText text;
    text.stringId = id;
    text.hasValue = true;
    text.value = std::move(value);
    return text;
}

uint16_t BigEndian16(const uint8_t* bytes) {
    // The high byte comes first: bytes {0x0E, 0x10} give 3600.
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

size_t WarningCount(const StatusBuff& buff) {
    // The declared count is capped at kMaxWarnings, so warning scans stay inside byWarning.
    return std::min<size_t>(buff.byWarningCount, kMaxWarnings);
}

}  // namespace

uint32_t FindMediaTypeName(uint8_t code, uint8_t subCode) {
    for (const MediaTypeRow& row : kMediaTypeTable) {
        // The sub-code must match exactly, so 0xFF rows are found only when the caller passes
        // 0xFF.
        if (row.byCode == code && row.bySubCode == subCode) {
            return row.dwNameId;
        }
    }
    return 0;
}

CPrinterStatus::CPrinterStatus() = default;

CPrinterStatus::CPrinterStatus(const StatusClassInfo& classInfo)
    : m_bHasReply(classInfo.pStatusBuff != nullptr ? 1 : 0),
      m_info(classInfo.info),
      m_trouble(classInfo.trouble),
      m_nKeepButtons(classInfo.keepButtons) {
    // Without a reply, m_buff stays zeroed and HasReply is false.
    if (classInfo.pStatusBuff != nullptr) {
        m_buff = *classInfo.pStatusBuff;
    }
    if (classInfo.pDialogType != nullptr) {
        m_dialogType = *classInfo.pDialogType;
    }
}

CPrinterStatus::~CPrinterStatus() = default;

int CPrinterStatus::GetStatusBuff(StatusBuff* out) const {
    if (!HasReply() || out == nullptr) {
        return 0;
    }
    *out = m_buff;
    return 1;
}

int CPrinterStatus::GetPrintingState() const {
    if (!HasReply()) {
        return kPrintingStateNone;
    }
    // Only byStatus 3 counts as printing; every other value reads as idle.
    return m_buff.byStatus == 3 ? kPrintingStatePrinting : kPrintingStateIdle;
}

int CPrinterStatus::GetStatusJobID(uint32_t* out) const {
    if (!HasReply() || out == nullptr) {
        return 0;
    }
    *out = m_buff.dwJobID;
    return 1;
}

int32_t CPrinterStatus::GetPaperRemainNo() const {
    if (!HasReply() || m_buff.bPaperRemain != 1) {
        return -1;
    }
    // The state byte is read only when bPaperRemain is 1. State 3 or higher gives -1.
    switch (m_buff.byPaperRemain[0]) {
    case 0: return kPaperRemainLength;
    case 1: return kPaperRemainSheets;
    case 2: return kPaperRemainOther;
    default: return -1;
    }
}

uint32_t CPrinterStatus::GetMediaIndicator() const {
    if (!HasReply()) {
        return 0;
    }
    // A zero media type pair means no media, and byData06 is then not consulted.
    if (m_buff.byMediaType[0] == 0 && m_buff.byMediaType[1] == 0) {
        return kMediaIndicatorNone;
    }
    switch (m_buff.byData06[0]) {
    case 3: return kMediaIndicator3;
    case 2: return kMediaIndicator2;
    default: return 0;
    }
}

StatusText CPrinterStatus::GetMediaTypeText() const {
    if (!HasReply()) {
        return {};
    }
    const uint8_t kind = m_buff.byMediaType[0];
    const uint8_t code = m_buff.byMediaType[1];
    if (kind == 0 && code == 0) {
        return Plain(kMediaTypeNone);
    }
    // Kind 1 looks the code up under sub-code 0xFF; for example, code 0x8B gives 1940.
    if (kind == 1) {
        return Plain(FindMediaTypeName(code, 0xFF));
    }
    // Code 15 of any other kind, kind 2 included, uses byData06 as the sub-code: 3 gives 1956, 2
    // gives 1957, and anything else gives 0.
    if (code == 15) {
        return Plain(FindMediaTypeName(15, m_buff.byData06[0]));
    }
    if (kind == 2) {
        // Kind 2 with any other code fills the custom template, so code 42 gives "42". Any other
        // kind gives the empty text.
        return WithValue(kMediaTypeCustom, Decimal(code));
    }
    return {};
}

StatusText CPrinterStatus::GetMediaSizeText() const {
    if (!HasReply()) {
        return {};
    }
    const uint16_t length = BigEndian16(m_buff.byMediaSize);  // 1/360 inch
    if (length == 0) {
        return Plain(kMediaSizeUnknown);
    }
    // The length is truncated to whole inches: 3600 gives "10", and 359 gives "0".
    return WithValue(kMediaSizeInches, Decimal(length / 360u));
}

StatusText CPrinterStatus::GetPaperRemainText() const {
    if (!HasReply()) {
        return {};
    }
    const uint8_t state = m_buff.byPaperRemain[0];
    const uint16_t amount = BigEndian16(&m_buff.byPaperRemain[1]);
    // State 2 or higher is unknown, state 1 counts sheets, and state 0 is a length.
    if (state >= 2) {
        return Plain(kPaperRemainUnknown);
    }
    if (state == 1) {
        return WithValue(kPaperRemainSheetsText, Decimal(amount));
    }
    // A length in hundredths, shown with two decimals.
    std::u16string cents = Decimal(amount % 100u);
    if (cents.size() < 2) {
        cents.insert(cents.begin(), u'0');
    }
    return WithValue(kPaperRemainLengthText, Decimal(amount / 100u) + u"." + cents);
}

uint8_t CPrinterStatus::InkCondition(size_t position) const {
    // The special remaining values are tested before 0, and the low warning only after them.
    // GetInkInfo calls this only after its reply check, with positions 0..8.
    switch (m_buff.byInkRemain[position]) {
    case kRemainRefill: return kInkRefill;
    case kRemainNotAvailable: return kInkNotAvailable;
    case 0: return kInkEmpty;
    case kRemainCheck: return kInkCheck;
    default: return IsInkLow(static_cast<int>(position)) ? kInkLow : kInkNormal;
    }
}

int CPrinterStatus::GetInkInfo(int mode, uint8_t* out, size_t count) const {
    if (!HasReply() || out == nullptr || count != kInkInfoCount) {
        return 0;
    }
    switch (mode) {
    case kInkInfoRemain:
        std::memcpy(out, m_buff.byInkRemain, kInkInfoCount);
        return 1;
    case kInkInfoRemainLetters:
        for (size_t p = 0; p < kInkInfoCount; ++p) {
            const uint8_t v = m_buff.byInkRemain[p];
            // The special values become letters and every other remaining value passes through:
            // 254 becomes 'r', 255 'n' and 253 'i'.
            out[p] = v == kRemainRefill ? uint8_t{'r'}
                   : v == kRemainNotAvailable ? uint8_t{'n'}
                   : v == kRemainCheck ? uint8_t{'i'} : v;
        }
        return 1;
    case kInkInfoCapacity:
        std::memcpy(out, m_buff.byInkExtra, kInkInfoCount);
        return 1;
    case kInkInfoCondition:
        for (size_t p = 0; p < kInkInfoCount; ++p) {
            out[p] = InkCondition(p);
        }
        return 1;
    case kInkInfoCodes: {
        // Only the first byInkCodeCount positions, at most 9, are written, and the rest of out
        // keeps the caller's bytes. Each code keeps only its low byte.
        const size_t codes = std::min<size_t>(m_buff.byInkCodeCount, kInkInfoCount);
        for (size_t p = 0; p < codes; ++p) {
            out[p] = static_cast<uint8_t>(m_buff.wInkCode[p] & 0xFF);
        }
        return 1;
    }
    default:
        return 0;
    }
}

int CPrinterStatus::IsInkLow(int position) const {
    if (!HasReply() || position < 0 || position > 9) {
        return 0;
    }
    const size_t count = WarningCount(m_buff);
    for (size_t i = 0; i < count; ++i) {
        const int code = m_buff.byWarning[i];
        // Position 2 matches warning 0x12 or 0x32.
        if (code == 0x10 + position || code == 0x30 + position) {
            return 1;
        }
    }
    return 0;
}

int CPrinterStatus::GetMaintenanceInfo(int mode, uint8_t* out, size_t count) const {
    if (!HasReply() || out == nullptr || count != kMaintInfoCount) {
        return 0;
    }
    if (mode == kMaintInfoBytes) {
        // When no maintenance bytes are reported, all three outputs read 0xFF. Otherwise up to
        // three bytes are copied and the rest are left untouched.
        if (m_buff.byMaintCount == 0) {
            std::memset(out, 0xFF, kMaintInfoCount);
        } else {
            std::memcpy(out, m_buff.byMaint, std::min<size_t>(m_buff.byMaintCount, kMaintInfoCount));
        }
        return 1;
    }
    if (mode != kMaintInfoTankStates) {
        return 0;
    }
    std::memset(out, 0, kMaintInfoCount);
    // A full tank (error) wins over every near-full warning.
    static constexpr uint8_t kFullErrors[kMaintInfoCount] = {0x10, 0x39, 0x2E};
    static constexpr uint8_t kNearFullWarnings[kMaintInfoCount] = {0x20, 0x24, 0x22};
    for (size_t tank = 0; tank < kMaintInfoCount; ++tank) {
        // A full-tank error marks its tank 2 and returns at once: error 0x39 gives {0,2,0}.
        if (m_buff.byError == kFullErrors[tank]) {
            out[tank] = 2;
            return 1;
        }
    }
    const size_t warnings = WarningCount(m_buff);
    // Every warning equal to a tank's near-full code marks that tank 1: warnings 0x20 and 0x22
    // give {1,0,1}.
    for (size_t i = 0; i < warnings; ++i) {
        for (size_t tank = 0; tank < kMaintInfoCount; ++tank) {
            if (m_buff.byWarning[i] == kNearFullWarnings[tank]) {
                out[tank] = 1;
            }
        }
    }
    return 1;
}

size_t CPrinterStatus::GetExtraBytes(uint8_t* out, size_t length) const {
    if (!HasReply() || out == nullptr) {
        return 0;
    }
    // The reply's own length never reaches past the record's extra bytes.
    const auto declared = static_cast<int32_t>(m_buff.dwExtraLen);
    size_t available = declared <= 0 ? kExtraSize : std::min<size_t>(static_cast<size_t>(declared), kExtraSize);
    const size_t n = std::min(length, available);
    std::memcpy(out, m_buff.byExtra, n);
    return n;
}

uint32_t ColourBitOfPosition(const CPrinterStatus& status, int position) {
    StatusBuff buff;
    // The position must fall inside the codes the reply lists: with byInkCodeCount 6, position 7
    // gives 0.
    if (position < 0 || static_cast<size_t>(position) >= kInkInfoCount || status.GetStatusBuff(&buff) == 0 ||
        static_cast<size_t>(position) >= std::min<size_t>(buff.byInkCodeCount, kInkInfoCount)) {
        return 0;
    }
    uint8_t codes[kInkInfoCount] = {};
    status.GetInkInfo(kInkInfoCodes, codes, kInkInfoCount);
    return ColourBitOfInkCode(codes[position]);
}

}  // namespace zev
