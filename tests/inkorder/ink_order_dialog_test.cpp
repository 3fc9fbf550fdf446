// The ink order dialog as a real window of this process (on a thread of its own, driven with
// messages): the message from custom templates, the cartridge texts, and the buy-now question and
// order page through the message box and shell seams.
#include "inkorder/ink_order_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "foundation/ink_order_url.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "inkorder/ink_order_call.h"
#include "inkorder/inkorder_ids.h"
#include "foundation/text_util.h"
#include "support/machine_key.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"
#include "support/window_test.h"

namespace zev {
namespace {

constexpr wchar_t kTargetKey[] = L"Software\\ORVIK\\ZEVA\\ZEVData\\InkOrderDialogTest";

HWND FindDialog() {
    return test::FindDialogWithControl(IDC_IO_REMIND_LATER);
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

class InkOrderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
        m_printer = installed.fourInk;
        m_resources.Reset(::LoadLibraryExW((installed.driverDir + L"\\ZVRESENU.DLL").c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(m_resources);
        m_inkOrder = std::make_unique<test::MachineKey>(InkOrderKeyPath(m_printer.driverName));
        m_inkOrder->Text(L"INK_OrderURL", L"shop.example/zv/order");
        CRegKey(HKEY_CURRENT_USER, kTargetKey, true);
    }
    void TearDown() override { DeleteKeyTree(kTargetKey); }

    // Runs the dialog for a notice on a thread; the dialog is closed at the end of the test.
    void Show(const wchar_t* type, const wchar_t* levels) {
        InkOrderNotice notice;
        notice.printerName = m_printer.printerName;
        notice.driverName = m_printer.driverName;
        notice.portName = m_printer.portName;
        notice.modelId = m_printer.modelId;
        notice.type = *OrderTypeOfNotice(std::u16string_view(reinterpret_cast<const char16_t*>(type), wcslen(type)));
        notice.inkLevels = levels;
        notice.notifyCodes = L"01020304";
        notice.inkCodes = L"01030405";
        m_thread = std::thread([this, notice] {
            m_result = ExpInkOrderDoModal(m_resources.Get(), notice, kTargetKey);
            m_done = true;
        });
        ASSERT_TRUE(test::WaitFor([&] { return (m_dialog = FindDialog()) != nullptr; }));
    }
    void Close() {
        if (m_thread.joinable()) {
            if (!m_done) ::PostMessageW(m_dialog, WM_COMMAND, IDCANCEL, 0);
            m_thread.join();
        }
    }
    ~InkOrderDialog() override { Close(); }

    test::SamplePrinter m_printer;
    ScopedLibrary m_resources;
    std::unique_ptr<test::MachineKey> m_inkOrder;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<INT_PTR> m_result{0};
    HWND m_dialog = nullptr;
};

TEST_F(InkOrderDialog, CustomTextsAndOverridesOfTheDriver) {
    m_inkOrder->Text(L"Custom_Msg10", L"[%s][%d][%s][%s][%s] %x%n");
    m_inkOrder->Text(L"Custom_BtnCancel", L"Not now");
    m_inkOrder->Text(L"011", L"Black 41");
    m_inkOrder->Text(L"111", L"two/lines");
    m_inkOrder->Text(L"BorderLine", L"30,15,8,2");
    Show(L"AUTO10", L"0520FF3C");
    EXPECT_EQ(ItemText(m_dialog, IDC_IO_CANCEL), L"Not now");
    EXPECT_EQ(ItemText(m_dialog, IDC_IO_INK_TEXT1_FIRST), L"Black 41");
    EXPECT_EQ(ItemText(m_dialog, IDC_IO_INK_TEXT2_FIRST), L"two\r\nlines");
    // The second border of the driver's BorderLine; only the ink at 5 is below it; its second text
    // follows its first; the template's other "%" stay as they are.
    EXPECT_EQ(ItemText(m_dialog, IDC_IO_MESSAGE), L"[" + m_printer.printerName +
                                                       L"][15][Black 41 two/lines\r\n][Where to Buy Ink][Remind Me "
                                                       L"Later] %x%n");
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_IO_REMIND_LATER, BN_CLICKED), 0);
    ASSERT_TRUE(test::WaitFor([&] { return m_done.load(); }));
    EXPECT_EQ(m_result, kInkOrderRemindLater);
    EXPECT_EQ(CRegKey(HKEY_CURRENT_USER, kTargetKey).ReadDword(L"InkOrderLevel_8"), 8);  // the third border
}

TEST_F(InkOrderDialog, BuyNowAsksThenOpensTheOrderPage) {
    test::RecordingMessageBox box;
    ScopedSeam<MessageBoxSeam> useBox(box);
    test::RecordingShellOpener shell;
    ScopedSeam<ShellOpener> useShell(shell);
    Show(L"AUTO20", L"0A");
    box.answer = IDCANCEL;
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_IO_BUY_NOW, BN_CLICKED), 0);
    ASSERT_TRUE(test::WaitFor([&] { return box.Calls().size() == 1; }));
    EXPECT_EQ(box.Calls()[0].text, L"The ink order page opens in your web browser. Continue?");
    EXPECT_EQ(box.Calls()[0].caption, L"Online Ink Purchase");
    box.answer = IDOK;
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_IO_BUY_NOW, BN_CLICKED), 0);
    ASSERT_TRUE(test::WaitFor([&] { return shell.Opens().size() == 1; }));
    EXPECT_EQ(shell.Opens()[0].file, L"https://shop.example/zv/order");
    EXPECT_EQ(shell.Opens()[0].verb, L"open");
    EXPECT_FALSE(m_done);  // the dialog stays open

    Close();

    // The model's profile switches the question off.
    // (The value is removed again afterwards: an empty one would read as 0 too.)
    const std::wstring profile = test::InstallSamplePrinters().driverDir + L"\\ZVPROF.INI";
    ::WritePrivateProfileStringW(m_printer.modelId.c_str(), L"BuyInkMsgDlg", L"0", profile.c_str());
    m_done = false;
    Show(L"MENU", L"");
    ::PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_IO_BUY_NOW, BN_CLICKED), 0);
    const bool opened = test::WaitFor([&] { return shell.Opens().size() == 2; });
    ::WritePrivateProfileStringW(m_printer.modelId.c_str(), L"BuyInkMsgDlg", nullptr, profile.c_str());
    EXPECT_TRUE(opened);
    EXPECT_EQ(box.Calls().size(), 2u);
}

}  // namespace
}  // namespace zev
