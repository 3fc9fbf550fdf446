// The drawing and user-interface owners give back what they hold, and selections come undone.
#include "foundation/gdi_owners.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(GdiOwners, SelectionIsUndoneOnEveryExit) {
    ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    // Taken before any selection, this is the pen a new memory DC starts with; after the inner
    // block the DC's current pen must be this handle again, which shows the owner's destructor put
    // it back.
    const HGDIOBJ stockPen = ::GetCurrentObject(dc.Get(), OBJ_PEN);
    ScopedPen pen(::CreatePen(PS_SOLID, 3, RGB(1, 2, 3)));
    {
        // The owner selects the pen on construction; leaving the braces runs its destructor, and
        // that destructor is what must restore the earlier pen.
        ScopedSelectObject select(dc.Get(), pen.Get());
        EXPECT_TRUE(select.Selected());
        EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_PEN), pen.Get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_PEN), stockPen);
    // Nothing selected for no object.
    ScopedSelectObject none(dc.Get(), nullptr);
    // With no object there is nothing to select, so this owner reports false and has nothing to
    // restore when it is destroyed.
    EXPECT_FALSE(none.Selected());
    // A pen no longer selected can be deleted: the owner does that.
    HPEN raw = pen.Get();
    pen.Reset();
    // GetObjectType returns 0 for a handle that no longer names a GDI object, so this checks that
    // Reset deleted the pen instead of only dropping it.
    EXPECT_EQ(::GetObjectType(raw), 0u);
}

// SelectObject with a region sets the clip region and returns its type, not an object: the owner
// would "restore" the number 2 as an object. It refuses regions and leaves the DC as it was.
TEST(GdiOwners, SelectionRefusesRegions) {
    ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    ScopedRegion region(::CreateRectRgn(0, 0, 4, 4));
    ScopedRegion probe(::CreateRectRgn(0, 0, 1, 1));
    {
        ScopedSelectObject select(dc.Get(), region.Get());
        EXPECT_FALSE(select.Selected());
        // GetClipRgn returns 1 and copies the region into probe when the DC has a clip region, and
        // 0 when it has none, so 0 shows the region never reached the DC.
        EXPECT_EQ(::GetClipRgn(dc.Get(), probe.Get()), 0) << "the DC got a clip region";
    }
    // Still 0 after the owner is destroyed: a refused selection puts nothing back into the DC on
    // exit.
    EXPECT_EQ(::GetClipRgn(dc.Get(), probe.Get()), 0);
}

TEST(GdiOwners, SaveDCRestoresModesAndColours) {
    ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    ::SetTextColor(dc.Get(), RGB(1, 1, 1));
    {
        // The DC's state is saved here, so the colour and mode changes below last only until the
        // block ends.
        ScopedSaveDC saved(dc.Get());
        ::SetTextColor(dc.Get(), RGB(9, 9, 9));
        ::SetBkMode(dc.Get(), TRANSPARENT);
    }
    EXPECT_EQ(::GetTextColor(dc.Get()), RGB(1, 1, 1));
    // OPAQUE is the background mode of a new DC and is never set here, so this shows the restore
    // undid the TRANSPARENT set inside the block.
    EXPECT_EQ(::GetBkMode(dc.Get()), OPAQUE);
}

// Sends every message to the default procedure; registering a class needs some window procedure,
// and nothing here handles messages itself.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcW(h, m, w, l); }

TEST(GdiOwners, WindowClassWindowAndMenuAreGivenBack) {
    const HINSTANCE self = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = self;
    wc.lpszClassName = L"ZevOwnerTestClass";
    {
        ScopedWindowClass cls;
        ASSERT_TRUE(cls.Register(wc));
        WNDCLASSEXW info{};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(::GetClassInfoExW(self, wc.lpszClassName, &info));
        ScopedWindow window(::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr, self, nullptr));
        ASSERT_TRUE(window);
        HWND raw = window.Get();
        // The window is destroyed while its class is still registered; a class cannot be
        // unregistered while windows of it exist, and window is declared after cls, so it would
        // also be destroyed first.
        window.Reset();
        EXPECT_FALSE(::IsWindow(raw));
        // A second registration of the same class fails and holds nothing.
        ScopedWindowClass twice;
        // The class name is already registered under this instance by cls, so this registration
        // fails and twice holds no class to unregister.
        EXPECT_FALSE(twice.Register(wc));
        EXPECT_FALSE(twice);
    }
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    // Once cls has been destroyed, no class of that name is left under this instance.
    EXPECT_FALSE(::GetClassInfoExW(self, wc.lpszClassName, &info));

    HMENU raw = nullptr;
    {
        ScopedMenu menu(::CreatePopupMenu());
        raw = menu.Get();
        EXPECT_TRUE(::IsMenu(raw));
    }
    EXPECT_FALSE(::IsMenu(raw));
}

LRESULT CALLBACK CountingHook(int code, WPARAM w, LPARAM l);
// Counts hook calls for the whole run; the check after removal compares against the count taken
// before, not against zero.
int g_hookCalls = 0;
LRESULT CALLBACK CountingHook(int code, WPARAM w, LPARAM l) {
    ++g_hookCalls;
    // The first argument of CallNextHookEx is ignored by the system, so passing null still hands
    // the message on down the hook chain.
    return ::CallNextHookEx(nullptr, code, w, l);
}

TEST(GdiOwners, HookIsRemovedOnExit) {
    // A WH_GETMESSAGE hook runs when the thread retrieves a message, so a WM_NULL is posted to
    // this thread's own queue and the queue is drained with PeekMessage.
    const auto postAndPump = [] {
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    };
    {
        // The hook is installed for the current thread only, so it needs no module handle.
        ScopedHook hook(::SetWindowsHookExW(WH_GETMESSAGE, CountingHook, nullptr, ::GetCurrentThreadId()));
        ASSERT_TRUE(hook);
        postAndPump();
        EXPECT_GT(g_hookCalls, 0);
    }
    const int before = g_hookCalls;
    postAndPump();
    // The same post and drain after the owner is gone must not reach CountingHook, so the count
    // stays where it was.
    EXPECT_EQ(g_hookCalls, before);
}

TEST(GdiOwners, IconIsDestroyed) {
    // A 32 by 32 monochrome mask takes 4 bytes per row (32 bits) times 32 rows, which is 128
    // bytes.
    const BYTE andMask[4 * 32] = {};
    const BYTE xorMask[4 * 32] = {};
    HICON raw = nullptr;
    {
        ScopedIcon icon(::CreateIcon(::GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask));
        ASSERT_TRUE(icon);
        raw = icon.Get();
        ICONINFO info{};
        // GetIconInfo hands back bitmaps that the caller has to delete, so they are deleted right
        // away and do not outlive the test.
        ASSERT_TRUE(::GetIconInfo(raw, &info));
        ::DeleteObject(info.hbmMask);
        ::DeleteObject(info.hbmColor);
    }
    ICONINFO info{};
    // Once the owner has destroyed the icon, GetIconInfo fails on the kept handle.
    EXPECT_FALSE(::GetIconInfo(raw, &info));
}

}  // namespace
}  // namespace zev
