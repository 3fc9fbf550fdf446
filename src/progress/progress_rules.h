// Decision rules of the job progress meter that need no operating system: wait-flag ranking and
// acknowledgement, job commands, the registered-job list, and checks of the values the progress
// interface hands back (texts, host information, ink set). Everything read from the interface is
// treated as outside input: sizes are the buffer's, never a terminator's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zev {

// Wait flags (item 203 and the meter's offered flags).
constexpr uint32_t kWaitChipCheck = 0x1;
constexpr uint32_t kWaitDuplex1 = 0x2;
constexpr uint32_t kWaitDuplex2 = 0x4;
constexpr uint32_t kWaitInkSet = 0x8;
constexpr uint32_t OVM_WAIT_REMAINPAPER = 0x2000;
constexpr uint32_t kWaitPwCheck = 0x10000;
constexpr uint32_t kWaitAckAtOnce = 0x80000000u;

// Auto-clear masks: the status window keeps 0x1, 0x4, 0x2000 and 0x10000 for the user; the
// short-lived meter of the completion wait acknowledges everything.
constexpr uint32_t kStatusWindowAutoClear = 0xFFFEDFFAu;
constexpr uint32_t kCompletionAutoClear = 0xFFFFFFFFu;

// Order in which pending flags are offered to the user, most urgent first.
constexpr std::array<uint32_t, 15> kWaitReasonRanking = {
    0x1, 0x4000, 0x8000, 0x40, 0x80, 0x100, 0x20, 0x20000, 0x10, 0x200, 0x8, 0x400, 0x2, 0x4, 0x2000,
};

// The flag to offer first: the first of the ranking that is set, else the lowest set bit; 0 when
// flags is 0.
uint32_t RankWaitReason(uint32_t flags) noexcept;

// What the meter does with freshly read wait flags before offering any: the acknowledgements to
// write to item 203, in order (0 = no write), and the flags that remain.
struct WaitAcknowledgePlan {
    uint32_t immediateWrite = 0;  // 0x80000000 alone
    uint32_t maskedWrite = 0;     // every other flag of the auto-clear mask, in one value
    uint32_t remaining = 0;
};
WaitAcknowledgePlan PlanWaitAcknowledge(uint32_t flags, uint32_t autoClearMask) noexcept;

// The item-203 value that reports a change of the offered flags (offered -> now), or 0 when
// nothing is written: the bits that differ, except a change of exactly 0x20 or exactly 0x20000,
// which the interface is not told.
uint32_t WaitChangeWrite(uint32_t offered, uint32_t now) noexcept;

// Job commands (item 201) and how the meter sends each.
enum JobCommandCode : uint32_t {
    OVM_COMMAND_NONE = 0,
    OVM_COMMAND_PAUSE = 1,
    OVM_COMMAND_RESUME = 2,
    OVM_COMMAND_DELETE = 3,
    OVM_COMMAND_BKSAVE = 10,
    OVM_COMMAND_CONTIN_MSGON = 11,
    OVM_COMMAND_CONTIN_MSGOFF = 12,
    OVM_COMMAND_CLSAVE = 13,
    OVM_COMMAND_CLCONT_MSGON = 14,
    OVM_COMMAND_CLCONT_MSGOFF = 15,
};

enum class CommandSend : uint8_t {
    kNothing,       // unknown code: nothing is sent, counts as done
    kAsIs,          // the code is written to item 201
    kPause,         // after a job-status check (CommandStatusDecision)
    kResume,        // after a job-status check
    kDeleteReason,  // the reason goes to item 202 first, then the code; the second write counts
};

struct JobCommandRule {
    uint32_t code;
    CommandSend send;
};
constexpr std::array<JobCommandRule, 9> kJobCommandRules = {{
    {OVM_COMMAND_PAUSE, CommandSend::kPause},
    {OVM_COMMAND_RESUME, CommandSend::kResume},
    {OVM_COMMAND_DELETE, CommandSend::kDeleteReason},
    {OVM_COMMAND_BKSAVE, CommandSend::kAsIs},
    {OVM_COMMAND_CONTIN_MSGON, CommandSend::kAsIs},
    {OVM_COMMAND_CONTIN_MSGOFF, CommandSend::kAsIs},
    {OVM_COMMAND_CLSAVE, CommandSend::kAsIs},
    {OVM_COMMAND_CLCONT_MSGON, CommandSend::kAsIs},
    {OVM_COMMAND_CLCONT_MSGOFF, CommandSend::kAsIs},
}};
CommandSend JobCommandSendKind(uint32_t code) noexcept;

// Job status bits that decide pause and resume.
constexpr uint32_t kJobStatusDone = 0x8;
constexpr uint32_t kJobStatusPaused = 0x10;

// Pause or resume against the job status just read: write the code, or answer without writing.
struct CommandStatusDecision {
    bool write = false;
    int result = 0;  // when nothing is written: 1 done, 0 failure
};
CommandStatusDecision DecidePauseResume(CommandSend kind, uint32_t jobStatus) noexcept;

// Delete reasons the system passes with OVM_COMMAND_DELETE.
constexpr uint32_t kDeleteReasonUserCancel = 0x10000;
constexpr uint32_t kDeleteReasonRemainPaper = 0x200000;
constexpr uint32_t kDeleteReasonPwStop = 0x800000;
constexpr uint32_t kDeleteReasonDuplexCancel = 0xFFFF0000u;

// Registered jobs, oldest first, no two with the same id.
struct PMJobEntry {
    uint32_t jobId = 0;
    uint32_t option = 0;
};

class PMJobList {
public:
    // Index of the new entry, or -1 when the id is already registered.
    int Add(uint32_t jobId, uint32_t option);
    int Find(uint32_t jobId) const noexcept;
    // Removes the first entry with the id; false when there is none.
    bool Remove(uint32_t jobId);
    // Removes the oldest entry; false when the list is empty.
    bool RemoveOldest();
    size_t Count() const noexcept { return m_entries.size(); }
    // Id at index, 0 outside the list.
    uint32_t IdAt(size_t index) const noexcept;
    const PMJobEntry* At(size_t index) const noexcept;
    const std::vector<PMJobEntry>& Entries() const noexcept { return m_entries; }
    // Keeps only the entries for which keep(entry) is true.
    template <typename Keep>
    void RemoveUnless(Keep keep) {
        std::vector<PMJobEntry> kept;
        for (const PMJobEntry& e : m_entries) {
            if (keep(e)) kept.push_back(e);
        }
        m_entries.swap(kept);
    }

private:
    std::vector<PMJobEntry> m_entries;
};

// A registration starts a worker only when it is the first entry and the last spooler check
// found nothing left: otherwise the running worker picks it up.
constexpr bool RegistrationStartsWorker(int index, bool jobsRemaining) noexcept {
    return index == 0 && !jobsRemaining;
}

// Texts of the interface (items 23 to 26): UTF-16 in a buffer of at most 130 bytes, kept in 64
// characters (63 and the terminator).
constexpr size_t kJobTextChars = 64;
enum class TextFit : uint8_t {
    kCut,     // a longer text keeps its first 63 characters
    kRefuse,  // a longer text is not taken
};
// Decodes the text in bytes[size] (little-endian UTF-16, ending at the first 0 unit or at the
// end of the buffer) into out[kJobTextChars], always terminated. False (out empty) when the text
// is longer than 63 characters under kRefuse; under kCut it is cut and the result is true.
bool DecodeJobText(const uint8_t* bytes, size_t size, TextFit fit, char16_t (&out)[kJobTextChars]) noexcept;

// Host information (item 4): length byte, m1 byte, 32 data bytes. A length above 32 does not
// describe the block: such a block is invalid.
constexpr size_t kHostInfoBytes = 34;
constexpr size_t kHostInfoDataBytes = 32;
bool IsHostInfoValid(const uint8_t (&block)[kHostInfoBytes]) noexcept;

// Ink set identification (item 22): 16-bit count and 31 16-bit ids; a count above 31 is refused.
constexpr size_t kInkSetBytes = 64;
constexpr size_t kInkSetIds = 31;
struct InkSetId {
    uint16_t wICNum = 0xFFFF;  // 0xFFFF: none read
    uint16_t wOPIC[kInkSetIds] = {};
};
// True and set when the block holds a usable ink set; false leaves out unchanged.
bool ParseInkSet(const uint8_t (&block)[kInkSetBytes], InkSetId& out) noexcept;

}  // namespace zev
