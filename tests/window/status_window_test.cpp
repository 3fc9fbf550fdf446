// The status window's body as a user sees it: template 102 of the sample resource module as a
// real dialog under Xvfb, laid out by CDialogView for each dialog type and filled from statuses
// built from printer replies and from progress records. Controls, styles, captions and screen
// pixels are read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/reg_key.h"
#include "window/status_dialog_host.h"
#include "window/status_dialog_ids.h"

namespace zev::test {
namespace {

// The four-ink model has one maintenance tank, so the two-tank list of ReadyFields is replaced by
// a single value.
PrinterFields Ready(std::initializer_list<uint8_t> levels) {
    PrinterFields f = ReadyFields(levels);
    f.maintenance = {40};  // the ZV-4100 has one tank
    return f;
}

// SetUpTestSuite fails the suite once if a module did not load. The ui member outlives the hosts
// declared in each test body, because locals are destroyed before the fixture.
class StatusWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const SampleModules& m = LoadSampleModules();
        ASSERT_NE(m.english, nullptr);
        ASSERT_NE(m.bitmaps, nullptr);
    }
    UiThread ui;
};

// One flag per control group checked below. enabledMeters is separate from meters because
// hide-progress shows disabled meters, and minimizeBox also predicts a greyed close command.
struct TypeCase {
    int type;
    bool status, progress, support, meters, maintenance, mainButton, tips;
    bool enabledMeters;
    bool minimizeBox;
};

TEST_F(StatusWindowTest, ControlsAndFramePerDialogType) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    const auto status = StatusFromReply(SampleFourInk(), Ready({80, 60, 40, 20}));
    ASSERT_NE(status, nullptr);
    const ProgressData job = MakeProgress(7, L"Report.docx", 2, 5);

    // The same status goes to every type. Hide-progress, for example, shows the job and the
    // meters, disables the meters, has a minimize box and leaves the window itself hidden.
    const TypeCase cases[] = {
        {ZEV_DLGTYPE_POPUP, true, false, true, true, true, true, false, true, false},
        {ZEV_DLGTYPE_DETAIL, true, false, true, true, true, true, false, true, false},
        {ZEV_DLGTYPE_PROGRESS, false, true, false, true, false, false, true, true, true},
        {ZEV_DLGTYPE_HIDEPROGRESS, false, true, false, true, false, false, true, false, true},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        host.ChangeType(c.type);
        // A progress record is passed only to the types whose progress view is shown.
        host.SetStatus(status.get(), c.progress ? &job : nullptr);
        EXPECT_EQ(host.Visible(IDC_STATUS_TEXT), c.status);
        EXPECT_EQ(host.Visible(IDC_JOB_DOCUMENT), c.progress);
        EXPECT_EQ(host.Visible(IDC_INK_METER_FIRST), c.meters);
        EXPECT_EQ(host.Enabled(IDC_INK_METER_FIRST), c.enabledMeters);
        // The four-ink model has four meters, so the fifth meter id stays hidden in every type.
        EXPECT_FALSE(host.Visible(IDC_INK_METER_FIRST + 4));  // the ZV-4100 has four inks
        EXPECT_EQ(host.Visible(IDC_MAINT_PICTURE), c.maintenance);
        EXPECT_EQ(host.Visible(IDOK), c.mainButton);
        EXPECT_EQ(host.Visible(IDC_TIP_TEXT), c.tips);
        EXPECT_EQ(host.Visible(IDC_TIP_BTN), c.tips);
        // The tip button is visible in both progress types but enabled only in the shown progress
        // type.
        EXPECT_EQ(host.Enabled(IDC_TIP_BTN), c.type == ZEV_DLGTYPE_PROGRESS);
        // The ink levels button only in the progress layout, and only when the model wants it.
        EXPECT_FALSE(host.Visible(IDC_INKVIEW_CTRL_BTN));
        const LONG_PTR style = ::GetWindowLongPtrW(host.Hwnd(), GWL_STYLE);
        EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.minimizeBox);
        const UINT close = ::GetMenuState(::GetSystemMenu(host.Hwnd(), FALSE), SC_CLOSE, MF_BYCOMMAND);
        // The minimize box and a greyed close in the system menu come together in each of these
        // types.
        EXPECT_EQ((close & MF_GRAYED) != 0, c.minimizeBox);
        EXPECT_EQ(::IsWindowVisible(host.Hwnd()) != FALSE, c.type != ZEV_DLGTYPE_HIDEPROGRESS);
    }
    // A show request in the hidden progress type keeps the window hidden.
    host.WithView([](CDialogView& v) { v.Show(SW_SHOW); });
    // The loop ended on hide-progress, so the show request here is made in that type.
    EXPECT_FALSE(::IsWindowVisible(host.Hwnd()));
}

// SetInkViewControl is called before the type change, so the progress layout includes the button.
// The meters start hidden, and toggling shows them and relabels the button.
TEST_F(StatusWindowTest, InkLevelsButtonRelaysOutTheProgressType) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    host.WithView([](CDialogView& v) { v.SetInkViewControl(true); });
    host.ChangeType(ZEV_DLGTYPE_PROGRESS);
    EXPECT_TRUE(host.Visible(IDC_INKVIEW_CTRL_BTN));
    EXPECT_FALSE(host.Visible(IDC_INK_METER_FIRST));
    EXPECT_EQ(host.Text(IDC_INKVIEW_CTRL_BTN), L"Show Ink Levels");
    RECT before{};
    ::GetWindowRect(host.Hwnd(), &before);
    host.WithView([](CDialogView& v) { v.ToggleInkTankView(); });
    EXPECT_TRUE(host.Visible(IDC_INK_METER_FIRST));
    EXPECT_EQ(host.Text(IDC_INKVIEW_CTRL_BTN), L"Hide Ink Levels");
    RECT after{};
    ::GetWindowRect(host.Hwnd(), &after);
    // The window grows downward only: its height rises while left and top stay put.
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
}

// Consecutive types in the list differ in height, and progress appears twice to check that
// returning to a layout works. The window is placed first so that its position can be compared
// after every change.
TEST_F(StatusWindowTest, ResizesWithoutMovingAcrossTypes) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    ::SetWindowPos(host.Hwnd(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // -1 matches no real height, so the first type always passes the height-change check.
    int lastHeight = -1;
    for (int type : {ZEV_DLGTYPE_DETAIL, ZEV_DLGTYPE_PROGRESS, ZEV_DLGTYPE_POPUP, ZEV_DLGTYPE_PROGRESS}) {
        SCOPED_TRACE(type);
        host.ChangeType(type);
        RECT w{}, c{};
        ::GetWindowRect(host.Hwnd(), &w);
        ::GetClientRect(host.Hwnd(), &c);
        EXPECT_EQ(w.left, 40);
        EXPECT_EQ(w.top, 30);
        EXPECT_NE(w.bottom - w.top, lastHeight);
        lastHeight = w.bottom - w.top;
        // The shown bands fill the client area from the top, in order, without gaps.
        const int height = host.WithView([](CDialogView& v) {
            int sum = 0;
            for (CSubView* s : {static_cast<CSubView*>(&v.StatusView()), static_cast<CSubView*>(&v.ProgressView()),
                                static_cast<CSubView*>(&v.SupportView()), static_cast<CSubView*>(&v.InkTankView()),
                                static_cast<CSubView*>(&v.MaintenanceTankView()),
                                static_cast<CSubView*>(&v.ButtonView()), static_cast<CSubView*>(&v.TipView())}) {
                if (!s->IsShown()) continue;
                EXPECT_EQ(s->Top(), sum);
                sum += s->Height();
            }
            return sum;
        });
        // The client height equals the sum of the shown bands, leaving no margin below the last
        // one.
        EXPECT_EQ(c.bottom, height);
    }
}

TEST_F(StatusWindowTest, CaptionsInBothForms) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    auto caption = [&] {
        wchar_t text[256] = {};
        ::GetWindowTextW(host.Hwnd(), text, 256);
        return std::wstring(text);
    };
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    EXPECT_EQ(caption(), L"Printer Status : ORVIK ZV-4100");
    host.ChangeType(ZEV_DLGTYPE_PROGRESS);
    EXPECT_EQ(caption(), L"ORVIK ZV-4100 - LPT1:");

    // Minimized, the progress window shows the percentage before the caption, once.
    ui.Run([&] { ::ShowWindow(host.Hwnd(), SW_MINIMIZE); });
    // Only a progress record is passed (status null), which is enough to put the percentage into
    // the minimized caption: 45 of 100 gives "(45%)".
    const ProgressData job = MakeProgress(3, L"Letter", 45, 100);
    host.SetStatus(nullptr, &job);
    EXPECT_EQ(caption(), L"(45%) ORVIK ZV-4100 - LPT1:");
    const ProgressData more = MakeProgress(3, L"Letter", 46, 100);
    // A second update replaces the prefix instead of adding another one in front.
    host.SetStatus(nullptr, &more);
    EXPECT_EQ(caption(), L"(46%) ORVIK ZV-4100 - LPT1:");
    // 4000000000 of 3000000000 needs a 64-bit product and is over the total, so it is clamped to
    // 100%.
    const ProgressData over = MakeProgress(3, L"Letter", 4000000000u, 3000000000u);
    host.SetStatus(nullptr, &over);
    EXPECT_EQ(caption(), L"(100%) ORVIK ZV-4100 - LPT1:");
    // Restoring the window removes the prefix.
    ui.Run([&] { ::ShowWindow(host.Hwnd(), SW_RESTORE); });
    EXPECT_EQ(caption(), L"ORVIK ZV-4100 - LPT1:");
}

TEST_F(StatusWindowTest, ButtonTextsAndTheirMappingInDetail) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    PrinterFields outOfPaper;
    outOfPaper.status = 0x00;
    outOfPaper.error = 0x06;
    const auto paper = StatusFromReply(SampleFourInk(), outOfPaper);  // cancel button 1606
    PrinterFields coverOpen;
    coverOpen.status = 0x00;
    coverOpen.error = 0x02;
    const auto cover = StatusFromReply(SampleFourInk(), coverOpen);  // stop button 1601
    const auto offline = ForcedStatus(72, true);  // close 1600 and, with jobs queued, cancel waiting jobs 1614
    ASSERT_TRUE(paper && cover && offline);
    const ProgressData job = MakeProgress(9, L"Photo", 0, 1);
    const HMENU menu = ::GetSystemMenu(host.Hwnd(), FALSE);
    auto closeEnabled = [&] { return (::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) == 0; };

    // In the pop-up, a stop button greys the close command. Cancel appears only with a job;
    // without one the button falls back to close and close is enabled again, with no sub button.
    host.ChangeType(ZEV_DLGTYPE_POPUP);
    host.SetStatus(cover.get(), nullptr);
    EXPECT_EQ(host.Text(IDOK), L"Stop");
    EXPECT_FALSE(closeEnabled());
    host.SetStatus(paper.get(), &job);
    EXPECT_EQ(host.Text(IDOK), L"Cancel Printing");
    host.SetStatus(paper.get(), nullptr);  // no job to reset: the plain close button
    EXPECT_EQ(host.Text(IDOK), L"Close");
    EXPECT_TRUE(closeEnabled());
    EXPECT_FALSE(host.Visible(IDC_SUB_BTN));

    // Detail maps each of these main buttons to close. Only the offline status with queued jobs
    // brings a visible sub button.
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    host.SetStatus(cover.get(), nullptr);
    EXPECT_EQ(host.Text(IDOK), L"Close");
    EXPECT_TRUE(closeEnabled());
    host.SetStatus(paper.get(), &job);
    EXPECT_EQ(host.Text(IDOK), L"Close");
    host.SetStatus(offline.get(), nullptr);
    EXPECT_EQ(host.Text(IDOK), L"Close");
    EXPECT_TRUE(host.Visible(IDC_SUB_BTN));
    EXPECT_EQ(host.Text(IDC_SUB_BTN), L"Cancel Waiting Jobs");
}

TEST_F(StatusWindowTest, StatusTextsForReplies) {
    struct Case {
        const char* name;
        PrinterFields fields;
        const wchar_t* title;
        const wchar_t* text;
        bool trouble;
    };
    PrinterFields paper;
    paper.status = 0x00;
    paper.error = 0x06;
    PrinterFields cover;
    cover.status = 0x00;
    cover.error = 0x02;
    PrinterFields low = Ready({80, 60, 40, 5});
    low.warnings = {0x13};
    PrinterFields box = Ready({80, 60, 40, 20});
    box.warnings = {0x20};
    // Every case here expects the troubleshooting button to be hidden in the detail layout.
    const Case cases[] = {
        {"out of paper", paper, L"Out of paper.", L"Load paper, then press the paper button on the printer.", false},
        {"cover open", cover, L"A printer cover is open.", L"Close the cover.", false},
        {"ink low", low, L"Ink is low.", L"You can keep printing. Have a new ink cartridge ready.", false},
        {"maintenance box", box, L"The maintenance box is nearly full.", L"Have a new maintenance box ready.", false},
    };
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = StatusFromReply(SampleFourInk(), c.fields);
        ASSERT_NE(status, nullptr);
        host.SetStatus(status.get(), nullptr);
        EXPECT_EQ(host.Text(IDC_STATUS_TITLE), c.title);
        EXPECT_EQ(host.Text(IDC_STATUS_TEXT), c.text);
        EXPECT_EQ(host.Visible(IDC_TROUBLE_SHOOT_BTN), c.trouble);
    }
    // Without a reply (still searching) the tank values are hidden; the ink meters stay enabled
    // (and empty) in the detail layout, unless another program holds the printer (status 16),
    // and are disabled in the pop-up layout.
    const auto searching = ForcedStatus(1000);
    // Forced number 1000 is built on channel 0 by ForcedStatus, as the window does while it is
    // still searching.
    host.SetStatus(searching.get(), nullptr);
    EXPECT_EQ(host.Text(IDC_STATUS_TITLE), L"Getting the printer status.");
    EXPECT_TRUE(host.Enabled(IDC_INK_METER_FIRST));
    EXPECT_FALSE(host.Visible(IDC_MAINT_VALUE1));
    const auto busy = ForcedStatus(16);
    host.SetStatus(busy.get(), nullptr);
    // Status 16 disables the meters even in the detail layout.
    EXPECT_FALSE(host.Enabled(IDC_INK_METER_FIRST));
    host.ChangeType(ZEV_DLGTYPE_POPUP);
    host.SetStatus(searching.get(), nullptr);
    // The searching status disables the meters in the pop-up layout, unlike in detail.
    EXPECT_FALSE(host.Enabled(IDC_INK_METER_FIRST));
}

// Compares two captures, before and after an ink-low warning; only the pixels of the fourth meter
// may change.
TEST_F(StatusWindowTest, InkLowMarksTheRightMeter) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    const auto plain = StatusFromReply(SampleFourInk(), Ready({40, 40, 40, 40}));
    PrinterFields lowFields = Ready({40, 40, 40, 40});
    lowFields.warnings = {0x13};  // ink low at position 3: the fourth meter
    const auto low = StatusFromReply(SampleFourInk(), lowFields);
    ASSERT_TRUE(plain && low);
    host.SetStatus(plain.get(), nullptr);
    const Image before = host.Capture();
    host.SetStatus(low.get(), nullptr);
    const Image after = host.Capture();
    ASSERT_FALSE(before.Empty());
    ASSERT_FALSE(after.Empty());
    // Counts the differing pixels inside the control's rectangle; both captures share client
    // coordinates, so one rectangle works for both.
    auto changed = [&](int id) {
        const RECT r = host.ClientRectOf(id);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += before.At(x, y) != after.At(x, y);
        return n;
    };
    EXPECT_GT(changed(IDC_INK_METER_FIRST + 3), 0);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(changed(IDC_INK_METER_FIRST + slot), 0) << slot;
}

TEST_F(StatusWindowTest, CartridgeNoticesInDetail) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    PrinterFields f = Ready({80, 60, 40, 20});
    f.data24 = 0x00010000;  // slot 1 of the first half is not genuine
    const auto notGenuine = StatusFromReply(SampleFourInk(), f);
    f.data24 = 0xFFFFFFFF;  // no information
    const auto unknown = StatusFromReply(SampleFourInk(), f);
    ASSERT_TRUE(notGenuine && unknown);
    host.SetStatus(notGenuine.get(), nullptr);
    EXPECT_EQ(host.Text(IDC_INK_NONGENUINE_TEXT), L"A cartridge is not genuine.");
    EXPECT_TRUE(host.Visible(IDC_INK_NONGENUINE_TEXT));
    host.SetStatus(unknown.get(), nullptr);
    // With no information, the notice text is empty.
    EXPECT_EQ(host.Text(IDC_INK_NONGENUINE_TEXT), L"");

    struct Case {
        std::vector<int8_t> remains;
        const wchar_t* text;
    };
    // The chip remains go straight to the ink tank view. A value below 100 is reported as a
    // percentage. A 0 names the cartridge by its position counted from 1. A -1 in the first slot
    // gives no text here, and all 100 gives the own-levels notice.
    const Case cases[] = {
        {{50, 30, 80, 80}, L"A cartridge reports 30% left."},
        {{50, 0, -1, 80}, L"Cartridge 2 reports that it is empty."},
        {{-1, 0, 50, 50}, L""},
        {{100, 100, 100, 100}, L"The cartridges report their own levels."},
    };
    for (const Case& c : cases) {
        // Calls the view directly with the array and its element count, without building a status.
        host.WithView([&](CDialogView& v) { v.InkTankView().ChangeTankCsicRemainSeparate(c.remains.data(), c.remains.size()); });
        EXPECT_EQ(host.Text(IDC_INK_CHIP_REMAIN_TEXT), c.text);
    }
    // Only the detail layout shows the notices.
    host.ChangeType(ZEV_DLGTYPE_POPUP);
    // Both the chip remain text and its info button are hidden in the pop-up layout.
    EXPECT_FALSE(host.Visible(IDC_INK_CHIP_REMAIN_TEXT));
    EXPECT_FALSE(host.Visible(IDC_CSICINFO_BTN));
}

// The six-ink model has two tanks. With the warning set and tank values 92 and 30, only the first
// value's rectangle holds pure red pixels, and the third tank label stays hidden.
TEST_F(StatusWindowTest, MaintenanceTankWarningInRed) {
    StatusDialogHost::Options options;
    options.model = &SampleSixInk();  // two maintenance tanks
    StatusDialogHost host(ui, options);
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    PrinterFields f = ReadyFields({80, 60, 40, 20, 10, 90});
    f.maintenance = {92, 30};
    f.warnings = {0x20};
    const auto status = StatusFromReply(SampleSixInk(), f);
    ASSERT_NE(status, nullptr);
    host.SetStatus(status.get(), nullptr);
    EXPECT_EQ(host.Text(IDC_MAINT_VALUE1), L"92%");
    EXPECT_EQ(host.Text(IDC_MAINT_VALUE2), L"30%");
    EXPECT_TRUE(host.Visible(IDC_MAINT_VALUE2));
    EXPECT_FALSE(host.Visible(IDC_MAINT_LABEL3));
    const Image image = host.Capture();
    ASSERT_FALSE(image.Empty());
    EXPECT_GT(image.Count(RGB(255, 0, 0), host.ClientRectOf(IDC_MAINT_VALUE1)), 0);
    EXPECT_EQ(image.Count(RGB(255, 0, 0), host.ClientRectOf(IDC_MAINT_VALUE2)), 0);
    // The ink names of the six inks, from their codes.
    EXPECT_EQ(host.Text(IDC_INK_NAME_FIRST), L"Photo Black");
    EXPECT_EQ(host.Text(IDC_INK_NAME_FIRST + 1), L"Cyan");
    // All six meters are visible, one for each reported ink.
    EXPECT_TRUE(host.Visible(IDC_INK_METER_FIRST + 5));
}

// The progress texts come from templates in the resource module. 125 seconds shows as 2 minutes,
// and 45 seconds after the change in seconds. Once bExtraRead is cleared, the remaining-time text
// is emptied. The paused job status turns the pause button into Resume.
TEST_F(StatusWindowTest, ProgressTextsByTemplate) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_PROGRESS);
    ProgressData job = MakeProgress(12, L"Quarterly figures", 3, 10);
    job.bExtraRead = 1;
    job.dwExtra = 125;
    host.SetStatus(nullptr, &job);
    EXPECT_EQ(host.Text(IDC_JOB_PAGES), L"Page 3 of 10");
    EXPECT_EQ(host.Text(IDC_JOB_REMAINING), L"About 2 min left");
    EXPECT_EQ(host.Text(IDC_JOB_DOCUMENT), L"Quarterly figures");
    EXPECT_EQ(host.Text(IDC_JOB_DETAILS), L"Paper size : A4\r\nPaper type : Plain paper\r\n");
    EXPECT_EQ(host.Text(IDC_PRNPAUSE_BTN), L"Pause");
    job.dwExtra = 45;
    job.dwJobStatus = 0x10;  // paused
    host.SetStatus(nullptr, &job);
    EXPECT_EQ(host.Text(IDC_JOB_REMAINING), L"About 45 s left");
    EXPECT_EQ(host.Text(IDC_PRNPAUSE_BTN), L"Resume");
    job.bExtraRead = 0;
    host.SetStatus(nullptr, &job);
    EXPECT_EQ(host.Text(IDC_JOB_REMAINING), L"");

    // A name wider than its control is cut by whole characters and ends in "...".
    std::wstring longName(60, L'W');
    // A surrogate pair in the middle of the name, so that cutting the name must not split a pair.
    longName[30] = 0xD83D;  // a surrogate pair in the middle
    longName[31] = 0xDDA8;
    ProgressData wide = MakeProgress(13, longName.c_str(), 1, 2);
    host.SetStatus(nullptr, &wide);
    const std::wstring shown = host.Text(IDC_JOB_DOCUMENT);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
    EXPECT_LT(shown.size(), longName.size());
    const wchar_t before = shown[shown.size() - 4];
    // The character just before the "..." must not be a high surrogate left without its low half.
    EXPECT_FALSE(before >= 0xD800 && before <= 0xDBFF);  // never half a pair

    // German: the same templates in the other module.
    StatusDialogHost::Options german;
    // A second host on the German module takes the same job, now with 600 seconds left, and fills
    // the same controls from that module's templates.
    german.resources = LoadSampleModules().german;
    StatusDialogHost deu(ui, german);
    ASSERT_TRUE(deu.Ready());
    deu.ChangeType(ZEV_DLGTYPE_PROGRESS);
    job.bExtraRead = 1;
    job.dwExtra = 600;
    deu.SetStatus(nullptr, &job);
    EXPECT_EQ(deu.Text(IDC_JOB_PAGES), L"Seite 3 von 10");
    EXPECT_EQ(deu.Text(IDC_JOB_REMAINING), L"Noch etwa 10 min");
}

TEST_F(StatusWindowTest, WhereToBuyButtonIsHighlighted) {
    StatusDialogHost host(ui, {});
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    EXPECT_FALSE(host.Visible(IDC_WHERE_TO_BUY_BTN));
    host.WithView([](CDialogView& v) { v.SetWhereToBuy(true, L""); });
    ASSERT_TRUE(host.Visible(IDC_WHERE_TO_BUY_BTN));
    const Image image = host.Capture();
    const RECT r = host.ClientRectOf(IDC_WHERE_TO_BUY_BTN);
    // A strip 5 pixels wide, inset 3 pixels from the left, top and bottom edges of the button,
    // must be filled with the highlight colour.
    const RECT inner{r.left + 3, r.top + 3, r.left + 8, r.bottom - 3};
    EXPECT_TRUE(image.All(RGB(255, 204, 0), inner));
    EXPECT_EQ(image.At(r.left + 4, r.top + 4), RGB(255, 204, 0));
}

// DisplayTips 0 in the target key keeps the tip text hidden while the tip button shows.
// SetTips(true) shows the tip and starts the view's timer, and the value written back is read
// after the host is gone.
TEST_F(StatusWindowTest, TipsFollowTheRegistrySwitch) {
    const std::wstring key = L"Software\\ORVIK\\ZEVA\\ZEVData\\OVLTarget\\PZVWINDOWTEST0001";
    {
        CRegKey k(HKEY_CURRENT_USER, key.c_str(), true);
        ASSERT_TRUE(k.IsOpen());
        ASSERT_TRUE(k.WriteDword(L"DisplayTips", 0));
    }
    StatusDialogHost::Options options;
    options.targetKey = key;
    {
        StatusDialogHost host(ui, options);
        ASSERT_TRUE(host.Ready());
        host.ChangeType(ZEV_DLGTYPE_PROGRESS);
        EXPECT_TRUE(host.Visible(IDC_TIP_BTN));
        EXPECT_FALSE(host.Visible(IDC_TIP_TEXT));
        host.WithView([](CDialogView& v) { v.SetTips(true); });
        EXPECT_TRUE(host.Visible(IDC_TIP_TEXT));
        EXPECT_EQ(host.Text(IDC_TIP_TEXT), L"Store cartridges at room temperature, away from direct sunlight.");
        EXPECT_EQ(host.WithView([](CDialogView& v) { return v.CurrentHelpContext(); }), 16001);
        EXPECT_TRUE(host.WithView([](CDialogView& v) { return v.TipView().TimerRunning(); }));
        // Hidden, the view stops its timer.
        host.ChangeType(ZEV_DLGTYPE_DETAIL);
        EXPECT_FALSE(host.WithView([](CDialogView& v) { return v.TipView().TimerRunning(); }));
    }
    CRegKey k(HKEY_CURRENT_USER, key.c_str());
    // 7 is only a fallback for a missing value, so reading 1 proves the host wrote the switch
    // back.
    EXPECT_EQ(k.ReadDword(L"DisplayTips", 7), 1u);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

// Removes optional controls before the view initialises. Both layouts must still fill texts and
// give a client area of nonzero height, even with where-to-buy turned on and its button gone.
TEST_F(StatusWindowTest, TemplateWithoutOptionalControlsStillLaysOut) {
    StatusDialogHost::Options options;
    options.removeControls = {IDC_STATUS_TITLE, IDC_TROUBLE_SHOOT_BTN, IDC_MARK_STATUS_AREA2, IDC_WHERE_TO_BUY_BTN,
                              IDC_JOB_PROGRESS_BAR, IDC_INK_METER_FIRST + 2, IDC_MAINT_PICTURE, IDC_TIP_ICON};
    StatusDialogHost host(ui, options);
    ASSERT_TRUE(host.Ready());
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    const auto status = StatusFromReply(SampleFourInk(), Ready({80, 60, 40, 20}));
    host.SetStatus(status.get(), nullptr);
    EXPECT_EQ(host.Text(IDC_STATUS_TEXT), L"The printer is ready to print.");
    host.WithView([](CDialogView& v) { v.SetWhereToBuy(true, L"Buy"); });
    host.ChangeType(ZEV_DLGTYPE_PROGRESS);
    const ProgressData job = MakeProgress(1, L"Doc", 1, 2);
    host.SetStatus(status.get(), &job);
    EXPECT_EQ(host.Text(IDC_JOB_PAGES), L"Page 1 of 2");
    RECT c{};
    ::GetClientRect(host.Hwnd(), &c);
    EXPECT_GT(c.bottom, 0);

    // Without a required control the view does not initialise, and nothing breaks.
    for (int required : {IDC_MARK_INKTANK_BOTTOM, IDOK, IDC_STATUS_TEXT}) {
        SCOPED_TRACE(required);
        StatusDialogHost::Options broken;
        broken.removeControls = {required};
        StatusDialogHost failed(ui, broken);
        EXPECT_NE(failed.Hwnd(), nullptr);
        EXPECT_FALSE(failed.Ready());
    }
}

}  // namespace
}  // namespace zev::test
