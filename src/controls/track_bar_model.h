// State and rules of the track bar control without any window: range and position in steps,
// the pixel layout of the channel and thumb, moves by line, page, Home/End and drag, the
// arrow-key repeat states and the WM_USER operations. The window class in track_bar.cpp feeds it
// messages and draws what it says.
#pragma once

#include <cstdint>

namespace zev {

// Six numbers chosen by the client height: the thumb's horizontal inset, the adjustments of its
// top and bottom edge, the thumb width, the right margin and the left margin.
struct TrackBarMetrics {
    int32_t nThumbInset;
    int32_t nThumbTopAdjust;
    int32_t nThumbBottomAdjust;
    int32_t nThumbWidth;
    int32_t nRightMargin;
    int32_t nLeftMargin;
};
inline constexpr int32_t kTrackBarTallAbove = 22;  // client heights above this use the tall set
inline constexpr TrackBarMetrics kTrackBarTallMetrics{0, 0, 0, 14, 10, 12};
inline constexpr TrackBarMetrics kTrackBarLowMetrics{2, 3, 4, 8, 6, 7};

// A move of the thumb, named by where it goes.
enum class TrackMove : uint8_t { LineToMin, LineToMax, PageToMin, PageToMax, ToMin, ToMax };

enum class TrackKeyState : uint8_t { Idle = 0, Down = 1, Repeating = 2, Switched = 3 };

// What a press of an arrow key asks for: a line move now (-1 toward the minimum, +1 toward the
// maximum, 0 none) and whether the repeat timer starts.
struct TrackKeyAction {
    int32_t nLineMove;
    bool bStartTimer;
};

// Result of a WM_USER operation: the value returned to the sender, and whether the position
// changed by a move that notifies the parent.
struct TrackOpResult {
    int64_t nResult;
    bool bMoved;
};

// wParam and lParam of a WM_HSCROLL notice.
struct TrackScrollNotice {
    uintptr_t wParam;
    uintptr_t lParam;
};

class CTrackBarModel {
public:
    static constexpr uint32_t kNotifyLegacy = 0;
    static constexpr uint32_t kNotifyWithCode = 1;

    CTrackBarModel();

    // Takes the client size: chooses the metrics and lays the steps out on the channel.
    void Layout(int32_t nWidth, int32_t nHeight);
    // Applies WM_USER operation nOp with the message's lParam.
    TrackOpResult Operate(uint32_t nOp, int64_t nValue);

    // Each returns true when the position changed.
    bool Move(TrackMove move);
    bool DragTo(int32_t x);
    // A click at (x, y) outside the thumb pages toward it.
    bool PageToward(int32_t x);

    bool InThumb(int32_t x, int32_t y) const;
    // Left, top, right and bottom of the thumb rectangle (right and bottom inclusive).
    void ThumbRect(int32_t rect[4]) const;

    TrackKeyAction ArrowDown(uint32_t nKey, int32_t nDirection, bool bRepeated);
    // True when nKey is the key being handled or repeated: the repeat ends.
    bool ArrowUp(uint32_t nKey);
    // Line move for one repeat tick; 0 when no key repeats.
    int32_t RepeatDirection() const;
    void StopKeys();
    TrackKeyState KeyState() const { return m_keyState; }

    int32_t Minimum() const { return m_nBase; }
    int32_t Maximum() const { return m_nBase + m_nRange; }
    int32_t Range() const { return m_nRange; }
    int32_t Step() const { return m_nPosition; }
    int32_t Position() const { return m_nBase + m_nPosition; }
    int32_t Selection() const { return m_nSelection; }
    int32_t PageSize() const { return m_nPageSize; }
    bool TicksShown() const { return m_bTicksShown; }
    int32_t TickFrequency() const { return m_nTickFrequency; }
    uint32_t NotifyStyle() const { return m_nNotifyStyle; }
    const TrackBarMetrics& Metrics() const { return m_metrics; }
    int32_t ChannelY() const { return 10 - m_metrics.nThumbTopAdjust; }
    int32_t ChannelLength() const { return m_nChannelLength; }
    // Steps between two short ticks: the smallest multiple of the tick frequency that keeps the
    // ticks no closer than a pixel (range / spacing <= channel length); 0 when no short ticks
    // are drawn (ticks hidden, no frequency or no range).
    int64_t TickSpacing() const;
    // x of the thumb's centre at a step (0 .. range).
    int32_t StepX(int32_t nStep) const;
    int32_t ThumbX() const { return StepX(m_nPosition); }

    // The WM_HSCROLL notice for the current position in the current style.
    TrackScrollNotice Notice(uintptr_t hwnd) const;

private:
    int64_t OpSetRange(int64_t v);
    int64_t OpSetPageSize(int64_t v);
    int64_t OpSetPosition(int64_t v);
    int64_t OpGetPosition(int64_t v);
    int64_t OpShowTicks(int64_t v);
    int64_t OpSetSelection(int64_t v);
    int64_t OpSetTickFrequency(int64_t v);
    int64_t OpStepOne(int64_t v);
    int64_t OpSetMaximum(int64_t v);
    int64_t OpGetMaximum(int64_t v);
    int64_t OpNotifyWithCode(int64_t v);

    struct OpEntry {
        uint32_t nCode;
        int64_t (CTrackBarModel::*pfn)(int64_t);
    };
    static const OpEntry kOperations[];

    void SetBaseAndRange(int32_t nBase, int64_t nRange);
    bool MoveTo(int64_t nStep);

    TrackBarMetrics m_metrics = kTrackBarLowMetrics;
    int32_t m_nChannelLength = 1;
    int32_t m_nBase = 0;
    int32_t m_nRange = 0;  // no steps until a range is set
    int32_t m_nPosition = 0;
    int32_t m_nPageSize = 0;
    bool m_bTicksShown = false;
    int32_t m_nTickFrequency = 0;
    int32_t m_nSelection = -1;
    uint32_t m_nNotifyStyle = kNotifyLegacy;
    bool m_bMovedByOp = false;

    TrackKeyState m_keyState = TrackKeyState::Idle;
    uint32_t m_nKey = 0;
    int32_t m_nKeyDirection = 0;
};

}  // namespace zev
