// Monitoring lifecycle of zevcore.dll as a printer driver uses it: start, status channel, model
// check, end, against the printer simulator that the sample package ships as ZVBDAPI3.DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/zevcore_host.h"
#include "foundation/target_registry.h"
#include "support/simulator_test_base.h"
#include "support/test_files.h"

namespace zev::test {
namespace {

constexpr wchar_t kSimulatorFile[] = L"ZVBDAPI3.DLL";

// Removes a printer registration at the end of a test when the test created it.
class RegistrationCleanup {
public:
    RegistrationCleanup(std::wstring name, bool network) : m_name(std::move(name)), m_network(network) {
        wchar_t key[260] = {};
        m_existed = FindTargetKey(m_name.c_str(), m_network, key, 260) == 0;
    }
    ~RegistrationCleanup() {
        wchar_t key[260] = {};
        if (!m_existed && FindTargetKey(m_name.c_str(), m_network, key, 260) == 0) RemoveTargetKey(key);
    }

private:
    std::wstring m_name;
    bool m_network;
    bool m_existed = false;
};

class LifecycleTest : public SimulatorTestBase {
protected:
    LifecycleTest() : SimulatorTestBase(L"zevlife") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        m_registration = std::make_unique<RegistrationCleanup>(m_printer.printerName, false);
    }

    void TearDown() override {
        m_host.Unload();
        m_registration.reset();
        SimulatorTestBase::TearDown();
    }

    // The sample four-ink printer with the given device ID and channel records.
    void WritePrinter(const std::string& deviceId, const std::string& channels = "channel = 0x10000005 0x0007\n") {
        WriteScenario("[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = " + deviceId + "\n" + channels);
    }

    void LoadCore() { ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error(); }

    int Start(const BYTE* job = nullptr) {
        return m_host->PrMonitoringStart(nullptr, m_printer.printerName.c_str(), m_printer.driverName.c_str(),
                                         m_printer.portName.c_str(), m_printer.modelId.c_str(), L"", L"", job);
    }

    ZevCoreHost m_host;
    std::unique_ptr<RegistrationCleanup> m_registration;
};

TEST_F(LifecycleTest, StartChannelCheckEndReleasesTheLibrary) {
    WritePrinter("MFG:ORVIK;CMD:BDC;MDL:ZV4100;", "channel = 0x00000004 0x0003\nchannel = 0x10000005 0x0007\n");
    LoadCore();

    EXPECT_EQ(ZEV_OK, Start());
    DWORD channel = 0;
    ASSERT_EQ(ZEV_OK, m_host->PrGetChannel(&channel));
    // 0x00000004 is listed first but carries no status: the next candidate is taken.
    EXPECT_EQ(0x10000005u, channel);
    EXPECT_EQ(ZEV_MODEL_MATCH, m_host->PrCheckModelID());

    // A second start keeps the monitor buffer with its open channel; asking again for the channel
    // gives the open one instead of opening (and losing) another.
    EXPECT_EQ(ZEV_OK, Start());
    DWORD again = 0;
    EXPECT_EQ(ZEV_OK, m_host->PrGetChannel(&again));
    EXPECT_EQ(channel, again);
    EXPECT_EQ(1u, Calls("BDOpenChannel").size());
    EXPECT_NE(nullptr, ::GetModuleHandleW(kSimulatorFile));

    // Each start holds the library once: it stays loaded until the second end.
    EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
    const std::vector<std::string> closes = Calls("BDCloseChannel");
    ASSERT_EQ(1u, closes.size());
    EXPECT_NE(std::string::npos, closes[0].find("handle=1"));
    EXPECT_NE(nullptr, ::GetModuleHandleW(kSimulatorFile));
    EXPECT_TRUE(Calls("BDRelease").empty());

    EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
    EXPECT_EQ(1u, Calls("BDRelease").size());
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
    EXPECT_EQ(1u, Calls("BDCloseChannel").size());

    // After the end there is no monitoring to ask about; nothing is loaded again for it.
    channel = 0xDEAD;
    EXPECT_EQ(ZEV_FAILED, m_host->PrGetChannel(&channel));
    EXPECT_EQ(0u, channel);
    EXPECT_EQ(ZEV_MODEL_UNKNOWN, m_host->PrCheckModelID());
}

TEST_F(LifecycleTest, NothingWorksBeforeTheStart) {
    WritePrinter("MFG:ORVIK;MDL:ZV4100;");
    LoadCore();
    DWORD channel = 0xDEAD;
    EXPECT_EQ(ZEV_FAILED, m_host->PrGetChannel(&channel));
    EXPECT_EQ(0u, channel);
    EXPECT_EQ(ZEV_FAILED, m_host->PrGetChannel(nullptr));
    EXPECT_EQ(ZEV_MODEL_UNKNOWN, m_host->PrCheckModelID());
    int network = 5;
    EXPECT_EQ(-1, m_host->PrGetTimerValue(0, &network));
    // An end without a start releases no hold that another user might have.
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
    EXPECT_TRUE(Calls("BDOpenChannel").empty());
}

TEST_F(LifecycleTest, ModelOfTheDeviceIdAgainstTheModelId) {
    struct Case {
        const char* deviceId;
        int expected;
    };
    const Case cases[] = {
        {"MFG:ORVIK;CMD:BDC;MDL:ZV4100;CLS:PRINTER;", ZEV_MODEL_MATCH},
        {"MFG:ORVIK;MDL:zv4100;", ZEV_MODEL_MATCH},
        {"MFG:ORVIK;MDL:ZV6200;", ZEV_MODEL_DIFFERS},
        {"MFG:ORVIK;MDL:ZV41000;", ZEV_MODEL_DIFFERS},
        {"MFG:ORVIK;MDL:ZV4100", ZEV_MODEL_UNKNOWN},  // no ';' after the model
        {"CMDZV4100;", ZEV_MODEL_UNKNOWN},            // no "MDL:": the text is not taken as a model
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId);
        // The device ID is kept for the life of the loaded library: a fresh load per case.
        WritePrinter(c.deviceId);
        LoadCore();
        ASSERT_EQ(ZEV_OK, Start());
        EXPECT_EQ(c.expected, m_host->PrCheckModelID());
        EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
        m_host.Unload();
        EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
    }
}

TEST_F(LifecycleTest, ChannelFailuresLeaveNoChannel) {
    struct Case {
        const char* what;
        std::string channels;
        std::string inject;
    };
    const Case cases[] = {
        {"no status channel", "channel = 0x10000005 0x0003\n", ""},
        {"no channel list", "", ""},
        {"open refused", "channel = 0x10000005 0x0007\n", "[inject]\ncall = BDOpenChannel\nresult = -6\n"},
        {"open faults", "channel = 0x10000005 0x0007\n", "[inject]\ncall = BDOpenChannel\nfault = access_violation\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScenario("[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = MDL:ZV4100;\n" + c.channels +
                      c.inject);
        LoadCore();
        ASSERT_EQ(ZEV_OK, Start());
        DWORD channel = 0xDEAD;
        EXPECT_EQ(ZEV_FAILED, m_host->PrGetChannel(&channel));
        EXPECT_EQ(0u, channel);
        EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
        EXPECT_TRUE(Calls("BDCloseChannel").empty());
        m_host.Unload();
        EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
        ::DeleteFileW(m_log.c_str());
    }
}

TEST_F(LifecycleTest, StartNeedsDriverModelAndAPrinterOrPort) {
    WritePrinter("MDL:ZV4100;");
    LoadCore();
    const std::wstring& p = m_printer.printerName;
    const std::wstring& d = m_printer.driverName;
    const std::wstring& m = m_printer.modelId;
    struct Case {
        const wchar_t* printer;
        const wchar_t* driver;
        const wchar_t* port;
        const wchar_t* model;
    };
    const Case cases[] = {
        {p.c_str(), L"", L"LPT1:", m.c_str()},
        {p.c_str(), nullptr, L"LPT1:", m.c_str()},
        {p.c_str(), d.c_str(), L"LPT1:", L""},
        {L"", d.c_str(), L"", m.c_str()},
        {nullptr, d.c_str(), nullptr, m.c_str()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZEV_FAILED, m_host->PrMonitoringStart(nullptr, c.printer, c.driver, c.port, c.model, nullptr,
                                                        nullptr, nullptr));
        EXPECT_EQ(ZEV_FAILED, m_host->PrReleaseRegistry(c.printer, c.driver, c.port, c.model));
    }
    // A failed start takes no hold on the library and leaves no monitoring behind.
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
    EXPECT_EQ(ZEV_FAILED, m_host->PrGetChannel(nullptr));
    // A printer name without a port is enough.
    EXPECT_EQ(ZEV_OK, m_host->PrReleaseRegistry(p.c_str(), d.c_str(), L"", m.c_str()));
}

TEST_F(LifecycleTest, PrinterKnownOnlyByItsPortIsAddressedByPort) {
    const std::wstring port = L"ZVH2NET_" + std::to_wstring(::GetCurrentProcessId()) + L":";
    const std::string narrowPort(port.begin(), port.end());
    RegistrationCleanup networkRegistration(port, true);
    WriteScenario("[printer net]\nname = ZV network printer\nport = " + narrowPort +
                  "\ndevice_id = MDL:ZV4100;\nchannel = 0x00000004 0x8004\n");
    LoadCore();
    ASSERT_EQ(ZEV_OK, m_host->PrMonitoringStart(nullptr, L"", m_printer.driverName.c_str(), port.c_str(),
                                                m_printer.modelId.c_str(), nullptr, nullptr, nullptr));
    DWORD channel = 0;
    ASSERT_EQ(ZEV_OK, m_host->PrGetChannel(&channel));
    EXPECT_EQ(0x00000004u, channel);
    const std::vector<std::string> opens = Calls("BDOpenChannel");
    ASSERT_EQ(1u, opens.size());
    EXPECT_NE(std::string::npos, opens[0].find("kind=0, printer=\"" + narrowPort + "\"")) << opens[0];
    EXPECT_EQ(ZEV_MODEL_MATCH, m_host->PrCheckModelID());
    int network = 0;
    EXPECT_GT(m_host->PrGetTimerValue(0, &network), 0);
    EXPECT_EQ(1, network);
    // The printer was registered in the network list by its port.
    wchar_t key[260] = {};
    EXPECT_EQ(0, FindTargetKey(port.c_str(), true, key, 260));
    EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
}

// Job descriptor with one job identifier item and one flag byte.
std::vector<BYTE> JobDescriptor(const std::u16string& jobId, BYTE flag) {
    std::vector<BYTE> block(24 + 16 + 1, 0);
    auto put = [&block](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) block[at + i] = static_cast<BYTE>(value >> (8 * i));
    };
    put(4, 24);
    put(8, 16);
    put(16, 1);
    put(20, 1);
    put(24, static_cast<uint32_t>(block.size()));
    put(28, static_cast<uint32_t>(jobId.size() * 2));
    put(32, ZEV_JOB_ITEM_JOBID);
    block[40] = flag;
    for (char16_t c : jobId) {
        block.push_back(static_cast<BYTE>(c & 0xFF));
        block.push_back(static_cast<BYTE>(c >> 8));
    }
    put(0, static_cast<uint32_t>(block.size()));
    return block;
}

TEST_F(LifecycleTest, FilePortJobIsFollowedInsteadOfMonitoring) {
    WritePrinter("MDL:ZV4100;");
    LoadCore();

    // The job is handed to the job progress meter; monitoring does not start.
    const std::vector<BYTE> job = JobDescriptor(u"4711", ZEV_JOB_FLAG_FILE_PORT);
    EXPECT_EQ(ZEV_FAILED, Start(job.data()));
    EXPECT_EQ(ZEV_FAILED, m_host->PrGetChannel(nullptr));
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
    EXPECT_TRUE(Calls("BDInitialize").empty());

    // A printer-port job, a file-port job without a usable identifier, and a file-port descriptor
    // whose item points outside the block all start monitoring as usual.
    std::vector<BYTE> outside = JobDescriptor(u"4712", ZEV_JOB_FLAG_FILE_PORT);
    outside[24] = 0xF0;
    outside[25] = 0xFF;
    for (const std::vector<BYTE>& descriptor :
         {JobDescriptor(u"4713", 1), JobDescriptor(u"47x3", ZEV_JOB_FLAG_FILE_PORT), outside}) {
        EXPECT_EQ(ZEV_OK, Start(descriptor.data()));
        DWORD channel = 0;
        EXPECT_EQ(ZEV_OK, m_host->PrGetChannel(&channel));
        EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
        EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
    }
}

}  // namespace
}  // namespace zev::test
