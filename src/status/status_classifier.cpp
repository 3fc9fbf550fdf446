/*
 * Classifies one status request by walking the status tables in a fixed order. The channel picks
 * the reply kind, and a kind-1 reply is decoded into a StatusBuff. The chosen warning and the ink
 * state mask then select the first matching status code row, whose number (or a forced one) finds
 * a status info row. A copy of that row has its buttons adjusted, with the caller's queued-job
 * callback asked only for offline-cancel rows, and its dialog type row is looked up.
 */
#include "status/status_classifier.h"

#include <algorithm>

#include "status/status_info.h"

namespace zev {

namespace {

// Of the ink mask columns only the low 32 bits and the low four bits of the upper half take
// part in a match: nine positions of four bits.
constexpr uint64_t kInkMaskCompared = 0x0000000FFFFFFFFFULL;

// High nibbles of the warning codes in the order they are preferred.
constexpr uint8_t kWarningNibbleOrder[] = {0x0, 0x2, 0x4, 0x3, 0x1};

// Warning codes of the record, never more than its array holds.
size_t WarningCount(const StatusBuff& buff) {
    // Keeps loops inside byWarning when the decoded count is above 30.
    return std::min<size_t>(buff.byWarningCount, kMaxWarnings);
}

bool ColumnMatches(int16_t column, uint8_t value) {
    return column == kAny || column == value;
}

}  // namespace

int32_t ReplyKindOfChannel(uint32_t channel) {
    for (const ReplyKindRow& row : kReplyKindTable) {
        if (row.dwChannel == channel) {
            return row.nKind;
        }
    }
    return kReplyKindNone;
}

int ClampInkColorNum(int inkColorNum) {
    // Example: 0 becomes 1, 12 becomes 9.
    return std::clamp(inkColorNum, 1, kMaskedInkPositions);
}

uint8_t ChooseWarning(const StatusBuff& buff) {
    const size_t count = WarningCount(buff);
    if (count == 0) {
        return 0;
    }
    // Nibble order outweighs position: with codes 0x15 then 0x23, 0x23 wins because nibble 2 is
    // tried before 1.
    for (uint8_t nibble : kWarningNibbleOrder) {
        for (size_t i = 0; i < count; ++i) {
            if ((buff.byWarning[i] >> 4) == nibble) {
                return buff.byWarning[i];
            }
        }
    }
    // Reached when no code has a listed nibble, such as 0x51.
    return buff.byWarning[0];
}

uint64_t ComputeInkStateMask(const StatusBuff& buff, int inkColorNum) {
    const int positions = ClampInkColorNum(inkColorNum);
    uint64_t mask = 0;
    for (int p = 0; p < positions; ++p) {
        int bit;
        // Remaining values 1..100 and any other byte set no bit for their position.
        switch (buff.byInkRemain[p]) {
        case 0: bit = 0; break;
        case kRemainRefill: bit = 1; break;
        case kRemainNotAvailable: bit = 2; break;
        case kRemainCheck: bit = 3; break;
        default: continue;
        }
        // Example: position 2 with remaining 254 sets bit 9; the highest possible bit, 35, lies
        // inside kInkMaskCompared.
        mask |= uint64_t{1} << (4 * p + bit);
    }
    return mask;
}

uint64_t ComputeWarningMask(const StatusBuff& buff) {
    uint64_t mask = 0;
    const size_t count = WarningCount(buff);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t code = buff.byWarning[i];
        // Only codes 0x10..0x18 count; 0x12 sets bit 8.
        if (code >= 0x10 && code < 0x10 + kMaskedInkPositions) {
            mask |= uint64_t{1} << (4 * (code - 0x10));
        }
    }
    return mask;
}

bool StatusCodeRowMatches(const StatusCodeRow& row, const StatusBuff& buff, uint8_t chosenWarning,
                          uint64_t inkStateMask) {
    if (!ColumnMatches(row.nStatus, buff.byStatus) || !ColumnMatches(row.nError, buff.byError)) {
        return false;
    }
    if (row.nWarning == kNoWarning) {
        if (WarningCount(buff) != 0) {
            return false;
        }
    } else if (row.nWarning != kAny) {
        if (WarningCount(buff) == 0 || row.nWarning != chosenWarning) {
            return false;
        }
    }
    // Without the paper flag, a row naming a paper value never matches.
    if (row.nPaper != kAny && (buff.bPaperRemain == 0 || row.nPaper != buff.byPaperRemain[0])) {
        return false;
    }
    // A row with an empty ink mask ignores ink; otherwise one shared bit within the low 36 is
    // enough.
    return row.qwInkMask == 0 || (row.qwInkMask & inkStateMask & kInkMaskCompared) != 0;
}

uint16_t GetStatusNo(const StatusBuff& buff, int inkColorNum) {
    const uint8_t warning = ChooseWarning(buff);
    const uint64_t inkStateMask = ComputeInkStateMask(buff, inkColorNum);
    // First match wins, so an earlier, more general row hides every later row it also matches.
    for (const StatusCodeRow& row : kStatusCodeTable) {
        if (StatusCodeRowMatches(row, buff, warning, inkStateMask)) {
            return row.wStatusNo;
        }
    }
    return 0;
}

int32_t SearchStatusInfo(int32_t kind, int32_t number) {
    for (size_t i = 0; i < std::size(kStatusInfoTable); ++i) {
        const StatusInfoRow& row = kStatusInfoTable[i];
        const bool endRow = row.nKind == kReplyKindNone && row.nStatus == kDefaultStatusRow;
        // The match is tested before the end check so that (0, -1) itself can be found.
        if (row.nKind == kind && row.nStatus == number) {
            return static_cast<int32_t>(i);
        }
        if (endRow) {
            break;
        }
    }
    return -1;
}

const DialogTypeRow* FindDialogType(int32_t type) {
    for (const DialogTypeRow& row : kDialogTypeTable) {
        if (row.nType == type) {
            return &row;
        }
    }
    return nullptr;
}

bool IsMaintenanceStatus(int32_t number) {
    return number == 64 || (number >= 88 && number <= 93) || number == 95 ||
           (number >= 99 && number <= 101);
}

bool NeedsQueuedJobCheck(const StatusInfoRow& row) {
    return row.nButton2 == kButtonOfflineCancel;
}

void ApplyButtonRules(StatusInfoRow& row, const ButtonRuleInput& input) {
    if (NeedsQueuedJobCheck(row)) {
        if (!input.hasQueuedJob) {
            row.nButton2 = 0;
        }
        return;
    }
    // Channel 0 counts as local, like kLocalButtonChannel.
    const bool foreignChannel = input.remote || (input.channel != 0 && input.channel != kLocalButtonChannel);
    const bool paperStatus = input.statusNumber >= 85 && input.statusNumber <= 87;
    const bool plainClose = row.nButton1 == kButtonClose && row.nButton2 == 0;
    if (!foreignChannel || paperStatus || plainClose) {
        return;
    }
    if (input.keepButtons == 0 || row.nButton1 == kButtonDischargePaper) {
        row.nButton1 = kButtonStop;
    }
    row.nButton2 = 0;
}

int EnumNotifyItemAt(int32_t offered, int32_t& index, uint32_t& nameId, uint32_t& category) {
    // The reset lets the next enumeration start over from the first item.
    if (index < 0 || index >= offered) {
        index = 0;
        return 1;
    }
    const auto at = static_cast<size_t>(index);
    if (at < std::size(kNotifyItemTable)) {
        nameId = kNotifyItemTable[at].dwNameId;
        category = kNotifyItemTable[at].dwCategory;
    } else {
        nameId = kNotifyItemTable[0].dwNameId + static_cast<uint32_t>(index);
        category = 0;
    }
    ++index;
    return 0;
}

int32_t ParseNotifyItemCount(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    if (i < text.size() && text[i] == u'+') {
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The clamp at each step prevents overflow; a longer digit string still yields 2147483647,
        // and a leading '-' stops parsing at 0.
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

bool ClassifyReply(const ClassifyRequest& request, StatusClassification& out) {
    out = StatusClassification{};
    out.keepButtons = request.keepButtons;
    out.replyKind = ReplyKindOfChannel(request.channel);

    int32_t number = -1;
    // Only decoded-kind replies are read; for other kinds the number stays -1 unless forced.
    if (request.reply != nullptr && out.replyKind == kReplyKindDecoded) {
        if (CStatusInfo::ConvertStatusInfo(&out.buff, request.reply, request.length) == 0) {
            return false;
        }
        out.hasReply = true;
        number = GetStatusNo(out.buff, request.inkColorNum);
        // GetStatusNo computed its own copy of the mask; this stores the masks in the record for
        // callers.
        out.buff.qwInkStateMask = ComputeInkStateMask(out.buff, request.inkColorNum);
        out.buff.qwWarningMask = ComputeWarningMask(out.buff);
    }
    if (request.forcedNumber != 0) {
        number = request.forcedNumber;
    }

    int32_t row = SearchStatusInfo(out.replyKind, number);
    if (row < 0) {
        number = kDefaultStatusRow;
        // Falls back to the same kind's default row (status -1).
        row = SearchStatusInfo(out.replyKind, number);
        if (row < 0) {
            return false;
        }
    }
    out.statusNumber = number;
    out.rowIndex = row;
    out.info = kStatusInfoTable[row];

    ButtonRuleInput buttons;
    buttons.statusNumber = number;
    buttons.channel = request.channel;
    buttons.remote = request.remote;
    buttons.keepButtons = request.keepButtons;
    // An unset callback leaves hasQueuedJob true, so the offline cancel button stays.
    if (NeedsQueuedJobCheck(out.info) && request.hasQueuedJob) {
        buttons.hasQueuedJob = request.hasQueuedJob();
    }
    ApplyButtonRules(out.info, buttons);

    out.dialogType = FindDialogType(out.info.nDialogType);
    return true;
}

}  // namespace zev
