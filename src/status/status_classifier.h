// Classification of a printer status: the reply kind of a channel, the status number of a
// decoded record, its row in the status info table with the buttons the window offers, and its
// dialog type row. Everything here is pure table logic; what needs the spooler, the resource
// module or the utility library is asked for by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "status/status_buff.h"
#include "status/status_tables.h"

namespace zev {

// Status numbers with a meaning of their own.
constexpr int32_t kStatusNoCommYet = 1000;     // no status obtained yet
constexpr int32_t kStatusCommError = 21;       // communication error
constexpr int32_t kStatusCommErrorReport = 22; // communication error, with error reporting
constexpr int32_t kStatusMailboxState3 = 16;   // the printing side reported mailbox state 3
constexpr int32_t kStatusOffline = 72;         // the spooler holds the printer offline

// Button string IDs (each also names the button's action).
constexpr int32_t kButtonClose = 1600;
constexpr int32_t kButtonStop = 1601;
constexpr int32_t kButtonDischargePaper = 1605;
constexpr int32_t kButtonCancel = 1606;
constexpr int32_t kButtonReturn = 1608;
constexpr int32_t kButtonStopReset = 1612;
constexpr int32_t kButtonOfflineCancel = 1614;
constexpr int32_t kButtonPrint = 1616;

// The channel whose buttons stay as the table has them when the channel mode is not remote.
constexpr uint32_t kLocalButtonChannel = 0x10000005;

// Trouble-shooting types of a status.
constexpr uint32_t kTroubleNone = 0;
constexpr uint32_t kTroubleResource = 2;        // trouble-shooting resource of the resource module
constexpr uint32_t kTroubleInkUtility = 3;      // ink replacement utility
constexpr uint32_t kTroubleInkWindow = 4;       // ink replacement window
constexpr uint32_t kTroubleSetupUtility = 5;
constexpr uint32_t kTroublePaperJamWindow = 6;
constexpr uint32_t kTroubleMaintTankWindow = 7;

// The model's ink count when its profile names none.
constexpr int kDefaultInkColorNum = 4;
// Ink positions that take part in the ink state mask.
constexpr int kMaskedInkPositions = 9;

// Reply kind of a status channel (0 for channel 0 and every channel not in the table).
int32_t ReplyKindOfChannel(uint32_t channel);

// The model's ink count brought into 1..9: it bounds loops over nine-entry tables and the ten
// remaining values of the record, so a profile value outside that range must not reach them.
int ClampInkColorNum(int inkColorNum);

// The warning code that decides the status: the first code whose high nibble is 0, else the
// first with 2, then 4, then 3, then 1; else the first code. 0 when the record has none.
uint8_t ChooseWarning(const StatusBuff& buff);

// Four bits per ink position p below the model's ink count (at most 9 positions): remaining 0
// sets bit 4p, 254 bit 4p+1, 255 bit 4p+2, 253 bit 4p+3.
uint64_t ComputeInkStateMask(const StatusBuff& buff, int inkColorNum);

// Bit 4p for each warning code 0x10 + p (p = 0..8).
uint64_t ComputeWarningMask(const StatusBuff& buff);

// Whether one row of the status code table matches the record, given its chosen warning and
// ink state mask.
bool StatusCodeRowMatches(const StatusCodeRow& row, const StatusBuff& buff, uint8_t chosenWarning,
                          uint64_t inkStateMask);

// Status number of a decoded record: the first matching row of the status code table, 0 when
// none matches.
uint16_t GetStatusNo(const StatusBuff& buff, int inkColorNum);

// Index of the first status info row with this reply kind and status number, or -1. The row
// (kind 0, status -1) ends the search and is itself found only for (0, -1).
int32_t SearchStatusInfo(int32_t kind, int32_t number);

// The dialog type row of a key, or null when the table has none.
const DialogTypeRow* FindDialogType(int32_t type);

// Whether a status belongs to the maintenance tank.
bool IsMaintenanceStatus(int32_t number);

// What the button rule needs to know about the status and the caller.
struct ButtonRuleInput {
    int32_t statusNumber = 0;  // after the info row was found (-1 for a default row)
    uint32_t channel = 0;
    bool remote = false;        // bit 0x8000 of the channel mode
    int32_t keepButtons = 0;
    bool hasQueuedJob = true;   // read only for rows whose second button is the offline cancel
};

// Whether the button rule asks the spooler for queued jobs for this row.
bool NeedsQueuedJobCheck(const StatusInfoRow& row);

// Adjusts the buttons of a copy of an info row. A row with the offline cancel button loses it
// when no job is queued. Otherwise, on a remote channel mode or a channel other than 0 and
// kLocalButtonChannel, every row but the paper statuses 85, 86 and 87 and the plain close row
// (1600, 0) loses its second button, and its first becomes stop unless the caller keeps buttons
// (discharge paper always becomes stop).
void ApplyButtonRules(StatusInfoRow& row, const ButtonRuleInput& input);

// One notification item offered by the preferences: the string ID of its name and its notify
// category. Items beyond the table have category 0 and the name 1001 + index.
// Returns 0 with the item of *index and the index advanced by one; 1 with the index back at 0
// when it is negative or not below the number of items offered.
int EnumNotifyItemAt(int32_t offered, int32_t& index, uint32_t& nameId, uint32_t& category);

// Number of notification items offered, from the text of the resource module's count string:
// its leading decimal number, 0 when the text holds none (or a negative one).
int32_t ParseNotifyItemCount(std::u16string_view text);

// One status request: a reply of a channel, or a status number forced by the caller.
struct ClassifyRequest {
    uint32_t channel = 0;
    const uint8_t* reply = nullptr;  // null when only a forced number is classified
    size_t length = 0;
    int32_t forcedNumber = 0;        // 0: none
    bool remote = false;
    int32_t keepButtons = 0;
    int inkColorNum = kDefaultInkColorNum;
    // Asked only when the row's second button is the offline cancel: true when the printer has a
    // queued job or the spooler cannot tell. Unset counts as true.
    std::function<bool()> hasQueuedJob;
};

// The classified status of one request.
struct StatusClassification {
    int32_t replyKind = kReplyKindNone;
    int32_t statusNumber = -1;         // -1 when the kind's default row was taken
    int32_t rowIndex = -1;             // index into kStatusInfoTable
    StatusInfoRow info{};              // copy of the row with the button rules applied
    const DialogTypeRow* dialogType = nullptr;
    bool hasReply = false;             // buff holds the decoded reply, masks included
    StatusBuff buff{};
    int32_t keepButtons = 0;

    const StatusBuff* StatusBuffOrNull() const { return hasReply ? &buff : nullptr; }
};

// Classifies a request: decodes a reply of kind 1 and finds its status number (masks written
// into the record), lets a forced number replace it, finds the info row (the kind's default row
// when the number has none), applies the button rules and looks up the dialog type row.
// False when a kind-1 reply cannot be decoded or the kind has no row at all.
bool ClassifyReply(const ClassifyRequest& request, StatusClassification& out);

}  // namespace zev
