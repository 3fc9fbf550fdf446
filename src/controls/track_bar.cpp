// Window side of the track bar: messages, the thread's arrow-key hook, notices and painting.
#include "controls/track_bar.h"

#include <oleacc.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "controls/track_bar_model.h"
#include "foundation/accessible_control.h"
#include "foundation/gdi_owners.h"

namespace zev {

namespace {

constexpr int kStateSlot = 0;        // window extra slot holding the state pointer
constexpr int kWindowExtraBytes = 40;
constexpr int kShortTick = 3;
constexpr int kLongTick = 6;

struct KeyMove {
    UINT vk;
    TrackMove move;
    bool bArrow;  // arrow keys move by line and repeat on the timer
};
constexpr KeyMove kKeyMoves[] = {
    {VK_PRIOR, TrackMove::PageToMin, false}, {VK_NEXT, TrackMove::PageToMax, false},
    {VK_HOME, TrackMove::ToMin, false},      {VK_END, TrackMove::ToMax, false},
    {VK_LEFT, TrackMove::LineToMin, true},   {VK_UP, TrackMove::LineToMin, true},
    {VK_RIGHT, TrackMove::LineToMax, true},  {VK_DOWN, TrackMove::LineToMax, true},
};

const KeyMove* FindKey(WPARAM vk) {
    for (const KeyMove& k : kKeyMoves) {
        if (k.vk == vk) return &k;
    }
    return nullptr;
}

int32_t Direction(TrackMove move) { return move == TrackMove::LineToMin ? -1 : 1; }

LRESULT CALLBACK TrackBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

bool IsOurTrackBar(HWND hwnd) {
    return hwnd && static_cast<ULONG_PTR>(::GetClassLongPtrW(hwnd, GCLP_WNDPROC)) ==
                       reinterpret_cast<ULONG_PTR>(&TrackBarWndProc);
}

// Dialog loops offer each message to the thread's message filter hooks. Arrow keys meant for a
// track bar go to it here, so that the dialog does not move the focus with them.
LRESULT CALLBACK ArrowKeyFilter(int code, WPARAM wParam, LPARAM lParam) {
    const auto* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (code < 0 || !pMsg || pMsg->message != WM_KEYDOWN) return ::CallNextHookEx(nullptr, code, wParam, lParam);
    const KeyMove* key = FindKey(pMsg->wParam);
    if (!key || !key->bArrow || !IsOurTrackBar(pMsg->hwnd)) return ::CallNextHookEx(nullptr, code, wParam, lParam);
    ::SendMessageW(pMsg->hwnd, WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
    // Keys toward the minimum travel on down the chain as not to be processed.
    ::CallNextHookEx(nullptr, key->move == TrackMove::LineToMin ? -1 : code, wParam, lParam);
    return TRUE;
}

// One filter hook per thread, shared by the thread's track bars and removed with the last one,
// so that no hook into this module outlives its windows.
// When a thread started: a thread that got the id of an ended one has another start.
ULONGLONG ThreadStart() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    return (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

class CThreadHooks {
public:
    // False when the hook cannot be set: that window then does not count as a user.
    bool AddUser() {
        CriticalSectionLock lock(m_lock);
        const DWORD thread = ::GetCurrentThreadId();
        const ULONGLONG started = ThreadStart();
        auto it = Find(thread);
        if (it != m_entries.end() && it->started == started) {
            ++it->nUsers;
            return true;
        }
        if (it != m_entries.end()) {
            // A thread that ended with track bars left (their windows went without messages):
            // the system removed its hook, and the handle names none any more.
            it->hook.Release();
            m_entries.erase(it);
        }
        ScopedHook hook(::SetWindowsHookExW(WH_MSGFILTER, &ArrowKeyFilter, nullptr, thread));
        if (!hook) return false;
        m_entries.push_back({thread, started, std::move(hook), 1});
        return true;
    }
    void RemoveUser() {
        CriticalSectionLock lock(m_lock);
        auto it = Find(::GetCurrentThreadId());
        if (it != m_entries.end() && --it->nUsers == 0) m_entries.erase(it);
    }

private:
    struct Entry {
        DWORD dwThreadId;
        ULONGLONG started;
        ScopedHook hook;
        int nUsers;
    };
    std::vector<Entry>::iterator Find(DWORD thread) {
        return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.dwThreadId == thread; });
    }

    CriticalSection m_lock;
    std::vector<Entry> m_entries;
};
CThreadHooks g_threadHooks;

class CTrackBar {
public:
    explicit CTrackBar(HWND hwnd) : m_hwnd(hwnd), m_bHookUser(g_threadHooks.AddUser()) { Relayout(); }
    // Nothing of the control outlives it: its repeat timer, the mouse capture, and the thread's
    // hook into this module once the last track bar of the thread is gone.
    ~CTrackBar() {
        ::KillTimer(m_hwnd, kTrackBarRepeatTimer);
        EndDrag();
        if (m_bHookUser) g_threadHooks.RemoveUser();
    }
    CTrackBar(const CTrackBar&) = delete;
    CTrackBar& operator=(const CTrackBar&) = delete;

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    int32_t Position() const { return m_model.Position(); }

private:
    void Relayout();
    void Redraw() { ::InvalidateRect(m_hwnd, nullptr, FALSE); }
    // Sends the parent the notice of the new position; false when the control went away meanwhile.
    bool Notify();
    bool MoveAndNotify(bool bMoved);
    void OnKeyDown(WPARAM vk, LPARAM flags);
    void OnTimer();
    void OnLButtonDown(int x, int y);
    void OnKillFocus();
    void EndDrag();
    void Paint(HDC dc, const RECT& rc) const;
    void PaintTicks(HDC dc) const;

    // Whether hwnd still has this state after a call that let the parent run (it may destroy us).
    bool Alive(HWND hwnd) const;

    HWND m_hwnd;
    bool m_bHookUser;  // counted among the thread's hook users
    CTrackBarModel m_model;
    bool m_bFocus = false;
    bool m_bDragging = false;
    bool m_bEnabled = true;
    bool m_bKeyInProgress = false;  // an arrow key is being handled: focus loss is undone
};

CTrackBar* StateOf(HWND hwnd) { return reinterpret_cast<CTrackBar*>(::GetWindowLongPtrW(hwnd, kStateSlot)); }

void CTrackBar::Relayout() {
    RECT rc{};
    ::GetClientRect(m_hwnd, &rc);
    m_model.Layout(rc.right - rc.left, rc.bottom - rc.top);
}

bool CTrackBar::Alive(HWND hwnd) const { return ::IsWindow(hwnd) && StateOf(hwnd) == this; }

// A slider named by its label; its value is its position.
AccessibleFacts DescribeTrackBar(HWND hwnd, const void*) {
    AccessibleFacts facts;
    facts.name = AccessibleLabelOf(hwnd);
    facts.role = ROLE_SYSTEM_SLIDER;
    if (const CTrackBar* state = StateOf(hwnd)) {
        facts.value = std::to_wstring(state->Position());
        facts.hasValue = true;
    }
    return facts;
}

bool CTrackBar::Notify() {
    const HWND hwnd = m_hwnd;
    NotifyAccessibleChange(hwnd, AccessibleChange::Value);
    const TrackScrollNotice notice = m_model.Notice(reinterpret_cast<uintptr_t>(hwnd));
    ::SendMessageW(::GetParent(hwnd), WM_HSCROLL, static_cast<WPARAM>(notice.wParam), static_cast<LPARAM>(notice.lParam));
    return Alive(hwnd);
}

bool CTrackBar::MoveAndNotify(bool bMoved) {
    if (!bMoved) return true;
    Redraw();
    return Notify();
}

void CTrackBar::OnKeyDown(WPARAM vk, LPARAM flags) {
    const KeyMove* key = FindKey(vk);
    if (!key || !m_bEnabled) return;
    if (!key->bArrow) {
        MoveAndNotify(m_model.Move(key->move));
        return;
    }
    m_bKeyInProgress = true;
    const bool repeated = (flags & (LPARAM{1} << 30)) != 0;
    const TrackKeyAction action = m_model.ArrowDown(static_cast<uint32_t>(vk), Direction(key->move), repeated);
    if (action.bStartTimer) ::SetTimer(m_hwnd, kTrackBarRepeatTimer, kTrackBarRepeatPeriodMs, nullptr);
    if (action.nLineMove != 0) {
        const TrackMove move = action.nLineMove < 0 ? TrackMove::LineToMin : TrackMove::LineToMax;
        if (!MoveAndNotify(m_model.Move(move))) return;
    }
    m_bKeyInProgress = false;
}

void CTrackBar::OnTimer() {
    const int32_t direction = m_model.RepeatDirection();
    if (direction == 0) {
        ::KillTimer(m_hwnd, kTrackBarRepeatTimer);
        return;
    }
    m_bKeyInProgress = true;
    if (!MoveAndNotify(m_model.Move(direction < 0 ? TrackMove::LineToMin : TrackMove::LineToMax))) return;
    m_bKeyInProgress = false;
}

void CTrackBar::OnLButtonDown(int x, int y) {
    const HWND hwnd = m_hwnd;
    ::SetFocus(hwnd);  // the window losing the focus may end ours
    if (!Alive(hwnd)) return;
    if (m_model.InThumb(x, y)) {
        m_bDragging = true;
        ::SetCapture(m_hwnd);
        Redraw();
        return;
    }
    MoveAndNotify(m_model.PageToward(x));
}

void CTrackBar::EndDrag() {
    m_bDragging = false;
    if (::GetCapture() == m_hwnd) ::ReleaseCapture();
}

void CTrackBar::OnKillFocus() {
    if (m_bKeyInProgress) {
        ::SetFocus(m_hwnd);
        return;
    }
    m_bFocus = false;
    ::KillTimer(m_hwnd, kTrackBarRepeatTimer);
    m_model.StopKeys();
    EndDrag();
    Redraw();
}

LRESULT CTrackBar::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS:
        m_bFocus = true;
        Redraw();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    case WM_ENABLE:
        m_bEnabled = wParam != 0;
        Redraw();
        return 0;
    case WM_PAINT: {
        ScopedPaint paint(m_hwnd);
        if (paint.Get()) {
            RECT rc{};
            ::GetClientRect(m_hwnd, &rc);
            Relayout();
            Paint(paint.Get(), rc);
        }
        return 0;
    }
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam);
        return 0;
    case WM_KEYUP:
        if (m_model.ArrowUp(static_cast<uint32_t>(wParam))) ::KillTimer(m_hwnd, kTrackBarRepeatTimer);
        return 0;
    case WM_TIMER:
        if (wParam == kTrackBarRepeatTimer) OnTimer();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        if (m_bDragging && (wParam & MK_LBUTTON)) MoveAndNotify(m_model.DragTo(static_cast<short>(LOWORD(lParam))));
        return 0;
    case WM_LBUTTONUP:
        if (m_bDragging) {
            EndDrag();
            Redraw();
        }
        return 0;
    case WM_USER: {
        Relayout();
        const int32_t before = m_model.Position();
        const TrackOpResult result = m_model.Operate(static_cast<uint32_t>(wParam), static_cast<int64_t>(lParam));
        Redraw();
        if (result.bMoved) {
            Notify();
        } else if (m_model.Position() != before) {  // set without a notice: readers still hear it
            NotifyAccessibleChange(m_hwnd, AccessibleChange::Value);
        }
        return static_cast<LRESULT>(result.nResult);
    }
    case WM_GETOBJECT:
        if (const LRESULT answer = AnswerGetObject(m_hwnd, wParam, lParam, DescribeTrackBar)) return answer;
        return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
    default:
        return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

void CTrackBar::PaintTicks(HDC dc) const {
    int32_t thumb[4];
    m_model.ThumbRect(thumb);
    const int top = thumb[3] + 2;
    const HBRUSH brush = ::GetSysColorBrush(COLOR_WINDOWTEXT);
    auto tick = [&](int32_t step, int length) {
        const int x = m_model.StepX(step);
        RECT r{x, top, x + 1, top + length};
        ::FillRect(dc, &r, brush);
    };
    const int32_t range = m_model.Range();
    if (const int64_t every = m_model.TickSpacing(); every > 0) {
        for (int64_t step = 0; step <= range; step += every) tick(static_cast<int32_t>(step), kShortTick);
    }
    tick(0, kLongTick);
    tick(range, kLongTick);
    if (m_model.Selection() >= 0) tick(m_model.Selection(), kLongTick);
}

void CTrackBar::Paint(HDC dc, const RECT& rc) const {
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0) return;
    ScopedMemoryDC mem(::CreateCompatibleDC(dc));
    ScopedBitmap bitmap(::CreateCompatibleBitmap(dc, width, height));
    if (!mem || !bitmap) return;
    {
        ScopedSelectObject selected(mem.Get(), bitmap.Get());
        ScopedBrush background(::CreateSolidBrush(kTrackBarBackground));
        ::FillRect(mem.Get(), &rc, background.Get());

        // The channel, engraved: shadow above, text colour in the middle, highlight below.
        const int left = m_model.Metrics().nLeftMargin;
        const int right = left + m_model.ChannelLength() + 1;
        const int y = m_model.ChannelY();
        constexpr int kChannelColours[] = {COLOR_BTNSHADOW, COLOR_WINDOWTEXT, COLOR_BTNHIGHLIGHT};
        for (int i = 0; i < 3; ++i) {
            RECT line{left, y - 1 + i, right, y + i};
            ::FillRect(mem.Get(), &line, ::GetSysColorBrush(kChannelColours[i]));
        }
        PaintTicks(mem.Get());

        int32_t t[4];
        m_model.ThumbRect(t);
        RECT thumb{t[0], t[1], t[2] + 1, t[3] + 1};
        const UINT edge = (m_bEnabled && !m_bDragging) ? EDGE_RAISED : EDGE_SUNKEN;
        ::DrawEdge(mem.Get(), &thumb, edge, BF_RECT | BF_MIDDLE);
        if (m_bFocus) ::DrawFocusRect(mem.Get(), &rc);
        ::BitBlt(dc, 0, 0, width, height, mem.Get(), 0, 0, SRCCOPY);
    }
}

LRESULT CALLBACK TrackBarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* state = new (std::nothrow) CTrackBar(hwnd);
        if (!state) return -1;
        ::SetWindowLongPtrW(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(state));
        return 0;
    }
    CTrackBar* state = StateOf(hwnd);
    if (!state) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) {
        ::SetWindowLongPtrW(hwnd, kStateSlot, 0);
        delete state;
        return 0;
    }
    return state->OnMessage(msg, wParam, lParam);
}

}  // namespace

bool RegisterTrackBarClass(HINSTANCE hInstance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &TrackBarWndProc;
    wc.cbWndExtra = kWindowExtraBytes;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kTrackBarClassName;
    return ::RegisterClassExW(&wc) != 0;
}

bool UnregisterTrackBarClass(HINSTANCE hInstance) { return ::UnregisterClassW(kTrackBarClassName, hInstance) != FALSE; }

}  // namespace zev
