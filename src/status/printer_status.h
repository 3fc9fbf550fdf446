// The printer status object: the immutable result of classifying one status request - the decoded
// reply (when there was one), the status info row with its buttons, the dialog type row and the
// trouble-shooting info - and the views every consumer reads it through. The status window keeps
// one and replaces it whole. Views that name a text answer with a StatusText (a string ID of the
// status monitor resource module and the value its template takes); the Windows side loads and
// fills it (status_text.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "status/status_buff.h"
#include "status/status_tables.h"

namespace zev {

// Paper remaining numbers (the status numbers of the paper rows).
constexpr int32_t kPaperRemainLength = 82;
constexpr int32_t kPaperRemainSheets = 83;
constexpr int32_t kPaperRemainOther = 84;

// Printing states.
constexpr int kPrintingStateNone = 0;      // no reply
constexpr int kPrintingStateIdle = 1;
constexpr int kPrintingStatePrinting = 2;  // byStatus 3

// String IDs of the media and paper views.
constexpr uint32_t kMediaIndicatorNone = 1909;
constexpr uint32_t kMediaIndicator3 = 1910;
constexpr uint32_t kMediaIndicator2 = 1911;
constexpr uint32_t kMediaTypeNone = 1930;
constexpr uint32_t kMediaTypeCustom = 1931;   // template, takes the media code
constexpr uint32_t kMediaSizeUnknown = 1932;
constexpr uint32_t kMediaSizeInches = 1933;   // template, takes whole inches
constexpr uint32_t kPaperRemainUnknown = 1934;
constexpr uint32_t kPaperRemainLengthText = 1935;  // template, takes the length in metres
constexpr uint32_t kPaperRemainSheetsText = 1936;  // template, takes the number of sheets

// Media type table: (media code, sub-code) to the string ID of its name. Sub-code 0xFF stands
// for "any".
struct MediaTypeRow {
    uint8_t byCode;
    uint8_t bySubCode;
    uint32_t dwNameId;
};

inline constexpr MediaTypeRow kMediaTypeTable[] = {
    {0x8B, 0xFF, 1940}, {0x89, 0xFF, 1941}, {0x8A, 0xFF, 1942}, {0x8C, 0xFF, 1943},
    {0x8D, 0xFF, 1944}, {0x0B, 0xFF, 1945}, {0x0C, 0xFF, 1946}, {0x0D, 0xFF, 1947},
    {0x8E, 0xFF, 1948}, {0x8F, 0xFF, 1949}, {0x19, 0xFF, 1950}, {0x10, 0xFF, 1951},
    {0x83, 0xFF, 1952}, {0x27, 0xFF, 1953}, {0x84, 0xFF, 1954}, {0x82, 0xFF, 1955},
    {0x0F, 0x03, 1956}, {0x0F, 0x02, 1957}, {0x00, 0xFF, 1958}, {0x85, 0xFF, 1959},
    {0x87, 0xFF, 1960}, {0x88, 0xFF, 1961}, {0x86, 0xFF, 1962},
};
static_assert(std::size(kMediaTypeTable) == 23);

// String ID of the media type table for an exact (code, sub-code) pair; 0 when the table has
// none.
uint32_t FindMediaTypeName(uint8_t code, uint8_t subCode);

// A text a view names: the resource string stringId, with value substituted for the one
// conversion of its template when hasValue is set. stringId 0 is the empty text.
struct StatusText {
    uint32_t stringId = 0;
    bool hasValue = false;
    std::u16string value;

    bool Empty() const { return stringId == 0; }
};

// Trouble-shooting info of a status (types kTrouble* in status_classifier.h).
struct TroubleInfo {
    uint32_t dwType = 0;
    std::u16string text;
    const void* hResource = nullptr;  // trouble-shooting resource of the resource module
    uint32_t dwParam = 0;
};

// Everything a status object is built from.
struct StatusClassInfo {
    const StatusBuff* pStatusBuff = nullptr;  // the decoded reply, or null
    StatusInfoRow info{};
    const DialogTypeRow* pDialogType = nullptr;
    TroubleInfo trouble;
    int32_t keepButtons = 0;
};

// Ink conditions of a position (GetInkInfo mode 3).
constexpr uint8_t kInkNormal = 0;
constexpr uint8_t kInkLow = 1;
constexpr uint8_t kInkEmpty = 2;
constexpr uint8_t kInkNotAvailable = 3;  // remaining 255
constexpr uint8_t kInkRefill = 4;        // remaining 254
constexpr uint8_t kInkCheck = 5;         // remaining 253

// Modes of GetInkInfo and GetMaintenanceInfo, and the sizes of their outputs.
constexpr int kInkInfoRemain = 0;
constexpr int kInkInfoRemainLetters = 1;
constexpr int kInkInfoCapacity = 2;
constexpr int kInkInfoCondition = 3;
constexpr int kInkInfoCodes = 4;
constexpr size_t kInkInfoCount = 9;
constexpr int kMaintInfoBytes = 0;
constexpr int kMaintInfoTankStates = 1;
constexpr size_t kMaintInfoCount = 3;

class CPrinterStatus {
public:
    CPrinterStatus();
    explicit CPrinterStatus(const StatusClassInfo& classInfo);
    virtual ~CPrinterStatus();
    CPrinterStatus(const CPrinterStatus&) = default;
    CPrinterStatus& operator=(const CPrinterStatus&) = default;

    bool HasReply() const { return m_bHasReply != 0; }

    // Read from the copied rows.
    int32_t GetStatusNo() const { return m_info.nStatus; }
    int32_t GetReplyKind() const { return m_info.nKind; }
    int32_t GetSimpleStatusNo() const { return m_info.nSimpleStatus; }
    int32_t GetNotifyCategory() const { return m_info.nNotify; }
    int32_t GetMessageId1() const { return m_info.nText1; }
    int32_t GetMessageId2() const { return m_info.nText2; }
    int32_t GetHelpId() const { return m_info.nHelpId; }
    int32_t GetButton1() const { return m_info.nButton1; }
    int32_t GetButton2() const { return m_info.nButton2; }
    int32_t GetUtilityKind() const { return m_info.nUtility; }
    int32_t GetTroubleKey() const { return m_info.nTroubleKey; }
    const StatusInfoRow& GetStatusInfo() const { return m_info; }
    const DialogTypeRow& GetDialogType() const { return m_dialogType; }
    // Wave resource of the status's sound: the second value of its dialog type row.
    int32_t GetSoundId() const { return m_dialogType.nValue2; }
    const TroubleInfo& GetTroubleInfo() const { return m_trouble; }
    int32_t GetKeepButtons() const { return m_nKeepButtons; }

    // 1 and a copy of the decoded reply when there is one, else 0.
    int GetStatusBuff(StatusBuff* out) const;
    // kPrintingState*.
    int GetPrintingState() const;
    // 1 and dwJobID when there is a reply and out is given, else 0.
    int GetStatusJobID(uint32_t* out) const;
    // 82, 83 or 84 for paper state 0, 1 or 2 when the reply reports paper; else -1.
    int32_t GetPaperRemainNo() const;
    // 1909, 1910, 1911 or 0.
    uint32_t GetMediaIndicator() const;
    StatusText GetMediaTypeText() const;
    StatusText GetMediaSizeText() const;
    StatusText GetPaperRemainText() const;

    // Ink view: output[count] for positions 0..8; count must be 9. Modes kInkInfo*. 1 done.
    int GetInkInfo(int mode, uint8_t* out, size_t count) const;
    // 1 when the warnings hold 0x10 + position or 0x30 + position (position 0..9).
    int IsInkLow(int position) const;
    // Maintenance tanks: output[count]; count must be 3. Modes kMaintInfo*. 1 done.
    int GetMaintenanceInfo(int mode, uint8_t* out, size_t count) const;
    // Copies the reply's extra bytes (at most 20); the number copied.
    size_t GetExtraBytes(uint8_t* out, size_t length) const;

private:
    uint8_t InkCondition(size_t position) const;

    uint32_t m_bHasReply = 0;
    StatusBuff m_buff{};
    StatusInfoRow m_info{};
    DialogTypeRow m_dialogType{};
    TroubleInfo m_trouble;
    int32_t m_nKeepButtons = 0;
};

// Colour bit of the ink at a position of the reply (0..8): the colour key of the nine-ink table row
// with the position's ink code; 0 without a reply, for a position the reply names no code for,
// or a code of no row.
uint32_t ColourBitOfPosition(const CPrinterStatus& status, int position);

}  // namespace zev
