// Base of the tests that drive the printer simulator through the sample four-ink printer: a
// folder of the test's own for the scenario and the call log, both handed to the simulator
// through its environment variables, and the call texts of the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sample_printers.h"

namespace zev::test {

class SimulatorTestBase : public ::testing::Test {
protected:
    // prefix names the test's folder (prefix + process id + test name, in the temp folder).
    explicit SimulatorTestBase(const wchar_t* prefix) : m_prefix(prefix) {}

    void SetUp() override;
    void TearDown() override;

    // Writes the scenario and points the simulator at it and at the log (read on its next load).
    void WriteScenario(const std::string& text);

    // Call texts of the log for one export ("BDSend(handle=1, data=...) = 5 ...").
    std::vector<std::string> Calls(const std::string& exportName) const;
    // Waits until the log holds part, for at most 20 s; true when it did.
    bool WaitForLog(const std::string& part) const;

    SamplePrinter m_printer;
    std::wstring m_driverDir;
    std::wstring m_folder;
    std::wstring m_scenario;
    std::wstring m_log;

private:
    const wchar_t* m_prefix;
};

}  // namespace zev::test
