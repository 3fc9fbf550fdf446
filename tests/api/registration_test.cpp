// Registration defaults written by zevcore.dll's PrSetRegDefaultValue into an existing printer
// registration, and nothing at all for a printer without one.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "api/zevcore_host.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev::test {
namespace {

class RegistrationDefaultsTest : public ::testing::Test {
protected:
    // Loads the installed core first; each name carries the process id, so the registrations this
    // test makes and removes are its own.
    void SetUp() override {
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        m_sample = &InstallSamplePrinters();
        const std::wstring pid = std::to_wstring(::GetCurrentProcessId());
        m_name = L"ZV regdefaults printer " + pid;
        m_port = L"ZVREGDEF_" + pid + L":";
    }
    // The core is unloaded before any registration is removed.
    void TearDown() override {
        m_host.Unload();
        for (bool network : {false, true}) {
            wchar_t key[kMaxText] = {};
            // A name can be registered more than once, so removal repeats until none is found; the
            // break on a failed removal keeps a key that cannot be deleted from being found
            // forever.
            while (FindTargetKey(network ? m_port.c_str() : m_name.c_str(), network, key, kMaxText) == 0) {
                if (RemoveTargetKey(key) != 0) break;
            }
        }
        // Only the profile test sets this path.
        if (!m_profile.empty()) ::DeleteFileW(m_profile.c_str());
    }

    // EXPECT rather than ASSERT: a failed creation lets the case go on with an empty key.
    std::wstring Register(const std::wstring& name, bool network) {
        wchar_t key[kMaxText] = {};
        EXPECT_EQ(0, CreateTargetKey(name.c_str(), network, key, kMaxText));
        return key;
    }

    // Reads a DWORD under HKEY_CURRENT_USER; these tests expect -1 for a value that does not
    // exist.
    static LONG Read(const std::wstring& key, const wchar_t* value) {
        return CRegKey(HKEY_CURRENT_USER, key.c_str()).ReadDword(value);
    }

    ZevCoreHost m_host;
    const SampleInstall* m_sample = nullptr;
    std::wstring m_name;
    std::wstring m_port;
    std::wstring m_profile;
};

TEST_F(RegistrationDefaultsTest, DefaultsOfTheModelGoIntoTheRegistration) {
    struct Case {
        const SamplePrinter* model;
        bool byPort;
        LONG sound, trayEnable, traySelected;
        LONG notify[5];  // categories 012, 011, 009, 501, 013
    };
    // The by-port case passes an empty printer name, so the core has to find the registration in
    // the network list by the port alone.
    const Case cases[] = {
        {&m_sample->fourInk, false, 1, 1, 0, {1, 1, 1, 0, 1}},
        {&m_sample->sixInk, false, 0, 1, 1, {1, 0, 1, 1, 1}},
        {&m_sample->sixInk, true, 0, 1, 1, {1, 0, 1, 1, 1}},  // a network printer known by its port
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zev::ToUtf8(c.model->modelId) + (c.byPort ? " by port" : ""));
        // The printer's setup data is found through the spooler: a printer of the model's driver.
        ASSERT_TRUE(AddSamplePrinter(m_name, *c.model));
        // With byPort the registration is made under the port in the network list; otherwise under
        // the printer name in the local list.
        const std::wstring key = Register(c.byPort ? m_port : m_name, c.byPort);
        EXPECT_EQ(ZEV_OK, m_host->PrSetRegDefaultValue(c.byPort ? L"" : m_name.c_str(), c.model->driverName.c_str(),
                                                       m_port.c_str(), c.model->modelId.c_str(), nullptr));
        EXPECT_EQ(c.sound, Read(key, kSoundNotifyEnable));
        EXPECT_EQ(c.trayEnable, Read(key, kTrayIconEnable));
        EXPECT_EQ(c.traySelected, Read(key, kTrayIconSelected));
        const std::wstring notify = key + L"\\Notify";
        constexpr const wchar_t* kCategories[] = {L"012", L"011", L"009", L"501", L"013"};
        for (size_t i = 0; i < std::size(kCategories); ++i) {
            EXPECT_EQ(c.notify[i], Read(notify, kCategories[i])) << zev::ToUtf8(kCategories[i]);
        }
        EXPECT_EQ(-1, Read(notify, L"001"));  // no item of a category that does not exist
        // Registration and printer are removed per case, so the next case starts with neither.
        RemoveTargetKey(key.c_str());
        EXPECT_TRUE(DeleteSamplePrinter(m_name));
    }
}

// The calls must neither succeed nor create a registration; the two FindTargetKey checks below
// confirm that nothing was registered under the name or the port.
TEST_F(RegistrationDefaultsTest, PrinterWithoutRegistrationGetsNothing) {
    const SamplePrinter& four = m_sample->fourInk;
    EXPECT_EQ(ZEV_FAILED, m_host->PrSetRegDefaultValue(m_name.c_str(), four.driverName.c_str(), four.portName.c_str(),
                                                       four.modelId.c_str(), L""));
    EXPECT_EQ(ZEV_FAILED,
              m_host->PrSetRegDefaultValue(L"", four.driverName.c_str(), m_port.c_str(), four.modelId.c_str(), L""));
    wchar_t key[kMaxText] = {};
    EXPECT_NE(0, FindTargetKey(m_name.c_str(), false, key, kMaxText));
    EXPECT_NE(0, FindTargetKey(m_port.c_str(), true, key, kMaxText));

    // Names missing: nothing to find.
    EXPECT_EQ(ZEV_FAILED, m_host->PrSetRegDefaultValue(L"", four.driverName.c_str(), L"", four.modelId.c_str(), L""));
    // A missing driver name fails even when the printer name and port are given.
    EXPECT_EQ(ZEV_FAILED, m_host->PrSetRegDefaultValue(m_name.c_str(), L"", m_port.c_str(), four.modelId.c_str(), L""));
}

// The profile holds a model section but no notify defaults, so the call reports
// ZEV_NOTIFY_DEFAULTS_NOT_WRITTEN.
TEST_F(RegistrationDefaultsTest, NotifyDefaultsMissingFromTheProfileGiveFour) {
    const SamplePrinter& four = m_sample->fourInk;
    ASSERT_TRUE(AddSamplePrinter(m_name, four));
    const std::wstring key = Register(m_name, false);
    m_profile = TempPath((L"zv_regdefaults_" + std::to_wstring(::GetCurrentProcessId()) + L".ini").c_str());
    ASSERT_TRUE(WriteRaw(m_profile, "[ZV4100]\r\nTrayIconSelected=1\r\n"));
    EXPECT_EQ(ZEV_NOTIFY_DEFAULTS_NOT_WRITTEN,
              m_host->PrSetRegDefaultValue(m_name.c_str(), four.driverName.c_str(), four.portName.c_str(),
                                           four.modelId.c_str(), m_profile.c_str()));
    // The fourInk model gives SoundNotifyEnable 1 and TrayIconEnable 1 without a profile, but here
    // both come out 0. TrayIconSelected reads 1, the value the profile sets.
    EXPECT_EQ(0, Read(key, kSoundNotifyEnable));
    EXPECT_EQ(0, Read(key, kTrayIconEnable));
    EXPECT_EQ(1, Read(key, kTrayIconSelected));
    // The printer is removed here; TearDown removes the registration and deletes the profile file.
    EXPECT_TRUE(DeleteSamplePrinter(m_name));
}

}  // namespace
}  // namespace zev::test
