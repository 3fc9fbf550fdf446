// The agent setup wait dialog with the setup program and agent control stand-ins, and the entry
// icon question: real dialogs of the sample resource module, driven from the test thread.
#include <windows.h>

#include <cstdio>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/seam.h"
#include "foundation/target_printer.h"
#include "settings/entry_icon_dialog.h"
#include "settings/settings_ids.h"
#include "settings/wait_dialog.h"
#include "settings_fixture.h"
#include "support/recording_seams.h"
#include "support/test_files.h"

namespace zev {
namespace {

using test::Click;
using test::ModalCall;
using test::WaitForDialog;

// A machine-wide value of the test, put back as it was when the object goes.
class MachineValue {
public:
    // Notes whether the value existed and its text before the test changes it, so the destructor
    // can bring back exactly that state.
    MachineValue(const wchar_t* key, const wchar_t* name) : m_key(key), m_name(name) {
        CRegKey existing(HKEY_LOCAL_MACHINE, key);
        m_had = existing.IsOpen() && existing.HasValue(name);
        if (m_had) m_old = existing.ReadText(name);
    }
    // Writes the old text back when the value was there, and otherwise deletes whatever the test
    // left; the key is opened for writing only here and in the setters.
    ~MachineValue() {
        CRegKey key(HKEY_LOCAL_MACHINE, m_key, true, KEY_ALL_ACCESS);
        if (m_had) {
            key.WriteString(m_name, m_old.c_str());
        } else {
            key.DeleteValue(m_name);
        }
    }
    void Set(const std::wstring& text) {
        CRegKey key(HKEY_LOCAL_MACHINE, m_key, true, KEY_ALL_ACCESS);
        key.WriteString(m_name, text.c_str());
    }
    void Delete() {
        CRegKey key(HKEY_LOCAL_MACHINE, m_key, true, KEY_ALL_ACCESS);
        key.DeleteValue(m_name);
    }

private:
    // Only the pointers are kept, so the key and value names passed in must outlive the object.
    const wchar_t* m_key;
    const wchar_t* m_name;
    bool m_had = false;
    std::wstring m_old;
};

// An environment variable of the test process (inherited by what it starts), cleared again.
class EnvVar {
public:
    // The destructor removes the variable rather than restoring an earlier value, so the name must
    // be one that only the test uses.
    EnvVar(const wchar_t* name, const std::wstring& value) : m_name(name) {
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvVar() { ::SetEnvironmentVariableW(m_name, nullptr); }

private:
    const wchar_t* m_name;
};

// Uppercase hex with no prefix or padding, the form the setup program logs after "/Ret=WM:"; for
// example, 0x1A2B gives "1A2B".
std::wstring Hex(UINT_PTR value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%llX", static_cast<unsigned long long>(value));
    return text;
}

class SetupDialogsTest : public test::SettingsPrinterTest {
protected:
    // With withTemplates false, the bitmap module is loaded in both places, so the dialog
    // templates of the resource module are absent.
    CResourceModules::Snapshot Modules(bool withTemplates = true) {
        const PreferencesRequest request = Request();
        m_modules.Load((withTemplates ? request.resourcePath : request.bitmapPath).c_str(), request.bitmapPath.c_str());
        return m_modules.Current();
    }
    CResourceModules m_modules;
};

TEST_F(SetupDialogsTest, WaitDialogRunsTheSetupProgramAndClosesOnItsMessage) {
    // The four-ink sample has no agent control library, so the change goes to the setup program
    // found under the install folder value.
    UsePrinter(L"ZV settings wait 1", test::SampleFourInk());  // no agent control library
    MachineValue installDir(kBdApiInfoKey, kBdApiInstallDirValue);
    // Points the machine-wide install folder at the test binaries, where the bdapiset.exe that the
    // test expects is found.
    installDir.Set(test::TestBinDir());
    const std::wstring log = test::TempPath(L"zv_settings_bdapiset.log");
    ::DeleteFileW(log.c_str());
    // Started programs inherit this variable, and the setup program writes its command line to the
    // log it names.
    EnvVar useLog(L"ZEV_BDAPISET_LOG", log);
    // State 1 asks for /Agt=On and state 0 for /Agt=Off; the log is cleared each round, so each
    // check sees exactly one line.
    for (const int state : {1, 0}) {
        SCOPED_TRACE(state);
        ::DeleteFileW(log.c_str());
        auto modules = Modules();
        // Run is modal, so it goes on the worker thread while this thread finds and inspects the
        // dialog.
        ModalCall call([&] {
            CWaitDlg wait(nullptr, modules, m_model.driverName, m_name);
            return wait.Run(state);
        });
        HWND dialog = WaitForDialog(L"Monitoring Preferences");
        ASSERT_NE(dialog, nullptr);
        wchar_t text[256] = {};
        ::GetDlgItemTextW(dialog, kWaitText, text, 256);
        EXPECT_STREQ(text, L"The printer is receiving and printing data.");  // string 3003
        EXPECT_EQ(0, ::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_MINIMIZEBOX);
        // The dialog's handle is the window the program is told to answer; it is read while the
        // dialog lives so it can be compared with the logged /Ret value.
        const UINT_PTR handle = reinterpret_cast<UINT_PTR>(dialog);
        EXPECT_EQ(1, call.Result());  // closed by the stand-in's message, well before 10 s
        // Traced for state 1 and handle 0x1A2B: cmdline "<bin>\bdapiset.exe" /Act=Ch /BDP=A:NC
        // /Ret=WM:1A2B;40A /Agt=On, then CRLF.
        const std::string expected = "cmdline \"" + ToUtf8(test::TestBinDir()) +
                                     "\\bdapiset.exe\" /Act=Ch /BDP=A:NC /Ret=WM:" +
                                     ToUtf8(Hex(handle)) + ";40A /Agt=" + (state ? "On" : "Off");
        EXPECT_EQ(test::ReadAll(log), expected + "\r\n");
    }
    // A setup program that never reports: the wait ends at its limit, the change counts as started.
    {
        // With this set, the program never answers; the 300 ms completion limit keeps the wait
        // short, and Run still returns 1.
        EnvVar silent(L"ZEV_BDAPISET_SILENT", L"1");
        auto modules = Modules();
        ModalCall call([&] {
            CWaitDlg wait(nullptr, modules, m_model.driverName, m_name);
            wait.SetCompletionLimit(300);
            return wait.Run(1);
        });
        EXPECT_EQ(1, call.Result());
    }
    // Without template 111: no window, no wait; the program gets window 0.
    ::DeleteFileW(log.c_str());
    {
        // Without the template, Run shows no window and does not wait for the program, so the log
        // is polled until the program has written it.
        CWaitDlg wait(nullptr, Modules(false), m_model.driverName, m_name);
        EXPECT_EQ(1, wait.Run(0));
    }
    EXPECT_TRUE(test::WaitFor([&] { return !test::ReadAll(log).empty(); }));
    EXPECT_NE(test::ReadAll(log).find("/Ret=WM:0;40A /Agt=Off"), std::string::npos);
    // Without the setup program's folder nothing is started (never from the current folder).
    installDir.Delete();
    test::RecordingProgramStarter starter;
    ScopedSeam<ProgramStarter> useStarter(starter);
    CWaitDlg wait(nullptr, Modules(false), m_model.driverName, m_name);
    EXPECT_EQ(0, wait.Run(1));
    EXPECT_EQ(0, wait.Run(2));
    EXPECT_TRUE(starter.Starts().empty());
    ::DeleteFileW(log.c_str());
}

TEST_F(SetupDialogsTest, WaitDialogDrivesTheAgentControlLibrary) {
    // The six-ink sample has agent type 1 with its library, so Run(0) uninstalls the agent through
    // the library, which logs its calls to the file named by ZEV_SAGENT_LOG.
    UsePrinter(L"ZV settings wait 2", test::SampleSixInk());  // SAgentType 1 with its library
    const std::wstring log = test::TempPath(L"zv_settings_sagent.log");
    ::DeleteFileW(log.c_str());
    EnvVar useLog(L"ZEV_SAGENT_LOG", log);
    auto modules = Modules();
    ModalCall call([&] {
        CWaitDlg wait(nullptr, modules, m_model.driverName, m_name);
        return wait.Run(0);
    });
    EXPECT_EQ(1, call.Result());
    EXPECT_NE(test::ReadAll(log).find("UninstallSAgent(\"ZV settings wait 2\") = 0"), std::string::npos)
        << test::ReadAll(log);
    ::DeleteFileW(log.c_str());
}

TEST_F(SetupDialogsTest, EntryIconYesRegistersTheIconAndNoSwitchesItOff) {
    UsePrinter(L"ZV settings entry 1", test::SampleFourInk());
    // The printer's registration must exist so that TargetKey has a key to hand to the question
    // and SetValue has somewhere to write.
    ASSERT_EQ(1, CreateDefaultRegistry(m_name.c_str(), m_model.driverName.c_str(), m_model.modelId.c_str(),
                                       m_model.portName.c_str()));
    test::RecordingProgramStarter starter;
    // The seam records tray agent starts instead of running them, so their count and command lines
    // can be checked.
    ScopedSeam<ProgramStarter> useStarter(starter);
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "yes" : "no");
        // The value starts opposite to the expected outcome, so the checks show that the answer
        // overwrote it: Cancel ends with 0 and OK with 1.
        SetValue(kTrayIconEnable, answer == IDOK ? 0 : 1);  // the answer wins over what was there
        auto modules = Modules();
        const std::wstring key = TargetKey();
        ModalCall call([&] {
            return AskEntryIcon(m_name.c_str(), m_model.driverName.c_str(), m_model.portName.c_str(),
                                m_model.modelId.c_str(), key.c_str(), modules);
        });
        HWND dialog = WaitForDialog(L"Printer Icon");
        ASSERT_NE(dialog, nullptr);
        // One question per printer: a second one gives up at once.
        EXPECT_EQ(1, CEntryIconDlg::MultiEntryIconDlgCheck(m_name.c_str()));
        EXPECT_EQ(-1, AskEntryIcon(m_name.c_str(), m_model.driverName.c_str(), m_model.portName.c_str(),
                                   m_model.modelId.c_str(), key.c_str(), modules));
        Click(dialog, answer);
        EXPECT_EQ(0, call.Result());
        EXPECT_EQ(0, CEntryIconDlg::MultiEntryIconDlgCheck(m_name.c_str()));
        EXPECT_EQ(answer == IDOK ? 1 : 0, Value(kTrayIconEnable));
        EXPECT_EQ(answer == IDOK, StartupEntryExists(m_name));
        // Only OK starts the tray agent, so the recorded starts grow from 0 after Cancel to 1
        // after OK.
        EXPECT_EQ(answer == IDOK ? 1u : 0u, starter.Starts().size());
    }
    // The Run entry and the tray agent's start, byte for byte.
    std::wstring data;
    ASSERT_TRUE(ReadStartupEntry(m_name, data));
    // The entry names its command file after /FU; the file must hold the printer, port and model
    // in the length-prefixed form, for example /P19 for the 19-character name "ZV settings entry
    // 1".
    const std::wstring entryFile = WideText(CommandFileOfStartupCommand(U16Text(data)));
    const std::wstring tray = starter.Starts()[0].application;
    EXPECT_EQ(data, L"\"" + tray + L"\" /FU \"" + entryFile + L"\" /EF \"HKCU\"");
    const std::string fileText = "/P19 \"ZV settings entry 1\"\n/O5 \"LPT1:\"\n/M6 \"ZV4100\"\n";
    EXPECT_EQ(test::ReadAll(entryFile), EncodeParamFile(U16Text(std::wstring(fileText.begin(), fileText.end()))));
    const std::wstring startFile = WideText(CommandFileOfStartupCommand(U16Text(starter.Starts()[0].commandLine)));
    // The agent start's command file carries the same bytes as the entry's, and it is deleted so
    // the test leaves it behind.
    EXPECT_EQ(test::ReadAll(startFile), test::ReadAll(entryFile));
    DeleteOwnCommandFile(startFile);
}

TEST_F(SetupDialogsTest, EntryIconMarkIsAtomicAndUsesSlashes) {
    std::optional<NamedMark> mark;
    // The mark's mutex name has the printer's backslashes turned into forward slashes, since a
    // backslash is reserved in kernel object names.
    ASSERT_EQ(1, CEntryIconDlg::CreateMutex(L"\\\\server\\ZV settings printer", mark));
    HANDLE seen = ::OpenMutexW(SYNCHRONIZE, FALSE, L"ENTRY_ICON_DLG_MUOBJNAME_//server/ZV settings printer");
    EXPECT_NE(seen, nullptr);
    if (seen) ::CloseHandle(seen);
    std::optional<NamedMark> second;
    // A second mark for the same printer gets 0 while the first is held; resetting the optional
    // releases the first one, and the check then finds none.
    EXPECT_EQ(0, CEntryIconDlg::CreateMutex(L"\\\\server\\ZV settings printer", second));
    EXPECT_EQ(1, CEntryIconDlg::MultiEntryIconDlgCheck(L"\\\\server\\ZV settings printer"));
    mark.reset();
    EXPECT_EQ(0, CEntryIconDlg::MultiEntryIconDlgCheck(L"\\\\server\\ZV settings printer"));
    // A 260-character name gets no mark, and AskEntryIcon returns -1 for it even with null
    // modules; an empty name gets no mark either.
    const std::wstring tooLong(260, L'x');
    EXPECT_EQ(0, CEntryIconDlg::CreateMutex(tooLong.c_str(), second));
    EXPECT_EQ(-1, AskEntryIcon(tooLong.c_str(), L"D", L"", L"M", L"Software\\x", nullptr));
    EXPECT_EQ(0, CEntryIconDlg::CreateMutex(L"", second));
}

}  // namespace
}  // namespace zev
