// Shared parts of the settings tests: a printer of the test's own bound to a sample driver, with
// no registration and no start-up entry when a test begins; modal calls run on a thread of their
// own while the test thread drives their windows.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "foundation/reg_key.h"
#include "foundation/startup_entry.h"
#include "foundation/target_registry.h"
#include "settings/env_dialog.h"
#include "support/sample_printers.h"
#include "foundation/text_util.h"
#include "support/window_test.h"

namespace zev::test {

// A modal call on a worker thread: the test thread drives the windows it opens.
class ModalCall {
public:
    explicit ModalCall(std::function<int()> call)
        : m_thread([this, call] {
              m_threadId = ::GetCurrentThreadId();
              m_result = call();
              m_done = true;
          }) {}
    // A call left running by a failed test is cancelled, so that the program goes on.
    ~ModalCall() {
        if (!m_thread.joinable()) return;
        for (int round = 0; round < 20 && !m_done; ++round) {
            ::EnumThreadWindows(m_threadId, [](HWND hwnd, LPARAM) {
                ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
                return TRUE;
            }, 0);
            WaitFor([this] { return m_done.load(); }, 500);
        }
        if (m_done) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }
    // Waits (with a limit) for the call to return; its result, or 12345 when it did not.
    int Result(DWORD limitMs = 15000) {
        if (!WaitFor([this] { return m_done.load(); }, limitMs)) return 12345;
        m_thread.join();
        return m_result;
    }

private:
    std::atomic<int> m_result{0};
    std::atomic<bool> m_done{false};
    std::atomic<DWORD> m_threadId{0};
    std::thread m_thread;
};

// A visible dialog whose title is title; null when none comes within the limit.
inline HWND WaitForDialog(const std::wstring& title, DWORD limitMs = 10000) {
    HWND found = nullptr;
    WaitFor([&] {
        found = ::FindWindowW(L"#32770", title.c_str());
        return found != nullptr && ::IsWindowVisible(found);
    }, limitMs);
    return found;
}

inline void Click(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

inline bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Clicking a check box from the test thread: its state changes and the dialog hears of it.
inline void SetCheck(HWND dialog, int id, bool on) {
    DWORD_PTR ignored = 0;
    if (IsChecked(dialog, id) != on) {
        ::SendMessageTimeoutW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
}

// A printer of the test bound to a sample model, without registration or start-up entry.
class SettingsPrinterTest : public ::testing::Test {
protected:
    void UsePrinter(const std::wstring& name, const SamplePrinter& model) {
        const SampleInstall& sample = InstallSamplePrinters();
        ASSERT_TRUE(sample.ok) << ToUtf8(sample.error);
        ASSERT_TRUE(AddSamplePrinter(name, model));
        m_name = name;
        m_model = model;
        Forget();
    }
    void TearDown() override {
        if (m_name.empty()) return;
        Forget();
        // The printer goes too: later tests count the printers of the sample driver.
        DeleteSamplePrinter(m_name);
    }
    void Forget() {
        wchar_t key[kMaxText] = {};
        while (FindTargetKey(m_name.c_str(), false, key, kMaxText) == 0) RemoveTargetKey(key);
        DeleteStartupEntryCommandFile(m_name);
        DeleteStartupEntry(m_name);
    }
    std::wstring TargetKey() const {
        wchar_t key[kMaxText] = {};
        return FindTargetKey(m_name.c_str(), false, key, kMaxText) == 0 ? std::wstring(key) : std::wstring();
    }
    // A value of the registration (or of its subkey); -1 when absent.
    LONG Value(const wchar_t* name, const wchar_t* subkey = nullptr) const {
        std::wstring path = TargetKey();
        if (path.empty()) return -1;
        if (subkey != nullptr) path += std::wstring(L"\\") + subkey;
        CRegKey key(HKEY_CURRENT_USER, path.c_str());
        return key.IsOpen() ? key.ReadDword(name) : -1;
    }
    void SetValue(const wchar_t* name, DWORD value, const wchar_t* subkey = nullptr) const {
        std::wstring path = TargetKey();
        ASSERT_FALSE(path.empty());
        if (subkey != nullptr) path += std::wstring(L"\\") + subkey;
        CRegKey key(HKEY_CURRENT_USER, path.c_str(), true, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.WriteDword(name, value));
    }
    // The preferences of the printer as PrStartPreference asks for them.
    PreferencesRequest Request() const;

    std::wstring m_name;
    SamplePrinter m_model;
};

}  // namespace zev::test
