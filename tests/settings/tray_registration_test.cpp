// Tray icon registration: PrIconInstall called by the ordering program (the companion stand-in
// under the name DepExe gives) and by another program, with real tray agents started and ended;
// the start-up entries of both forms and the tray agent's starts, byte for byte.
#include <windows.h>

#include "foundation/command_file.h"
#include "foundation/driver_key.h"
#include "foundation/param_texts.h"
#include "foundation/scoped_handle.h"
#include "foundation/seam.h"
#include "foundation/target_printer.h"
#include "settings/tray_registration.h"
#include "settings_fixture.h"
#include "support/recording_seams.h"
#include "support/test_files.h"

namespace zev {
namespace {

using test::ModalCall;

class EnvVar {
public:
    EnvVar(const wchar_t* name, const std::wstring& value) : m_name(name) {
        ::SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvVar() { ::SetEnvironmentVariableW(m_name, nullptr); }

private:
    const wchar_t* m_name;
};

std::string FileBytes(const std::string& text) {
    return EncodeParamFile(std::u16string(text.begin(), text.end()));
}

HWND TrayAgentWindow() { return ::FindWindowW(L"TrayIconWClass", L"ZEVA TrayIcon"); }

class TrayRegistrationTest : public test::SettingsPrinterTest {
protected:
    std::wstring TrayPath() const {
        wchar_t path[kMaxText] = {};
        GetTrayAgentPath(path, kMaxText, m_model.driverName.c_str(), m_model.modelId.c_str(), m_name.c_str());
        return path;
    }
    // Runs a program of the driver's folder that calls PrIconInstall(P, D, M) of its zevcore.dll;
    // its exit code, or -1 when it did not end in time.
    int RunInstaller(const wchar_t* program, const std::wstring& printerOption) {
        const std::wstring path = test::InstallSamplePrinters().driverDir + L"\\" + program;
        ParamValues values;
        values.Set(ParamSwitch::P, U16Text(printerOption));
        values.Set(ParamSwitch::D, U16Text(m_model.driverName));
        values.Set(ParamSwitch::M, U16Text(m_model.modelId));
        std::wstring file;
        if (!WriteCommandFile(WriteParamText(values).text, file)) return -2;
        EnvVar call(L"ZEV_COMPANION_CALL", L"PrIconInstall");
        EnvVar args(L"ZEV_COMPANION_ARGS", L"P,D,M");
        EnvVar log(L"ZEV_COMPANION_LOG", test::TempPath(L"zv_settings_companion.log"));
        std::wstring line = L"\"" + path + L"\" /FU \"" + file + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info)) {
            return -3;
        }
        ScopedHandle process(info.hProcess);
        ScopedHandle thread(info.hThread);
        if (::WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(process.Get(), &code);
        return static_cast<int>(code);
    }
    std::wstring EntryFile() const {
        std::wstring data;
        if (!ReadStartupEntry(m_name, data)) return {};
        return WideText(CommandFileOfStartupCommand(U16Text(data)));
    }
};

TEST_F(TrayRegistrationTest, OrderingProgramRegistersThePrinterAndStartsItsTrayAgent) {
    UsePrinter(L"ZV settings icon install", test::SampleFourInk());
    ASSERT_EQ(TrayAgentWindow(), nullptr) << "a tray agent of another test still runs";
    // Another program of the driver registers nothing.
    ASSERT_EQ(0, RunInstaller(L"ZVRUN.EXE", m_name + L",LPT1:"));
    EXPECT_TRUE(TargetKey().empty());
    EXPECT_FALSE(StartupEntryExists(m_name));

    // The ordering program: the printer option is cut at its comma.
    ASSERT_EQ(0, RunInstaller(L"ZVORDER.EXE", m_name + L",LPT1:"));
    EXPECT_EQ(1, Value(kTrayIconEnable)) << test::ReadAll(test::TempPath(L"zv_settings_companion.log"));
    std::wstring data;
    ASSERT_TRUE(ReadStartupEntry(m_name, data));
    const std::wstring first = EntryFile();
    EXPECT_EQ(data, L"\"" + TrayPath() + L"\" /FU \"" + first + L"\" /EF \"HKCU\"");
    EXPECT_TRUE(IsOwnCommandFile(first));
    EXPECT_EQ(test::ReadAll(first), FileBytes("/P24 \"ZV settings icon install\"\n/O5 \"LPT1:\"\n/M \"ZV4100\""));
    // The tray agent it started shows up.
    EXPECT_TRUE(test::WaitFor([] { return TrayAgentWindow() != nullptr; }, 20000));

    // Again: the defaults are written again, the entry gets a new file and the old one goes.
    SetValue(kTrayIconEnable, 0);
    ASSERT_EQ(0, RunInstaller(L"ZVORDER.EXE", m_name));
    EXPECT_EQ(1, Value(kTrayIconEnable));
    const std::wstring second = EntryFile();
    EXPECT_NE(second, first);
    EXPECT_TRUE(test::FileExists(second));
    // A new entry of this program replaces the old one's file.
    EXPECT_EQ(1, RegStartupEntry(m_name.c_str(), m_model.driverName.c_str(), m_model.portName.c_str(),
                                 m_model.modelId.c_str()));
    EXPECT_FALSE(test::FileExists(second));
    const std::wstring third = EntryFile();

    // Switching the icon off ends the agent; the entry and its file go.
    EXPECT_EQ(1, RegStartupEntry(false, m_name.c_str(), m_model.driverName.c_str(), m_model.portName.c_str(),
                                 m_model.modelId.c_str()));
    EXPECT_FALSE(StartupEntryExists(m_name));
    EXPECT_FALSE(test::FileExists(third));
    EXPECT_EQ(1, StartTrayIconExe(false, m_name.c_str(), m_model.driverName.c_str(), m_model.portName.c_str(),
                                  m_model.modelId.c_str()));
    EXPECT_TRUE(test::WaitFor([] { return TrayAgentWindow() == nullptr; }, 20000));
}

// A Run value that happens to carry the printer's name but belongs to another program is left
// alone by both forms.
TEST_F(TrayRegistrationTest, ForeignStartupValueOfThatNameIsKept) {
    UsePrinter(L"ZV settings foreign entry", test::SampleFourInk());
    const std::wstring foreign = L"\"C:\\Tools\\other.exe\" /start";
    ASSERT_TRUE(WriteStartupEntry(m_name, foreign));
    const wchar_t* p = m_name.c_str();
    EXPECT_EQ(0, RegStartupEntry(p, m_model.driverName.c_str(), m_model.portName.c_str(), m_model.modelId.c_str()));
    EXPECT_EQ(0, RegStartupEntry(true, p, m_model.driverName.c_str(), m_model.portName.c_str(),
                                 m_model.modelId.c_str()));
    EXPECT_EQ(0, RegStartupEntry(false, p, m_model.driverName.c_str(), m_model.portName.c_str(),
                                 m_model.modelId.c_str()));
    std::wstring data;
    ASSERT_TRUE(ReadStartupEntry(m_name, data));
    EXPECT_EQ(data, foreign);
    DeleteStartupEntry(m_name);
}

TEST_F(TrayRegistrationTest, TrayAgentStartsCarryTheirSwitchesAndFailedStartsLeaveNoFile) {
    UsePrinter(L"ZV settings tray start", test::SampleFourInk());
    test::RecordingProgramStarter starter;
    ScopedSeam<ProgramStarter> useStarter(starter);
    const wchar_t* p = m_name.c_str();
    const wchar_t* d = m_model.driverName.c_str();
    const wchar_t* o = m_model.portName.c_str();
    const wchar_t* m = m_model.modelId.c_str();

    ASSERT_EQ(1, ExecuteIcon(p, d, m, 0, true));
    ASSERT_EQ(1, StartTrayIconExe(true, p, d, o, m));
    const auto starts = starter.Starts();
    ASSERT_EQ(starts.size(), 2u);
    const std::string expected[] = {
        "/P22 \"ZV settings tray start\"\n/M6 \"ZV4100\"\n/R\n/I\n",
        "/P22 \"ZV settings tray start\"\n/O5 \"LPT1:\"\n/M6 \"ZV4100\"\n",
    };
    for (size_t i = 0; i < 2; ++i) {
        const std::wstring file = WideText(CommandFileOfStartupCommand(U16Text(starts[i].commandLine)));
        EXPECT_EQ(starts[i].commandLine, L"\"" + TrayPath() + L"\" /FU \"" + file + L"\"");
        EXPECT_EQ(test::ReadAll(file), FileBytes(expected[i]));
        EXPECT_TRUE(DeleteOwnCommandFile(file));
    }
    // A start that fails deletes its command file.
    starter.succeed = false;
    EXPECT_EQ(0, StartTrayIconExe(false, p, d, o, m));
    EXPECT_EQ(0, ExecuteIcon(p, d, m, 1, false));
    ASSERT_EQ(starter.Starts().size(), 4u);
    for (size_t i = 2; i < 4; ++i) {
        const std::wstring file = WideText(CommandFileOfStartupCommand(U16Text(starter.Starts()[i].commandLine)));
        EXPECT_TRUE(IsOwnCommandFile(file));
        EXPECT_FALSE(test::FileExists(file));
    }

    // Without a temporary folder the switches go on the command line, separated by single blanks.
    starter.succeed = true;
    {
        wchar_t tmp[MAX_PATH] = {};
        wchar_t temp[MAX_PATH] = {};
        ::GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
        ::GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
        ::SetEnvironmentVariableW(L"TMP", L"C:\\no such temp folder");
        ::SetEnvironmentVariableW(L"TEMP", L"C:\\no such temp folder");
        const int started = StartTrayIconExe(false, p, d, o, m);
        ::SetEnvironmentVariableW(L"TMP", tmp[0] ? tmp : nullptr);
        ::SetEnvironmentVariableW(L"TEMP", temp[0] ? temp : nullptr);
        ASSERT_EQ(1, started);
    }
    EXPECT_EQ(starter.Starts().back().commandLine,
              L"\"" + TrayPath() + L"\" /P22 \"ZV settings tray start\" /O5 \"LPT1:\" /M \"ZV4100\" /R");
}

}  // namespace
}  // namespace zev
