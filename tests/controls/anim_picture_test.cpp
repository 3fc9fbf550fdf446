// Picture controls made of a static control: bitmaps from a resource module, frames on timer 20,
// transparent drawing, overlays and damaged resources.
#include "controls/anim_picture.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/test_files.h"
#include "widgets_dialog.h"

namespace zev {
namespace {

// Pure colours let the pixel checks compare exact values.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

// SetUp loads the resource module from the test binary folder and attaches a picture to the
// dialog's picture control. Every call on the picture, including its destruction in TearDown, runs
// on the dialog's UI thread.
class AnimPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_module.Reset(::LoadLibraryW((test::TestBinDir() + L"\\controls_test_res.dll").c_str()));
        ASSERT_TRUE(m_module);
        ASSERT_NE(m_dialog.Dialog(), nullptr);
        m_control = m_dialog.Item(IDC_PICTURE);
        m_dialog.Ui().Run([&] {
            m_picture = std::make_unique<CAnimPicture>(m_module.Get());
            ASSERT_TRUE(m_picture->Attach(m_control, false));
        });
    }
    void TearDown() override {
        m_dialog.Ui().Run([&] { m_picture.reset(); });
    }
    void Run(const std::function<void(CAnimPicture&)>& fn) {
        m_dialog.Ui().Run([&] { fn(*m_picture); });
    }
    // SendMessageW to a window of another thread runs the handler on that thread and returns
    // afterwards. So each Tick advances the animation by exactly one step before the test goes on.
    void Tick(UINT_PTR id) { ::SendMessageW(m_control, WM_TIMER, id, 0); }
    test::Image Capture() { return m_dialog.Capture(IDC_PICTURE); }

    ScopedLibrary m_module;
    test::WidgetsDialog m_dialog;
    HWND m_control = nullptr;
    std::unique_ptr<CAnimPicture> m_picture;
};

TEST_F(AnimPictureTest, TakesItsSizeFromTheBitmapAndDrawsIt) {
    Run([](CAnimPicture& p) { p.SetBitmap(IDB_FRAME_GREEN); });
    const test::Image img = Capture();
    EXPECT_EQ(img.width, 24);
    EXPECT_EQ(img.height, 16);
    EXPECT_TRUE(img.All(kGreen, RECT{0, 0, 24, 16}));
}

TEST_F(AnimPictureTest, SameBitmapAgainDoesNotRepaint) {
    Run([](CAnimPicture& p) { p.SetBitmap(IDB_FRAME_GREEN); });
    EXPECT_FALSE(Capture().Empty());  // painted, nothing left to paint
    // The bitmap is set and the update region is read in the same UI call. The capture just before
    // has already painted, so any invalid area comes from this SetBitmap alone.
    const auto invalidAfter = [&](WORD id) {
        return m_dialog.Ui().Call([&] {
            m_picture->SetBitmap(id);
            return ::GetUpdateRect(m_control, nullptr, FALSE) != FALSE;
        });
    };
    EXPECT_FALSE(invalidAfter(IDB_FRAME_GREEN));
    EXPECT_TRUE(invalidAfter(IDB_FRAME_BLUE));
}

TEST_F(AnimPictureTest, StateIconBlinksOnTheTimer) {
    Run([](CAnimPicture& p) {
        // A one-minute interval keeps the real timer silent, so only the hand-made Ticks change
        // the blink state.
        p.SetInterval(60000);
        p.SetSize(16, 16);
        p.SetBitmap(IDB_FRAME_RED);
        p.SetStateIcon(IDI_OVERLAY, false);
    });
    EXPECT_TRUE(m_picture->TimerRunning());
    EXPECT_TRUE(Capture().All(kBlue, RECT{0, 0, 16, 16}));
    // Each tick toggles the icon: the first hides it, the second shows it again.
    Tick(CAnimPicture::kTimerId);  // hidden
    EXPECT_EQ(Capture().Count(kBlue), 0);
    Tick(CAnimPicture::kTimerId);  // shown again
    EXPECT_TRUE(Capture().All(kBlue, RECT{0, 0, 16, 16}));
    // No state icon: the timer stops.
    Run([](CAnimPicture& p) { p.SetStateIcon(0, false); });
    EXPECT_FALSE(m_picture->TimerRunning());
}

TEST_F(AnimPictureTest, FramesAdvanceOnTimerTwentyOnlyAndStartAgain) {
    const WORD frames[] = {IDB_FRAME_RED, IDB_FRAME_GREEN, IDB_FRAME_BLUE};
    int result = 0;
    Run([&](CAnimPicture& p) {
        p.SetInterval(60000);  // the test ticks by hand
        // SetBitmaps returns 1 for a list of frames and 0 for an empty list, as checked after the
        // empty call below.
        result = p.SetBitmaps(3, frames);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m_picture->TimerRunning());
    EXPECT_EQ(Capture().At(5, 5), kRed);
    // Timer id 21 belongs to the same window but is ignored; only kTimerId moves the frames.
    Tick(21);  // another timer of the window: nothing moves
    EXPECT_EQ(m_picture->CurrentBitmap(), IDB_FRAME_RED);
    EXPECT_EQ(Capture().At(5, 5), kRed);
    // Starting at red, the ticks show green, then blue, then wrap to red and green again.
    const COLORREF expected[] = {kGreen, kBlue, kRed, kGreen};
    for (COLORREF colour : expected) {
        Tick(CAnimPicture::kTimerId);
        EXPECT_EQ(Capture().At(5, 5), colour);
    }
    // An empty list stops the animation.
    Run([&](CAnimPicture& p) { result = p.SetBitmaps(0, frames); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(m_picture->TimerRunning());
    // One id shows that bitmap, without a timer.
    Run([&](CAnimPicture& p) { result = p.SetBitmaps(1, frames + 2); });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(m_picture->TimerRunning());
    EXPECT_EQ(Capture().At(5, 5), kBlue);
}

TEST_F(AnimPictureTest, RealTimerAdvancesTheFrames) {
    const WORD frames[] = {IDB_FRAME_RED, IDB_FRAME_GREEN};
    Run([&](CAnimPicture& p) {
        p.SetInterval(20);
        p.SetBitmaps(2, frames);
    });
    // Here the real timer fires every 20 ms, and WaitFor polls until the second frame is current.
    EXPECT_TRUE(test::WaitFor([&] { return m_picture->CurrentBitmap() == IDB_FRAME_GREEN; }));
}

TEST_F(AnimPictureTest, TransparentDrawingReplacesMagentaWithTheBackground) {
    ScopedBrush yellow(::CreateSolidBrush(RGB(255, 255, 0)));
    Run([&](CAnimPicture& p) {
        // Passing no window attaches to the window already stored, this time with transparent
        // drawing.
        ASSERT_TRUE(p.Attach(nullptr, true));  // the stored window, now transparent
        p.SetBackground(yellow.Get());
        p.SetBitmap(IDB_KEYED);
    });
    test::Image img = Capture();
    // The keyed bitmap's left 12 columns take the brush colour, while its black right half stays
    // as it is.
    EXPECT_TRUE(img.All(RGB(255, 255, 0), RECT{0, 0, 12, 16}));
    EXPECT_TRUE(img.All(RGB(0, 0, 0), RECT{12, 0, 24, 16}));
    // Without a brush: the button face colour. Opaque: magenta as it is.
    Run([&](CAnimPicture& p) { p.SetBackground(nullptr); });
    EXPECT_TRUE(Capture().All(::GetSysColor(COLOR_BTNFACE), RECT{0, 0, 12, 16}));
    Run([&](CAnimPicture& p) { p.Attach(nullptr, false); });
    EXPECT_TRUE(Capture().All(RGB(255, 0, 255), RECT{0, 0, 12, 16}));
}

TEST_F(AnimPictureTest, OverlayIsDrawnAndBlinksOnTheTimer) {
    Run([&](CAnimPicture& p) {
        p.SetInterval(60000);
        p.SetBitmap(IDB_FRAME_RED);
        // As the checks show, the icon covers x 4 to 20, leaving columns 0 to 3 red. The last
        // field set to 1 makes it blink, and 0 keeps it steady.
        const CAnimPicture::Overlay overlay{IDI_OVERLAY, 4, 0, 16, 16, 1};
        p.SetOverlay(&overlay);
    });
    EXPECT_TRUE(m_picture->TimerRunning());
    test::Image img = Capture();
    EXPECT_TRUE(img.All(kBlue, RECT{4, 0, 20, 16}));
    EXPECT_TRUE(img.All(kRed, RECT{0, 0, 4, 16}));
    Tick(CAnimPicture::kTimerId);
    EXPECT_EQ(Capture().Count(kBlue), 0);
    Tick(CAnimPicture::kTimerId);
    // Shown again, the icon covers 16 by 16, which is 256 blue pixels.
    EXPECT_EQ(Capture().Count(kBlue), 16 * 16);
    // An overlay that does not blink, with no frame list, stops the timer.
    Run([&](CAnimPicture& p) {
        const CAnimPicture::Overlay steady{IDI_OVERLAY, 0, 0, 16, 16, 0};
        p.SetOverlay(&steady);
    });
    EXPECT_FALSE(m_picture->TimerRunning());
    Run([&](CAnimPicture& p) { p.SetOverlay(nullptr); });
    EXPECT_EQ(Capture().Count(kBlue), 0);
}

TEST_F(AnimPictureTest, DamagedOrMissingBitmapsDrawNothing) {
    // One resource is damaged and one id has no resource at all. The picture still records each
    // id, yet draws nothing, and the green from before is gone.
    for (WORD id : {WORD{IDB_SHORT_TABLE}, WORD{999}}) {
        Run([&](CAnimPicture& p) {
            p.SetBitmap(IDB_FRAME_GREEN);
            p.SetBitmap(id);
        });
        const test::Image img = Capture();
        EXPECT_EQ(img.Count(kGreen), 0) << id;
        EXPECT_EQ(m_picture->CurrentBitmap(), id);
    }
    // A 256-colour bitmap draws with its own colour table.
    Run([&](CAnimPicture& p) { p.SetBitmap(IDB_PALETTE256); });
    const test::Image img = Capture();
    EXPECT_EQ(img.width, 16);
    EXPECT_TRUE(img.All(kGreen, RECT{0, 0, 16, 8}));
}

TEST_F(AnimPictureTest, ObjectGoingFirstStopsItsTimerAndGivesTheControlBack) {
    // This is read after SetUp's Attach, so it holds the picture's subclass procedure.
    const LONG_PTR ours = ::GetWindowLongPtrW(m_control, GWLP_WNDPROC);
    const WORD frames[] = {IDB_FRAME_RED, IDB_FRAME_GREEN};
    Run([&](CAnimPicture& p) {
        p.SetInterval(10);
        p.SetBitmaps(2, frames);
    });
    m_dialog.Ui().Run([&] { m_picture.reset(); });
    EXPECT_NE(::GetWindowLongPtrW(m_control, GWLP_WNDPROC), ours);
    // Timer 20 no longer runs on the control.
    EXPECT_FALSE(m_dialog.Ui().Call([&] { return ::KillTimer(m_control, CAnimPicture::kTimerId) != FALSE; }));
}

}  // namespace
}  // namespace zev
