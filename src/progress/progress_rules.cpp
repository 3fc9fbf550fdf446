/*
 * Pure helpers behind the progress meter: rank and split wait flags, map job command codes to a
 * send kind and decide whether a pause or resume is worth sending, keep the registered job list,
 * and decode little-endian job text, host info and ink set blocks. Apart from the job list, each
 * works only on its arguments.
 */
#include "progress/progress_rules.h"

#include <algorithm>

namespace zev {

// The first ranked flag present wins; flags outside the ranking fall back to the lowest set bit,
// e.g. unranked 0x30 gives 0x10.
uint32_t RankWaitReason(uint32_t flags) noexcept {
    if (flags == 0) return 0;
    for (uint32_t flag : kWaitReasonRanking) {
        if (flags & flag) return flag;
    }
    return flags & (~flags + 1);  // lowest set bit
}

// The at-once flag gets its own write; the rest splits by the mask into flags written now and
// flags left offered, e.g. 0x7 with mask 0x2 and no at-once flag gives masked 0x2, remaining 0x5.
WaitAcknowledgePlan PlanWaitAcknowledge(uint32_t flags, uint32_t autoClearMask) noexcept {
    WaitAcknowledgePlan plan;
    if (flags & kWaitAckAtOnce) {
        plan.immediateWrite = kWaitAckAtOnce;
        flags &= ~kWaitAckAtOnce;
    }
    plan.maskedWrite = flags & autoClearMask;
    plan.remaining = flags & ~autoClearMask;
    return plan;
}

uint32_t WaitChangeWrite(uint32_t offered, uint32_t now) noexcept {
    const uint32_t changed = offered ^ now;
    // A change of 0x20 alone or 0x20000 alone is not written back.
    if (changed == 0x20 || changed == 0x20000) return 0;
    return changed;
}

CommandSend JobCommandSendKind(uint32_t code) noexcept {
    for (const JobCommandRule& rule : kJobCommandRules) {
        if (rule.code == code) return rule.send;
    }
    return CommandSend::kNothing;
}

CommandStatusDecision DecidePauseResume(CommandSend kind, uint32_t jobStatus) noexcept {
    // A done job reports 1 for any kind; otherwise a command is sent only when it changes state.
    if (jobStatus & kJobStatusDone) return {false, 1};
    const bool paused = (jobStatus & kJobStatusPaused) != 0;
    if (kind == CommandSend::kPause) return paused ? CommandStatusDecision{false, 0} : CommandStatusDecision{true, 0};
    if (kind == CommandSend::kResume) return paused ? CommandStatusDecision{true, 0} : CommandStatusDecision{false, 0};
    return {false, 0};
}

int PMJobList::Add(uint32_t jobId, uint32_t option) {
    // Duplicates give -1; otherwise the index of the appended entry.
    if (Find(jobId) >= 0) return -1;
    m_entries.push_back({jobId, option});
    return static_cast<int>(m_entries.size() - 1);
}

int PMJobList::Find(uint32_t jobId) const noexcept {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].jobId == jobId) return static_cast<int>(i);
    }
    return -1;
}

bool PMJobList::Remove(uint32_t jobId) {
    const int index = Find(jobId);
    if (index < 0) return false;
    m_entries.erase(m_entries.begin() + index);
    return true;
}

bool PMJobList::RemoveOldest() {
    if (m_entries.empty()) return false;
    m_entries.erase(m_entries.begin());
    return true;
}

uint32_t PMJobList::IdAt(size_t index) const noexcept {
    return index < m_entries.size() ? m_entries[index].jobId : 0;
}

const PMJobEntry* PMJobList::At(size_t index) const noexcept {
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

bool DecodeJobText(const uint8_t* bytes, size_t size, TextFit fit, char16_t (&out)[kJobTextChars]) noexcept {
    // Zero-filling first leaves an empty string on any failure and keeps a terminator after
    // truncation.
    std::fill(std::begin(out), std::end(out), u'\0');
    if (bytes == nullptr) return false;
    // An odd trailing byte is ignored; the scan stops at the first zero unit.
    const size_t units = size / 2;
    size_t length = 0;
    while (length < units && (bytes[2 * length] | bytes[2 * length + 1]) != 0) ++length;
    if (length > kJobTextChars - 1) {
        if (fit == TextFit::kRefuse) return false;
        length = kJobTextChars - 1;
    }
    for (size_t i = 0; i < length; ++i) {
        out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return true;
}

bool IsHostInfoValid(const uint8_t (&block)[kHostInfoBytes]) noexcept {
    // The first byte is the data length.
    return block[0] <= kHostInfoDataBytes;
}

bool ParseInkSet(const uint8_t (&block)[kInkSetBytes], InkSetId& out) noexcept {
    const uint16_t count = static_cast<uint16_t>(block[0] | (block[1] << 8));
    // Out stays untouched when the count is too large; otherwise every slot is read whatever the
    // count.
    if (count > kInkSetIds) return false;
    out.wICNum = count;
    for (size_t i = 0; i < kInkSetIds; ++i) {
        out.wOPIC[i] = static_cast<uint16_t>(block[2 + 2 * i] | (block[3 + 2 * i] << 8));
    }
    return true;
}

}  // namespace zev
