// Ink meters in a real dialog under Xvfb: driven with WM_USER operations from the test thread,
// read back as screen pixels and checked against the tank's geometry and colours. The expected
// rows and columns are worked out by hand from the meter's rules in each case's comment.
#include "controls/ink_meter.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <zevcontrols.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "controls_test_ids.h"
#include "foundation/fault_guard.h"
#include "foundation/scoped_handle.h"
#include "support/test_files.h"
#include "support/accessible_reader.h"
#include "support/window_test.h"

namespace zev {
namespace {

using test::Image;
using test::UiThread;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kOrange = 0x0096FF;
constexpr COLORREF kMarkYellow = RGB(255, 255, 0);
constexpr COLORREF kMarkRed = RGB(255, 0, 0);

std::atomic<WPARAM> g_command{0};
std::atomic<LPARAM> g_commandWindow{0};

INT_PTR CALLBACK MetersProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        g_command = wParam;
        g_commandWindow = lParam;
        return TRUE;
    }
    // WM_INITDIALOG: no focus. A dialog that is never activated is not handed to the X window
    // manager, whose unmapping would cost each test two seconds under Xvfb.
    return FALSE;
}

struct Ops {
    ZEV_INKMETER_RECORD record{};
    Ops& Set(int slot, LONG_PTR value) {
        record.aSlot[slot] = value;
        return *this;
    }
};

class InkMeterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_resources = ::LoadLibraryW((test::TestBinDir() + L"\\controls_test_res.dll").c_str());
        s_core = std::make_unique<CInkMeterClassUse>();
    }
    static void TearDownTestSuite() {
        s_core.reset();
        if (s_resources) ::FreeLibrary(s_resources);
        s_resources = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(s_resources, nullptr);
        ASSERT_TRUE(s_core->Registered());
    }
    void TearDown() override {
        if (m_dialog) m_ui.Run([d = m_dialog] { ::DestroyWindow(d); });
    }

    // Opens the meter dialog of module (the test program: the core's global class; the resource
    // module: its own class) and sizes meter 1 to width x height pixels.
    HWND Open(HINSTANCE module, int width, int height) {
        m_dialog = m_ui.Call([module] {
            HWND d = ::CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_METERS), nullptr, MetersProc, 0);
            if (d) {
                ::SetWindowPos(d, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            }
            return d;
        });
        if (!m_dialog) return nullptr;
        m_meter = ::GetDlgItem(m_dialog, IDC_METER1);
        m_ui.Run([this, width, height] { ::SetWindowPos(m_meter, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER); });
        return m_meter;
    }
    HWND OpenCore(int width, int height) { return Open(::GetModuleHandleW(nullptr), width, height); }

    void Send(int op, const Ops& ops) { ::SendMessageW(m_meter, WM_USER, op, reinterpret_cast<LPARAM>(&ops.record)); }
    void Send(int op) { ::SendMessageW(m_meter, WM_USER, op, 0); }
    Image Capture() { return m_ui.CaptureClient(m_meter); }
    // The dialog's own background, beside the meters.
    COLORREF DialogColour() { return m_ui.CaptureClient(m_dialog).At(2, 2); }

    static HMODULE s_resources;
    static std::unique_ptr<CInkMeterClassUse> s_core;
    UiThread m_ui;
    HWND m_dialog = nullptr;
    HWND m_meter = nullptr;
};
HMODULE InkMeterTest::s_resources = nullptr;
std::unique_ptr<CInkMeterClassUse> InkMeterTest::s_core;

TEST_F(InkMeterTest, SingleMeterFillsBelowTheLevelLineAndShowsTheDialogAround) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 40));
    // 60 wide, single: frame 15 .. 45; d = min(100 / 10 + 1, 30 / 7 + 1) = 5, top face 7,
    // f = 100 - 7 - 2 = 91, front face x 20 .. 37, y 7 .. 97; level line (100 - 40) * 91 / 100 + 7 = 61.
    const Image img = Capture();
    ASSERT_EQ(img.width, 60);
    EXPECT_TRUE(img.All(kWhite, RECT{20, 7, 38, 61}));
    EXPECT_TRUE(img.All(kMagenta, RECT{20, 61, 38, 83}));  // above the 15-pixel text strip
    EXPECT_EQ(img.Count(kMagenta, RECT{0, 0, 60, 61}), 0);
    // Scale ticks at x 16 .. 18 on rows 7 + k * 91 / 4.
    for (int y : {7, 29, 52, 75, 98}) {
        EXPECT_EQ(img.At(16, y), kBlack) << y;
        EXPECT_EQ(img.At(18, y), kBlack) << y;
    }
    // Transparent: the dialog shows left of the tank and below it.
    const COLORREF dialog = DialogColour();
    EXPECT_TRUE(img.All(dialog, RECT{0, 0, 15, 100}));
    EXPECT_TRUE(img.All(dialog, RECT{45, 0, 60, 100}));
    EXPECT_TRUE(img.All(dialog, RECT{15, 99, 45, 100}));
}

// A record address that names no readable memory of the process is refused, whoever sends it:
// any program on the desktop can send a meter WM_USER with a number of its choice, and reading
// it would crash the driver's application that hosts the status window.
TEST_F(InkMeterTest, RecordAddressesOfNoReadableMemoryAreRefused) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 40));
    const Image before = Capture();
    // The last bytes of a readable page followed by an unreadable one: a record that starts in
    // the first does not fit.
    auto* pages = static_cast<uint8_t*>(::VirtualAlloc(nullptr, 8192, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(::VirtualProtect(pages + 4096, 4096, PAGE_NOACCESS, &old));
    // An address that was memory once: reserved and committed, then given back (after the pages
    // above were taken, so that they cannot take its place).
    void* gone = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    ASSERT_NE(gone, nullptr);
    ::VirtualFree(gone, 0, MEM_RELEASE);
    const LPARAM bad[] = {0x10, reinterpret_cast<LPARAM>(gone), reinterpret_cast<LPARAM>(pages + 4096 - 16)};

    // From the meter's own thread, under a fault guard of the test's own: a meter that read the
    // address would fault here.
    for (const LPARAM address : bad) {
        int faulted = 0;
        m_ui.Run([&] {
            faulted = GuardedCall(1, [&] {
                ::SendMessageW(m_meter, WM_USER, ZEV_INKMETER_OP_SINGLE_LEVEL, address);
                return 0;
            });
        });
        EXPECT_EQ(faulted, 0) << std::hex << address;
        EXPECT_TRUE(Capture().pixels == before.pixels) << std::hex << address;
    }

    // From another process: the meter answers and stays as it was.
    for (const LPARAM address : bad) {
        wchar_t arguments[128];
        std::swprintf(arguments, 128, L" %llx %x %x %llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_meter)), WM_USER,
                      ZEV_INKMETER_OP_SINGLE_LEVEL, static_cast<unsigned long long>(address));
        const std::wstring program = test::TestBinDir() + L"\\foreign_sender.exe";
        std::wstring line = L"\"" + program + L"\"" + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        ::CloseHandle(pi.hThread);
        ScopedHandle process(pi.hProcess);
        ASSERT_EQ(::WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
        DWORD code = 99;
        ::GetExitCodeProcess(process.Get(), &code);
        EXPECT_EQ(code, 0u) << "the meter answered the other process";
        EXPECT_TRUE(Capture().pixels == before.pixels) << std::hex << address;
    }
    ::VirtualFree(pages, 0, MEM_RELEASE);

    // A whole record of this process is taken.
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 90));
    EXPECT_FALSE(Capture().pixels == before.pixels);
}

TEST_F(InkMeterTest, LevelsAreClampedToTheFace) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 130));
    Image img = Capture();
    EXPECT_TRUE(img.All(kMagenta, RECT{20, 7, 38, 83}));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, -5));
    img = Capture();
    EXPECT_TRUE(img.All(kWhite, RECT{20, 7, 38, 83}));
    EXPECT_EQ(img.Count(kMagenta), 0);
    // An indexed slot above 12 keeps what was sent but draws at most full.
    Send(ZEV_INKMETER_OP_INDEXED_INIT, Ops().Set(0, 20));
    Send(ZEV_INKMETER_OP_INDEXED_LEVEL, Ops().Set(0, 20).Set(20, 250));
    img = Capture();
    // Indexed, 60 x 100: no narrowing; d = min(11, 60 / 7 + 1) = 9, top face 13, front x 5 .. 48.
    // Selector 20 has no colour of its own: black, and full.
    EXPECT_TRUE(img.All(kBlack, RECT{5, 13, 49, 83}));
    EXPECT_NE(img.At(10, 12), kBlack);
}

TEST_F(InkMeterTest, EachCategoryFillsFromItsOwnLevel) {
    struct Case {
        const char* name;
        int width, height;
        int initOp, levelOp;
        Ops init, level;
        RECT empty, fill;  // inside the front face, clear of the text strip and the mark
        COLORREF colour;
    };
    const Case cases[] = {
        // Multi, set 5 (slots 2 .. 5, lowest 30), 70 x 100: d = min(11, 11) = 11, top face 16,
        // f = 100 - 16 - 2 = 82, front x 5 .. 56; line 70 * 82 / 100 + 16 = 73. Strip 1 of 4 is
        // cyan (x 5 .. 17).
        {"multi", 70, 100, 5, 6, Ops().Set(0, 5), Ops().Set(2, 80).Set(3, 30).Set(4, 60).Set(5, 90),
         RECT{5, 16, 57, 73}, RECT{6, 73, 16, 83}, 0xFFFF00},
        // Indexed, selector 9, 40 x 120: d = min(13, 6) = 6, top face 9, f = 109, front x 5 .. 31;
        // level 50: 50 * 109 / 100 + 9 = 63.
        {"indexed", 40, 120, 9, 10, Ops().Set(0, 9), Ops().Set(0, 9).Set(9, 50), RECT{5, 9, 32, 63},
         RECT{5, 63, 32, 103}, 0x5000FF},
        // Scaled, index 2, height 50 %, 40 x 100: d = 6, top face 9, f = 89 * 50 / 100 = 44,
        // front y 9 .. 52; level 25: 75 * 44 / 100 + 9 = 42.
        {"scaled", 40, 100, 13, 14, Ops().Set(0, 4).Set(65, 2).Set(66, 50).Set(68, -1),
         Ops().Set(2, 25), RECT{5, 9, 32, 42}, RECT{5, 42, 32, 53}, 0x00FFFF},
        // Cartridge, index 7, 30 x 80: body x 3 .. 25 with a one-pixel outline; level 25:
        // 75 * 80 / 100 = 60.
        {"cartridge", 30, 80, 28, 29, Ops().Set(0, 2).Set(65, 7).Set(68, -1), Ops().Set(7, 25),
         RECT{4, 1, 25, 60}, RECT{4, 60, 25, 79}, 0xFFFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenCore(c.width, c.height), nullptr);
        Send(c.initOp, c.init);
        Send(c.levelOp, c.level);
        Send(ZEV_INKMETER_OP_TEXT_OFF);
        // Text off leaves display type 17, which draws no level: the level operation comes again.
        Send(c.levelOp, c.level);
        const Image img = Capture();
        EXPECT_TRUE(img.All(kWhite, c.empty));
        EXPECT_TRUE(img.All(c.colour, c.fill));
        TearDown();
        m_dialog = nullptr;
    }
}

TEST_F(InkMeterTest, MultiMeterStripsFollowTheInkSet) {
    ASSERT_NE(OpenCore(70, 100), nullptr);
    Send(ZEV_INKMETER_OP_MULTI_INIT, Ops().Set(0, 7));
    Send(ZEV_INKMETER_OP_MULTI_LEVELS, Ops().Set(2, 100).Set(3, 100).Set(4, 100).Set(5, 100).Set(6, 100).Set(7, 100));
    // Set 7: six strips over the front face x 5 .. 56 (52 wide): strip k spans 5 + 52k/6 .. 5 + 52(k+1)/6.
    const COLORREF strips[] = {0xFFFF00, 0xFFFF80, 0xFF00FF, 0xFF80FF, 0x008080, 0x00FFFF};
    const Image img = Capture();
    for (int k = 0; k < 6; ++k) {
        const int left = 5 + 52 * k / 6, right = 5 + 52 * (k + 1) / 6;
        EXPECT_TRUE(img.All(strips[k], RECT{left, 20, right, 60})) << k;
    }
}

TEST_F(InkMeterTest, SelectorsThirteenAndFourteenAreBlackOnlyInTheCoreCopy) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "resource module copy" : "core copy");
        if (full) {
            ASSERT_TRUE(RegisterInkMeterClass(s_resources, ClassScope::Local, inkmeter::Colours::Full));
        }
        ASSERT_NE(Open(full ? s_resources : ::GetModuleHandleW(nullptr), 60, 100), nullptr);
        for (int selector : {13, 14, 3}) {
            Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, selector));
            Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 100));
            const COLORREF expected = selector == 3 ? kMagenta : !full ? kBlack : selector == 13 ? kOrange : 0x00FF3C;
            EXPECT_TRUE(Capture().All(expected, RECT{20, 7, 38, 83})) << selector;
        }
        TearDown();
        m_dialog = nullptr;
        if (full) {
            EXPECT_TRUE(UnregisterInkMeterClass(s_resources));
        }
    }
}

TEST_F(InkMeterTest, MarksNeedAModuleAndAMarkType) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    // Face 18 wide: the largest warning mark that fits is 15 (at x 21, y 9), the largest error 14.
    struct Case {
        int op;
        LONG_PTR module;
        COLORREF colour;  // colour of the mark, or none
        int size;
    };
    const Case cases[] = {
        {ZEV_INKMETER_OP_SINGLE_LOW, 1, kMarkYellow, 15},
        {ZEV_INKMETER_OP_SINGLE_EMPTY, 1, kMarkRed, 14},
        {ZEV_INKMETER_OP_SINGLE_LOW, 0, CLR_INVALID, 0},
        {ZEV_INKMETER_OP_SINGLE_LEVEL, 1, CLR_INVALID, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const LONG_PTR module = c.module ? reinterpret_cast<LONG_PTR>(s_resources) : 0;
        Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3).Set(1, module));
        Send(c.op, Ops().Set(1, 50));
        const Image img = Capture();
        const int yellow = img.Count(kMarkYellow), red = img.Count(kMarkRed);
        if (c.colour == CLR_INVALID) {
            EXPECT_EQ(yellow + red, 0);
            continue;
        }
        const int left = 20 + (18 - c.size) / 2;
        const RECT box{left, 9, left + c.size, 9 + c.size};
        EXPECT_GT(img.Count(c.colour, box), c.size);
        EXPECT_EQ(img.Count(c.colour), img.Count(c.colour, box));  // nothing outside its square
        // The mask keeps the face around the mark: the square's top corners are untouched.
        EXPECT_EQ(img.At(box.left, box.top), kWhite);
        EXPECT_EQ(img.At(box.right - 1, box.top), kWhite);
    }
}

TEST_F(InkMeterTest, DisabledMeterShowsAnEmptyButtonFaceTankWithoutMark) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3).Set(1, reinterpret_cast<LONG_PTR>(s_resources)));
    Send(ZEV_INKMETER_OP_SINGLE_EMPTY);
    ::EnableWindow(m_meter, FALSE);
    Image img = Capture();
    EXPECT_TRUE(img.All(::GetSysColor(COLOR_BTNFACE), RECT{20, 7, 38, 98}));
    EXPECT_EQ(img.Count(kMarkRed), 0);
    // Ticks repeated one pixel right and down in the highlight colour.
    EXPECT_EQ(img.At(17, 8), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(img.At(18, 8), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Enabled again it shows level 0 (the levels went with the disabling).
    ::EnableWindow(m_meter, TRUE);
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 0));
    img = Capture();
    EXPECT_TRUE(img.All(kWhite, RECT{20, 7, 38, 83}));
}

TEST_F(InkMeterTest, ClickSendsTheCommandOnlyWhenOneIsSet) {
    ASSERT_NE(OpenCore(40, 100), nullptr);
    g_command = 0;
    ::SendMessageW(m_meter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(g_command.load(), 0u);
    Send(ZEV_INKMETER_OP_SCALED_INIT, Ops().Set(0, 1).Set(65, 2).Set(66, 100).Set(68, 0x12345));
    ::SendMessageW(m_meter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(g_command.load(), 0x2345u);  // the low 16 bits, notification 0
    EXPECT_EQ(g_commandWindow.load(), reinterpret_cast<LPARAM>(m_meter));
}

TEST_F(InkMeterTest, OpaqueMeterOnBlackHasWhiteTicks) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    Send(ZEV_INKMETER_OP_OPAQUE, Ops().Set(0, 0));
    Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 2));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 50));
    const Image img = Capture();
    EXPECT_TRUE(img.All(kBlack, RECT{0, 0, 15, 100}));
    EXPECT_EQ(img.At(16, 7), kWhite);
    EXPECT_TRUE(img.All(0xFFFF00, RECT{20, 60, 38, 83}));
}

TEST_F(InkMeterTest, TinyAndUnsetMetersDrawNothingButTheirBackground) {
    for (auto [w, h] : {std::pair{10, 4}, {3, 100}, {1, 1}}) {
        ASSERT_NE(OpenCore(w, h), nullptr);
        Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3));
        Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 50));
        const Image img = Capture();
        EXPECT_EQ(img.Count(kMagenta), 0) << w << "x" << h;
        EXPECT_EQ(img.Count(kWhite), 0) << w << "x" << h;
        TearDown();
        m_dialog = nullptr;
    }
    // A record pointer of 0 on an operation that reads it changes nothing.
    ASSERT_NE(OpenCore(60, 100), nullptr);
    Send(ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 40));
    Send(ZEV_INKMETER_OP_SINGLE_LEVEL);
    EXPECT_TRUE(Capture().All(kMagenta, RECT{20, 61, 38, 83}));
}

// A screen reader reads a meter through its accessible object, from another thread: its label as
// its name, a progress bar's role, and its level in percent with its state; a change of level
// raises the value-change event.
TEST_F(InkMeterTest, ScreenReadersReadLabelLevelAndStateAndHearChanges) {
    ASSERT_NE(OpenCore(60, 100), nullptr);
    HWND labelled = ::GetDlgItem(m_dialog, IDC_METER2);
    ASSERT_NE(labelled, nullptr);
    auto send = [&](HWND meter, int op, const Ops& ops) {
        m_ui.Run([&] { ::SendMessageW(meter, WM_USER, op, reinterpret_cast<LPARAM>(&ops.record)); });
    };
    send(labelled, ZEV_INKMETER_OP_SINGLE_INIT, Ops().Set(0, 3));
    send(labelled, ZEV_INKMETER_OP_SINGLE_LEVEL, Ops().Set(1, 56));

    test::ComApartment com;
    test::AccessibleReader reader(labelled);
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.Name(), L"Cyan");
    EXPECT_EQ(reader.Role(), ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(reader.Value(), L"56%");
    EXPECT_EQ(reader.State() & STATE_SYSTEM_READONLY, STATE_SYSTEM_READONLY);

    test::WinEventRecorder events(EVENT_OBJECT_VALUECHANGE);
    send(labelled, ZEV_INKMETER_OP_SINGLE_LOW, Ops().Set(1, 12));  // "low" shows 5 %, whatever the record says
    EXPECT_TRUE(test::WaitFor([&] { return events.CountFor(labelled) >= 1; }, 5000));
    EXPECT_EQ(reader.Value(), L"5%, low");
    send(labelled, ZEV_INKMETER_OP_SINGLE_EMPTY, Ops().Set(1, 0));
    EXPECT_TRUE(test::WaitFor([&] { return events.CountFor(labelled) >= 2; }, 5000));
    EXPECT_EQ(reader.Value(), L"0%, empty");

    // A meter without a label: no name; a new meter shows an empty single tank, 0 %. Disabled,
    // it shows no level: no value, unavailable, and the change is heard.
    test::AccessibleReader bare(m_meter);
    ASSERT_TRUE(bare.Valid());
    EXPECT_EQ(bare.Name(), L"");
    EXPECT_EQ(bare.Value(), L"0%");
    m_ui.Run([&] { ::EnableWindow(m_meter, FALSE); });
    EXPECT_TRUE(test::WaitFor([&] { return events.CountFor(m_meter) >= 1; }, 5000));
    EXPECT_FALSE(bare.HasValue());
    EXPECT_EQ(bare.State() & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
}

}  // namespace
}  // namespace zev
