/*
 * Each test gets a folder named from its prefix, process id and test name, holding the scenario
 * and call log. WriteScenario points the simulator's variables at them; TearDown clears the
 * variables and deletes both files and the folder.
 */
#include "support/simulator_test_base.h"

#include <windows.h>

#include <chrono>
#include <sstream>

#include "support/test_files.h"

namespace zev::test {

void SimulatorTestBase::SetUp() {
    const SampleInstall& installed = InstallSamplePrinters();
    ASSERT_TRUE(installed.ok) << zev::ToUtf8(installed.error);
    m_printer = installed.fourInk;
    m_driverDir = installed.driverDir;
    // Each byte of the test name becomes one wide character.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_folder = TempPath((m_prefix + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                         std::wstring(name.begin(), name.end())).c_str());
    ::CreateDirectoryW(m_folder.c_str(), nullptr);
    m_scenario = m_folder + L"\\test.scenario";
    m_log = m_folder + L"\\calls.log";
}

void SimulatorTestBase::TearDown() {
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", nullptr);
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", nullptr);
    ::DeleteFileW(m_scenario.c_str());
    ::DeleteFileW(m_log.c_str());
    ::RemoveDirectoryW(m_folder.c_str());
}

void SimulatorTestBase::WriteScenario(const std::string& text) {
    // A failed write returns from WriteScenario only, leaving the variables unset.
    ASSERT_TRUE(WriteRaw(m_scenario, text));
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", m_scenario.c_str());
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", m_log.c_str());
}

std::vector<std::string> SimulatorTestBase::Calls(const std::string& exportName) const {
    std::vector<std::string> calls;
    std::istringstream lines(ReadAll(m_log));
    std::string line;
    while (std::getline(lines, line)) {
        // Sequence number, milliseconds and thread id come before the call text.
        size_t pos = 0;
        // Skipping past three spaces drops the leading fields: "7 120 4242 BDSend(handle=1) = 5"
        // leaves "BDSend(handle=1) = 5"; a line with fewer spaces is skipped.
        for (int field = 0; field < 3 && pos != std::string::npos; ++field) {
            pos = line.find(' ', pos);
            if (pos != std::string::npos) ++pos;
        }
        if (pos == std::string::npos) continue;
        const std::string text = line.substr(pos);
        // rfind at position 0 is a prefix test; the "(" keeps BDSend from matching BDSendEx.
        if (text.rfind(exportName + "(", 0) == 0) calls.push_back(text);
    }
    return calls;
}

bool SimulatorTestBase::WaitForLog(const std::string& part) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The whole log is read again every 5 ms, so a part written by another thread or process is
    // found.
    while (ReadAll(m_log).find(part) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= end) return false;
        ::Sleep(5);
    }
    return true;
}

}  // namespace zev::test
