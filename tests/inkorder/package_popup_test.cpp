// The ink package pop-up as a real window of this process (CallPackagePopUp on a thread of its
// own, driven with messages), its registry switches and marks, the picture's pixels, the shop page
// and the sample print on the spooler's printer DC.
#include "inkorder/package_popup.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "foundation/named_mark.h"
#include "foundation/reg_key.h"
#include "foundation/shell_open.h"
#include "foundation/target_registry.h"
#include "inkorder/inkorder_ids.h"
#include "inkorder/sample_print.h"
#include "foundation/text_util.h"
#include "support/machine_key.h"
#include "support/profile_value_guard.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"
#include "support/window_test.h"

namespace zev {
namespace {

HWND FindPopup(int controlId) {
    return test::FindDialogWithControl(controlId);
}

std::wstring Text(HWND w) {
    wchar_t text[512] = {};
    ::GetWindowTextW(w, text, 512);
    return text;
}

// The pop-up request of one test on a thread of its own.
class PopupRun {
public:
    PopupRun(const test::SamplePrinter& p, const wchar_t* ink, const wchar_t* status)
        : m_thread([this, p, ink = std::wstring(ink), status = std::wstring(status)] {
              CallPackagePopUp(p.printerName.c_str(), p.driverName.c_str(), p.portName.c_str(), p.modelId.c_str(),
                               ink.c_str(), status.c_str());
              m_done = true;
          }) {}
    // A pop-up still open at the end of a failed test is closed.
    ~PopupRun() {
        if (!m_done) {
            if (HWND popup = FindPopup(IDC_PKG_PICTURE)) ::PostMessageW(popup, WM_COMMAND, IDCANCEL, 0);
        }
        m_thread.join();
    }
    bool Done() const { return m_done; }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class PackagePopup : public ::testing::Test {
protected:
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
        m_printer = installed.fourInk;
        wchar_t key[kMaxText] = {};
        ASSERT_EQ(GetOrRegisterTarget(m_printer.printerName.c_str(), m_printer.portName.c_str(),
                                      m_printer.modelId.c_str(), nullptr, key, kMaxText, nullptr),
                  0);
        m_target = key;
        m_inkKey = m_target + L"\\IC_JP\\PopupInk03";
        CRegKey ink(HKEY_CURRENT_USER, m_inkKey.c_str(), true);
        ink.WriteString(L"Color", L"M");
        ink.DeleteValue(L"IsPopup");
        CRegKey(HKEY_CURRENT_USER, (m_target + L"\\IC_JP").c_str(), true).WriteDword(L"Disable", 0);
        m_site = std::make_unique<test::MachineKey>(L"software\\ORVIK\\SORAVI_JP");
        m_site->Text(L"SiteNo", L"77");
    }
    void TearDown() override { DeleteKeyTree((m_target + L"\\IC_JP").c_str()); }

    test::SamplePrinter m_printer;
    std::wstring m_target;
    std::wstring m_inkKey;
    std::unique_ptr<test::MachineKey> m_site;
};

TEST_F(PackagePopup, SecondVersionShowsThePictureOpensTheShopAndSwitchesTheInkOff) {
    test::RecordingShellOpener shell;
    ScopedSeam<ShellOpener> useShell(shell);
    PopupRun run(m_printer, L"03", L"LH");
    HWND popup = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (popup = FindPopup(IDC_PKG_PICTURE)) != nullptr; }));
    EXPECT_EQ(Text(popup), L"Ink Package");
    ASSERT_NE(::GetDlgItem(popup, IDC_PKG_SHOP), nullptr);  // version 2
    EXPECT_EQ(Text(::GetDlgItem(popup, IDC_PKG_SHOP)), L"Shop Online");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(popup, IDC_PKG_PRINT)));  // "Low2" may print
    // The open-popup mark of the printer and ink.
    EXPECT_TRUE(NamedMarkExists(m_printer.printerName + L"03"));

    // The magenta package picture is drawn in the picture control.
    HWND picture = ::GetDlgItem(popup, IDC_PKG_PICTURE);
    ::SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r;
    ::GetWindowRect(picture, &r);
    EXPECT_TRUE(test::WaitFor([&] { return test::CaptureScreen(r).Count(RGB(220, 0, 130)) > 500; }, 5000));

    // A second pop-up in this process meanwhile returns at once.
    {
        PopupRun second(m_printer, L"04", L"L");
        EXPECT_TRUE(test::WaitFor([&] { return second.Done(); }, 5000));
    }

    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PKG_SHOP, BN_CLICKED), 0);
    ASSERT_TRUE(test::WaitFor([&] { return !shell.Opens().empty(); }));
    EXPECT_EQ(shell.Opens()[0].file, L"https://shop.example/zv/ink?model=ZV4100&ink=ZV Magenta ink&site=77");

    ::CheckDlgButton(popup, IDC_PKG_NO_MORE, BST_CHECKED);
    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PKG_CLOSE, BN_CLICKED), 0);
    ASSERT_TRUE(test::WaitFor([&] { return run.Done(); }));
    EXPECT_EQ(CRegKey(HKEY_CURRENT_USER, m_inkKey.c_str()).ReadDword(L"IsPopup"), 1);
    EXPECT_FALSE(NamedMarkExists(m_printer.printerName + L"03"));
}

TEST_F(PackagePopup, FirstVersionWithoutSiteNumberAndNoPrintingForAnEmptyInk) {
    m_site.reset();
    PopupRun run(m_printer, L"03", L"LH");  // "End" in the first version
    HWND popup = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (popup = FindPopup(IDC_PKG_PICTURE)) != nullptr; }));
    EXPECT_EQ(::GetDlgItem(popup, IDC_PKG_SHOP), nullptr);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(popup, IDC_PKG_PRINT)));
    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PKG_CLOSE, BN_CLICKED), 0);  // check box cleared
    ASSERT_TRUE(test::WaitFor([&] { return run.Done(); }));
    EXPECT_EQ(CRegKey(HKEY_CURRENT_USER, m_inkKey.c_str()).ReadDword(L"IsPopup"), -1);
}

TEST_F(PackagePopup, SwitchedOffOrAlreadyOpenShowsNothing) {
    {
        CRegKey(HKEY_CURRENT_USER, (m_target + L"\\IC_JP").c_str(), true).WriteDword(L"Disable", 1);
        PopupRun run(m_printer, L"03", L"L");
        EXPECT_TRUE(test::WaitFor([&] { return run.Done(); }, 5000));
        CRegKey(HKEY_CURRENT_USER, (m_target + L"\\IC_JP").c_str(), true).WriteDword(L"Disable", 0);
    }
    {
        NamedMark other(m_printer.printerName + L"03");  // another process's pop-up of this ink
        ASSERT_TRUE(other.Claimed());
        PopupRun run(m_printer, L"03", L"L");
        EXPECT_TRUE(test::WaitFor([&] { return run.Done(); }, 5000));
    }
    EXPECT_EQ(FindPopup(IDC_PKG_PICTURE), nullptr);
}

TEST_F(PackagePopup, TheResourceLibraryIsAPlainNameInTheInstallFolder) {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    // A name that leaves the install folder (to a copy that exists) is not loaded.
    const test::ProfileValueGuard resources(installed.driverDir + L"\\ZVPROF.INI", L"ENU", L"ResDll",
                                            L"..\\3\\ZVRESENU.DLL");
    PopupRun run(m_printer, L"03", L"L");
    EXPECT_TRUE(test::WaitFor([&] { return run.Done(); }, 5000));
    EXPECT_EQ(FindPopup(IDC_PKG_PICTURE), nullptr);
}

TEST_F(PackagePopup, PrintAsksFirstThenPrints) {
    PopupRun run(m_printer, L"03", L"L");
    HWND popup = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (popup = FindPopup(IDC_PKG_PICTURE)) != nullptr; }));
    ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PKG_PRINT, BN_CLICKED), 0);
    HWND confirm = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (confirm = FindPopup(IDC_PKG_CONFIRM_TEXT)) != nullptr; }));
    EXPECT_EQ(Text(::GetDlgItem(confirm, IDC_PKG_CONFIRM_OK)), L"Print");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(popup, IDC_PKG_CLOSE)));  // while asking
    ::PostMessageW(confirm, WM_COMMAND, MAKEWPARAM(IDC_PKG_CONFIRM_CANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(test::WaitFor([&] { return ::IsWindowEnabled(::GetDlgItem(popup, IDC_PKG_CLOSE)) != FALSE; }));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(popup, IDC_PKG_PRINT)));
}

TEST(SamplePrint, PlacementKeepsThePhysicalSizeCentredInItsArea) {
    // 96 dpi screen, 600 dpi printer: 6.25 printer pixels per screen pixel, 23.62 dots per mm.
    const double s = 600.0 / 96.0;
    const double d = 600.0 / 25.4;
    PrintPlacement p = PlaceSamplePicture(72, 96, s, s, d, d);
    EXPECT_EQ(p.width, 450);
    EXPECT_EQ(p.height, 600);
    EXPECT_EQ(p.x, static_cast<int>(d * (80 - 72 * s / d) * 0.5));
    EXPECT_EQ(p.y, static_cast<int>(d * (100 - 96 * s / d) * 0.5));
    p = PlaceSamplePicture(2000, 96, s, s, d, d);  // wider than 80 mm: at the left edge
    EXPECT_EQ(p.x, 0);
}

TEST(SamplePrint, PrintsOnTheSpoolersPrinterDC) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::wstring bitmaps = installed.driverDir + L"\\ZVBMP.DLL";
    const ScopedLibrary module(::LoadLibraryExW(bitmaps.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
    const SamplePrintResult r = PrintSamplePicture(installed.fourInk.printerName, L"Ink Package", module.Get(), 31202, 96, 96);
    EXPECT_TRUE(r.dcCreated);
    EXPECT_TRUE(r.documentStarted);
    EXPECT_TRUE(r.pageStarted);
    EXPECT_TRUE(r.pictureDrawn);
    // Whether the page and document end depends on the port (LPT1: has no device here); either
    // way the document was ended or aborted, and the DC released.
    EXPECT_GT(r.width, 0);
    // Nothing without a picture.
    EXPECT_FALSE(PrintSamplePicture(installed.fourInk.printerName, L"x", module.Get(), 0, 96, 96).dcCreated);
    EXPECT_FALSE(PrintSamplePicture(L"ZV no such printer", L"x", module.Get(), 31202, 96, 96).dcCreated);
}

}  // namespace
}  // namespace zev
