// Monitoring intervals reported by zevcore.dll: from the driver's setup data, from the resource
// module when the driver names none, and for a printer without monitoring.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/ink_query_mark_holder.h"
#include "api/zevcore_host.h"
#include "foundation/target_registry.h"
#include "support/simulator_test_base.h"
#include "support/test_files.h"

namespace zev::test {
namespace {

constexpr wchar_t kSimulatorFile[] = L"ZVBDAPI3.DLL";

// The installed setup data of the four-ink driver, with interval lines changed for one test and
// the original put back afterwards. Reads of the setup data follow the file's changes.
class SetupDataEdit {
public:
    explicit SetupDataEdit(std::wstring path) : m_path(std::move(path)), m_original(ReadAll(m_path)) {}
    ~SetupDataEdit() {
        if (!m_original.empty()) WriteRaw(m_path, m_original);
    }
    bool Loaded() const { return !m_original.empty(); }

    // Every line for the value is replaced by one with this text; nullptr leaves the value out.
    bool Set(const char* localValue, const char* networkValue) {
        std::string out;
        size_t pos = 0;
        while (pos < m_original.size()) {
            size_t end = m_original.find('\n', pos);
            end = end == std::string::npos ? m_original.size() : end + 1;
            const std::string line = m_original.substr(pos, end - pos);
            if (line.find("\"LocalMonitoringTimer\"") == std::string::npos &&
                line.find("\"NetworkMonitoringTimer\"") == std::string::npos) {
                out += line;
            }
            pos = end;
        }
        if (localValue != nullptr) out += std::string("REGENTER=DRV,\"LocalMonitoringTimer\",\"") + localValue + "\"\r\n";
        if (networkValue != nullptr) {
            out += std::string("REGENTER=DRV,\"NetworkMonitoringTimer\",\"") + networkValue + "\"\r\n";
        }
        // A size change marks the file as changed even within one tick of its write time.
        out += std::string(++m_generation % 7, ';') + "\r\n";
        return WriteRaw(m_path, out);
    }

private:
    std::wstring m_path;
    std::string m_original;
    int m_generation = 0;
};

class TimersTest : public SimulatorTestBase {
protected:
    TimersTest() : SimulatorTestBase(L"zevtimer") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        wchar_t key[260] = {};
        m_registered = FindTargetKey(m_printer.printerName.c_str(), false, key, 260) == 0;
        m_setupData = std::make_unique<SetupDataEdit>(m_driverDir + L"\\" + m_printer.setupDataFile);
        ASSERT_TRUE(m_setupData->Loaded());
    }

    void TearDown() override {
        m_host.Unload();
        m_setupData.reset();
        wchar_t key[260] = {};
        if (!m_registered && FindTargetKey(m_printer.printerName.c_str(), false, key, 260) == 0) RemoveTargetKey(key);
        SimulatorTestBase::TearDown();
    }

    void StartMonitoring(const char* channels) {
        WriteScenario(std::string("[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = MDL:ZV4100;\n") +
                      channels);
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        ASSERT_EQ(ZEV_OK, m_host->PrMonitoringStart(nullptr, m_printer.printerName.c_str(),
                                                    m_printer.driverName.c_str(), m_printer.portName.c_str(),
                                                    m_printer.modelId.c_str(), nullptr, nullptr, nullptr));
    }

    ZevCoreHost m_host;
    std::unique_ptr<SetupDataEdit> m_setupData;
    bool m_registered = false;
};

TEST_F(TimersTest, IntervalOfALocalPrinterFromTheDriverOrTheResourceModule) {
    StartMonitoring("channel = 0x10000005 0x0007\n");
    DWORD channel = 0;
    ASSERT_EQ(ZEV_OK, m_host->PrGetChannel(&channel));
    struct Case {
        const char* local;  // nullptr: the driver names no interval
        int expected;
    };
    const Case cases[] = {
        {"15,60", 15},
        {"25", 25},
        {" 7 ", 7},
        {nullptr, 10},  // resource string 1340 of the sample's resource module
        {"0", -1},
        {"0,30", -1},
        {"abc", -1},
        {"12abc", -1},
        {"-5", -1},
        {"99999999999", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local ? c.local : "(none)");
        ASSERT_TRUE(m_setupData->Set(c.local, "45"));
        int network = 7;
        EXPECT_EQ(c.expected, m_host->PrGetTimerValue(0, &network));
        EXPECT_EQ(0, network);
    }
    EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
}

TEST_F(TimersTest, IntervalOfARemotePrinter) {
    StartMonitoring("channel = 0x10000005 0x8007\n");
    int network = 0;
    // The channel is given by the caller while none is open: its mode decides, and the resource
    // module's interval is stretched for a remote printer.
    ASSERT_TRUE(m_setupData->Set("15", "45"));
    EXPECT_EQ(45, m_host->PrGetTimerValue(0x10000005, &network));
    EXPECT_EQ(1, network);
    ASSERT_TRUE(m_setupData->Set("15", nullptr));
    EXPECT_EQ(30, m_host->PrGetTimerValue(0x10000005, &network));
    EXPECT_EQ(-1, m_host->PrGetTimerValue(0x10000003, &network));  // not a channel of the printer
    // Without a channel, and no channel open, the printer counts as local.
    EXPECT_EQ(15, m_host->PrGetTimerValue(0, &network));
    EXPECT_EQ(0, network);

    // With the channel open its mode is known already: no stretching.
    DWORD channel = 0;
    ASSERT_EQ(ZEV_OK, m_host->PrGetChannel(&channel));
    EXPECT_EQ(10, m_host->PrGetTimerValue(0x10000005, &network));
    EXPECT_EQ(1, network);
    ASSERT_TRUE(m_setupData->Set("15", "45,90"));
    EXPECT_EQ(45, m_host->PrGetTimerValue(0, &network));
    EXPECT_EQ(45, m_host->PrGetTimerValue(0, nullptr));
    EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
}

TEST_F(TimersTest, MonitorTimerOfAPrinterWithoutMonitoring) {
    struct Case {
        const char* what;
        const char* channels;
        const char* local;
        const char* remote;
        int network;
        int interval;
    };
    const Case cases[] = {
        {"local", "channel = 0x10000005 0x0007\n", "15,60", "45", 0, 15},
        {"remote", "channel = 0x00000004 0x8004\n", "15", "45", 1, 45},
        {"defaults", "channel = 0x10000005 0x0007\n", nullptr, nullptr, 0, 10},
        {"remote default", "channel = 0x00000004 0x8004\n", nullptr, "abc", 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScenario(std::string("[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = MDL:ZV4100;\n") +
                      c.channels);
        ASSERT_TRUE(m_setupData->Set(c.local, c.remote));
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        int network = -1;
        int interval = -1;
        EXPECT_EQ(0, m_host->PrGetZevMonitorTimer(m_printer.printerName.c_str(), &network, &interval));
        EXPECT_EQ(c.network, network);
        EXPECT_EQ(c.interval, interval);
        // The channel was closed, the library released and the mark given up.
        EXPECT_EQ(Calls("BDOpenChannel").size(), Calls("BDCloseChannel").size());
        EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
        EXPECT_FALSE(InkQueryMarkExists());
        m_host.Unload();
        ::DeleteFileW(m_log.c_str());
    }
}

TEST_F(TimersTest, MonitorTimerFailures) {
    ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
    const wchar_t* printer = m_printer.printerName.c_str();
    int network = 0;
    int interval = 0;
    EXPECT_EQ(ZEV_ERR_BAD_POINTER, m_host->PrGetZevMonitorTimer(nullptr, &network, &interval));
    EXPECT_EQ(ZEV_ERR_BAD_POINTER, m_host->PrGetZevMonitorTimer(printer, nullptr, &interval));
    EXPECT_EQ(ZEV_ERR_BAD_POINTER, m_host->PrGetZevMonitorTimer(printer, &network, nullptr));
    EXPECT_EQ(ZEV_ERR_NO_PRINTER_NAME, m_host->PrGetZevMonitorTimer(L"", &network, &interval));
    // A printer the spooler does not know has no driver whose libraries could be bound.
    EXPECT_EQ(ZEV_ERR_NO_DRIVER_LIBRARY, m_host->PrGetZevMonitorTimer(L"ZV no such printer", &network, &interval));

    struct Case {
        const char* what;
        std::string scenario;
        int expected;
    };
    const std::string printerSection = "[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\n";
    const Case cases[] = {
        {"other model", printerSection + "device_id = MDL:ZV6200;\nchannel = 0x10000005 0x0007\n", -1},
        {"no device ID", printerSection + "channel = 0x10000005 0x0007\n", -1},
        {"no status channel", printerSection + "device_id = MDL:ZV4100;\nchannel = 0x10000005 0x0003\n",
         ZEV_ERR_NO_CHANNEL},
        {"open refused",
         printerSection + "device_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n[inject]\ncall = BDOpenChannel\n"
                          "result = -6\n",
         ZEV_ERR_NO_CHANNEL},
        {"fault in the device ID",
         printerSection + "device_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n[inject]\ncall = BDGetDeviceID\n"
                          "fault = access_violation\n",
         ZEV_ERR_FAULT},
        {"fault in the open",
         printerSection + "device_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n[inject]\ncall = BDOpenChannel\n"
                          "fault = access_violation\n",
         ZEV_ERR_FAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScenario(c.scenario);
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        EXPECT_EQ(c.expected, m_host->PrGetZevMonitorTimer(printer, &network, &interval));
        EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
        EXPECT_FALSE(InkQueryMarkExists());
        m_host.Unload();
    }
}

TEST_F(TimersTest, MonitorTimerLeavesThePrinterAloneWhileAnInkQueryRuns) {
    WriteScenario("[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = MDL:ZV4100;\n"
                  "channel = 0x10000005 0x0007\n");
    ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
    int network = -1;
    int interval = -1;
    {
        InkQueryMarkHolder holder;
        ASSERT_TRUE(holder.Held());
        EXPECT_EQ(ZEV_ERR_INK_QUERY_BUSY,
                  m_host->PrGetZevMonitorTimer(m_printer.printerName.c_str(), &network, &interval));
    }
    EXPECT_TRUE(Calls("BDGetDeviceID").empty());
    EXPECT_TRUE(Calls("BDOpenChannel").empty());
    EXPECT_EQ(-1, interval);
    // The other query is over: the mark can be had again.
    EXPECT_EQ(0, m_host->PrGetZevMonitorTimer(m_printer.printerName.c_str(), &network, &interval));
    EXPECT_EQ(10, interval);
}

}  // namespace
}  // namespace zev::test
