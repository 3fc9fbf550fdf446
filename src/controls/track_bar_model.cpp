// Track bar state and rules; see track_bar_model.h.
#include "controls/track_bar_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zev {

namespace {

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp(v, kInt32Min, kInt32Max)); }

}  // namespace

// The WM_USER operations by code; codes not listed do nothing and give 0.
const CTrackBarModel::OpEntry CTrackBarModel::kOperations[] = {
    {0, &CTrackBarModel::OpSetRange},         {1, &CTrackBarModel::OpSetPageSize},
    {2, &CTrackBarModel::OpSetPosition},      {3, &CTrackBarModel::OpGetPosition},
    {4, &CTrackBarModel::OpShowTicks},        {5, &CTrackBarModel::OpSetSelection},
    {6, &CTrackBarModel::OpSetTickFrequency}, {7, &CTrackBarModel::OpStepOne},
    {8, &CTrackBarModel::OpSetMaximum},       {9, &CTrackBarModel::OpGetMaximum},
    {11, &CTrackBarModel::OpNotifyWithCode},
};

CTrackBarModel::CTrackBarModel() = default;

void CTrackBarModel::Layout(int32_t nWidth, int32_t nHeight) {
    m_metrics = nHeight > kTrackBarTallAbove ? kTrackBarTallMetrics : kTrackBarLowMetrics;
    // A client narrower than the margins and the thumb still gets a channel of one pixel.
    const int64_t length =
        int64_t{nWidth} - m_metrics.nRightMargin - m_metrics.nThumbWidth - m_metrics.nLeftMargin;
    m_nChannelLength = static_cast<int32_t>(std::clamp<int64_t>(length, 1, kInt32Max));
}

int64_t CTrackBarModel::TickSpacing() const {
    if (!m_bTicksShown || m_nTickFrequency <= 0 || m_nRange <= 0) return 0;
    // range / (k * frequency) <= length holds from k = range / ((length + 1) * frequency) + 1 on:
    // computed, not searched, for a range of 2^31 - 1 over a few pixels.
    const int64_t pixels = int64_t{std::max(m_nChannelLength, 0)} + 1;
    const int64_t frequency = m_nTickFrequency;
    return (m_nRange / (pixels * frequency) + 1) * frequency;
}

int32_t CTrackBarModel::StepX(int32_t nStep) const {
    // Steps are spread evenly: every step gets length / range pixels (or shares a pixel with its
    // neighbours when the range is longer than the channel) and the remainder is spread as one
    // extra pixel at regular steps.
    int64_t offset = 0;
    if (m_nRange > 0) offset = int64_t{std::clamp(nStep, 0, m_nRange)} * m_nChannelLength / m_nRange;
    return static_cast<int32_t>(m_metrics.nLeftMargin + offset);
}

TrackOpResult CTrackBarModel::Operate(uint32_t nOp, int64_t nValue) {
    m_bMovedByOp = false;
    for (const OpEntry& entry : kOperations) {
        if (entry.nCode == nOp) return {(this->*entry.pfn)(nValue), m_bMovedByOp};
    }
    return {0, false};
}

void CTrackBarModel::SetBaseAndRange(int32_t nBase, int64_t nRange) {
    m_nBase = nBase;
    // The base comes from 16 unsigned bits, so the upper bound stays positive.
    m_nRange = static_cast<int32_t>(std::clamp<int64_t>(nRange, 1, kInt32Max - nBase));
    m_nPosition = std::min(m_nPosition, m_nRange);
    if (m_nSelection > m_nRange) m_nSelection = -1;
}

int64_t CTrackBarModel::OpSetRange(int64_t v) {
    const auto packed = static_cast<uint32_t>(v);
    const int32_t nMin = static_cast<int32_t>(packed & 0xFFFF);
    const int32_t nMax = static_cast<int32_t>(packed >> 16);
    m_nPosition = 0;
    if (nMin == nMax) {
        SetBaseAndRange(0, 1);
    } else {
        // A maximum below the minimum keeps the minimum with one step, as operation 8 does.
        SetBaseAndRange(nMin, int64_t{nMax} - nMin);
    }
    return 0;
}

int64_t CTrackBarModel::OpSetPageSize(int64_t v) {
    m_nPageSize = ToInt32(v);
    return 0;
}

int64_t CTrackBarModel::OpSetPosition(int64_t v) {
    const int64_t step = v - m_nBase;
    m_nPosition = (step >= 0 && step <= m_nRange) ? static_cast<int32_t>(step) : 0;
    return 0;
}

int64_t CTrackBarModel::OpGetPosition(int64_t) { return Position(); }

int64_t CTrackBarModel::OpShowTicks(int64_t v) {
    m_bTicksShown = v != 0;
    return 0;
}

int64_t CTrackBarModel::OpSetSelection(int64_t v) {
    const int64_t step = v - m_nBase;
    if (step >= 0 && step <= m_nRange) {
        m_nSelection = static_cast<int32_t>(step);
        return 1;
    }
    m_nSelection = -1;
    return 0;
}

int64_t CTrackBarModel::OpSetTickFrequency(int64_t v) {
    m_nTickFrequency = ToInt32(v);
    return 0;
}

int64_t CTrackBarModel::OpStepOne(int64_t v) {
    if (v == 0) m_bMovedByOp = Move(TrackMove::LineToMin);
    if (v == 1) m_bMovedByOp = Move(TrackMove::LineToMax);
    return 0;
}

int64_t CTrackBarModel::OpSetMaximum(int64_t v) {
    // The minimum stays; a maximum at or below it leaves one step instead of an empty range.
    SetBaseAndRange(m_nBase, v - m_nBase);
    return 0;
}

int64_t CTrackBarModel::OpGetMaximum(int64_t) { return Maximum(); }

int64_t CTrackBarModel::OpNotifyWithCode(int64_t) {
    m_nNotifyStyle = kNotifyWithCode;
    return 0;
}

bool CTrackBarModel::MoveTo(int64_t nStep) {
    const auto step = static_cast<int32_t>(std::clamp<int64_t>(nStep, 0, m_nRange));
    if (step == m_nPosition) return false;
    m_nPosition = step;
    return true;
}

bool CTrackBarModel::Move(TrackMove move) {
    switch (move) {
    case TrackMove::LineToMin: return MoveTo(int64_t{m_nPosition} - 1);
    case TrackMove::LineToMax: return MoveTo(int64_t{m_nPosition} + 1);
    case TrackMove::PageToMin: return MoveTo(int64_t{m_nPosition} - m_nPageSize);
    case TrackMove::PageToMax: return MoveTo(int64_t{m_nPosition} + m_nPageSize);
    case TrackMove::ToMin: return MoveTo(0);
    case TrackMove::ToMax: return MoveTo(m_nRange);
    }
    return false;
}

bool CTrackBarModel::DragTo(int32_t x) {
    if (m_nRange <= 0) return false;
    const int64_t d = std::clamp<int64_t>(int64_t{x} - m_metrics.nLeftMargin, 0, m_nChannelLength);
    const int64_t length = m_nChannelLength;
    // The step nearest to d along the channel, a tie going to the upper step.
    int64_t best = (2 * d * m_nRange + length) / (2 * length);
    if (m_nRange <= m_nChannelLength) {
        // Each step has its own pixel: compare the thumb positions the layout really gives.
        const int64_t centre = best;
        int64_t bestDistance = -1;
        for (int64_t step = std::max<int64_t>(centre - 1, 0); step <= std::min<int64_t>(centre + 1, m_nRange); ++step) {
            const int64_t distance = std::llabs(StepX(static_cast<int32_t>(step)) - m_metrics.nLeftMargin - d);
            if (bestDistance < 0 || distance <= bestDistance) {
                best = step;
                bestDistance = distance;
            }
        }
    }
    return MoveTo(best);
}

bool CTrackBarModel::PageToward(int32_t x) {
    return Move(x < ThumbX() ? TrackMove::PageToMin : TrackMove::PageToMax);
}

void CTrackBarModel::ThumbRect(int32_t rect[4]) const {
    const int32_t x = ThumbX();
    const int32_t y = ChannelY();
    rect[0] = x + m_metrics.nThumbInset - 5;
    rect[1] = y + m_metrics.nThumbTopAdjust - 8;
    rect[2] = x - m_metrics.nThumbInset + 5;
    rect[3] = y - m_metrics.nThumbBottomAdjust + 12;
}

bool CTrackBarModel::InThumb(int32_t x, int32_t y) const {
    int32_t r[4];
    ThumbRect(r);
    return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3];
}

TrackKeyAction CTrackBarModel::ArrowDown(uint32_t nKey, int32_t nDirection, bool bRepeated) {
    switch (m_keyState) {
    case TrackKeyState::Idle:
        break;
    case TrackKeyState::Down:
        if (nKey == m_nKey && bRepeated) {
            // The held key repeats: from now on the timer moves the thumb.
            m_keyState = TrackKeyState::Repeating;
            return {0, true};
        }
        break;
    case TrackKeyState::Repeating:
    case TrackKeyState::Switched:
        if (nKey != m_nKey) {
            // Another arrow while repeating: the running repeat goes its way.
            m_keyState = TrackKeyState::Switched;
            m_nKey = nKey;
            m_nKeyDirection = nDirection;
        }
        return {0, false};
    }
    m_keyState = TrackKeyState::Down;
    m_nKey = nKey;
    m_nKeyDirection = nDirection;
    return {nDirection, false};
}

bool CTrackBarModel::ArrowUp(uint32_t nKey) {
    if (m_keyState == TrackKeyState::Idle || nKey != m_nKey) return false;
    StopKeys();
    return true;
}

int32_t CTrackBarModel::RepeatDirection() const {
    const bool repeating = m_keyState == TrackKeyState::Repeating || m_keyState == TrackKeyState::Switched;
    return repeating ? m_nKeyDirection : 0;
}

void CTrackBarModel::StopKeys() {
    m_keyState = TrackKeyState::Idle;
    m_nKey = 0;
    m_nKeyDirection = 0;
}

TrackScrollNotice CTrackBarModel::Notice(uintptr_t hwnd) const {
    const auto position16 = static_cast<uintptr_t>(static_cast<uint16_t>(Position()));
    if (m_nNotifyStyle == kNotifyWithCode) return {0x80000u + position16, hwnd};
    // The legacy form packs the window handle above the position (its upper bits are lost in
    // a 32-bit build; receivers read the position from the low word).
    return {0, (hwnd << 16) | position16};
}

}  // namespace zev
