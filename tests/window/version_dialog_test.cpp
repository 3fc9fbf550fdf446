// The version dialog as a real dialog from template 104 of the sample resource module, for the
// sample four-ink printer: the lines it fills and hides from the profile, the program files and the
// machine's registry, the status window disabled while it runs, and the product version reader
// checked against the system's own version query.
#include "window/version_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "foundation/reg_key.h"
#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "window/product_version.h"
#include "window/status_dialog_host.h"
#include "window/trouble_dialog_ids.h"

namespace zev::test {
namespace {

// Text values of the machine's registry that a test sets; each gets its old value back (or goes
// again, with a key the test created).
class MachineValues {
public:
    ~MachineValues() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            CRegKey k(HKEY_LOCAL_MACHINE, it->key.c_str(), false, KEY_SET_VALUE);
            if (it->had) {
                k.WriteString(it->name.c_str(), it->old.c_str());
            } else {
                k.DeleteValue(it->name.c_str());
            }
        }
        for (auto it = m_createdKeys.rbegin(); it != m_createdKeys.rend(); ++it) {
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, it->c_str());
        }
    }
    void Text(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
        CRegKey k(HKEY_LOCAL_MACHINE, key.c_str(), true);
        if (k.WasCreated()) m_createdKeys.push_back(key);
        m_saved.push_back({key, name, k.HasValue(name), k.ReadText(name)});
        EXPECT_TRUE(k.WriteString(name, value));
    }

private:
    struct Saved {
        std::wstring key;
        std::wstring name;
        bool had;
        std::wstring old;
    };
    std::vector<Saved> m_saved;
    std::vector<std::wstring> m_createdKeys;
};

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
}
bool ItemVisible(HWND dialog, int id) { return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

// The product version through the system's own version query, to compare the reader with.
std::wstring SystemProductVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> block(size);
    if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return L"";
    WORD* translation = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4) {
        return L"";
    }
    wchar_t sub[64] = {};
    std::swprintf(sub, 64, L"\\StringFileInfo\\%04X%04X\\ProductVersion", translation[0], translation[1]);
    wchar_t* text = nullptr;
    return ::VerQueryValueW(block.data(), sub, reinterpret_cast<void**>(&text), &length) ? text : L"";
}

struct Shown {
    std::wstring driver, preferences, core, bdapi, receiver;
    bool bdapiShown, bdapiLabelShown, receiverShown, receiverLabelShown, noticeShown;
    bool ownerDisabled;
};

// Runs the dialog for the sample four-ink printer on a UI thread, reads it while it runs and
// closes it with OK.
Shown RunDialog(const SamplePrinter& model, INT_PTR& result) {
    UiThread ui;
    const HWND owner = ui.Call([] { return CreateTestHost(10, 10, 100, 60); });
    std::atomic<bool> done{false};
    std::thread runner([&] {
        result = ui.Call([&] {
            CVersionDlg dialog(LoadSampleModules().english, owner,
                               {model.printerName, model.driverName, model.modelId});
            return dialog.DoModal();
        });
        done = true;
    });
    HWND dialog = nullptr;
    Shown s{};
    const bool found = WaitFor([&] {
        dialog = ::FindWindowExW(nullptr, nullptr, L"#32770", L"Version Information");
        return dialog != nullptr && ::IsWindowVisible(dialog);
    });
    EXPECT_TRUE(found);
    if (found) {
        s = {ItemText(dialog, IDC_VER_DRIVER), ItemText(dialog, IDC_VER_PREFERENCES), ItemText(dialog, IDC_VER_CORE),
             ItemText(dialog, IDC_VER_BDAPI), ItemText(dialog, IDC_VER_RECEIVER), ItemVisible(dialog, IDC_VER_BDAPI),
             ItemVisible(dialog, IDC_VER_BDAPI_LABEL), ItemVisible(dialog, IDC_VER_RECEIVER),
             ItemVisible(dialog, IDC_VER_RECEIVER_LABEL), ItemVisible(dialog, IDC_VER_ENV_NOTICE1),
             !::IsWindowEnabled(owner)};
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    EXPECT_TRUE(WaitFor([&] { return done.load(); }));
    runner.join();
    EXPECT_TRUE(::IsWindowEnabled(owner)) << "the owner comes back";
    ui.Call([&] { ::DestroyWindow(owner); });
    return s;
}

TEST(VersionDialog, LinesOfTheSamplePrinter) {
    const SampleInstall& installed = InstallSamplePrinters();
    ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
    const SamplePrinter& model = installed.fourInk;
    const std::wstring driverKey = L"Software\\ORVIK\\ZEVA\\Driver\\" + model.driverName;
    const std::wstring preferences = installed.driverDir + L"\\ZVRUN.EXE";
    const std::wstring expectedPreferences = SystemProductVersion(preferences);
    ASSERT_FALSE(expectedPreferences.empty()) << "the companion stand-in carries a version resource";
    std::wstring read;
    ASSERT_TRUE(ReadFileProductVersion(preferences.c_str(), read));
    EXPECT_EQ(read, expectedPreferences);

    {
        // The library file named in lower case as the third generation: its line and the
        // receiver's line go, with their labels.
        MachineValues values;
        values.Text(driverKey, L"BDAPI32", L"bdapi3.dll");
        INT_PTR result = 0;
        const Shown s = RunDialog(model, result);
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(s.ownerDisabled);
        EXPECT_EQ(s.driver, L"Ver. 4.00");
        EXPECT_EQ(s.preferences, L"Ver. " + expectedPreferences);
        EXPECT_FALSE(s.bdapiShown);
        EXPECT_FALSE(s.bdapiLabelShown);
        EXPECT_FALSE(s.receiverShown);
        EXPECT_FALSE(s.receiverLabelShown);
        EXPECT_FALSE(s.noticeShown);
    }
    {
        // No file name: the first-generation name, a plain line from the library information;
        // no receiver program is named, so its line keeps the template text.
        MachineValues values;
        values.Text(L"Software\\ORVIK\\BDAPIInfo", L"BDAPIVersion", L"3.10");
        INT_PTR result = 0;
        const Shown s = RunDialog(model, result);
        EXPECT_EQ(s.bdapi, L"Ver. 3.10");
        EXPECT_TRUE(s.bdapiShown);
        EXPECT_TRUE(s.receiverShown);
        EXPECT_EQ(s.receiver, L"Not found");
        EXPECT_FALSE(s.noticeShown) << "no such library is installed";
        const std::wstring own = OwnModulePath();
        ASSERT_FALSE(own.empty());
        const std::wstring ownVersion = SystemProductVersion(own);
        EXPECT_EQ(s.core, ownVersion.empty() ? L"Not found" : L"Ver. " + ownVersion);
    }
}

// Without its template the dialog shows nothing and says so at once.
TEST(VersionDialog, MissingTemplate) {
    CVersionDlg dialog(LoadSampleModules().bitmaps, nullptr, {L"P", L"D", L"M"});
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
}  // namespace zev::test
