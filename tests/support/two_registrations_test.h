// Base of tests that need one local registration (by printer name) and one network registration
// (by port name) of their own: made before each test, removed after it, and the data key with
// them when the test made that too.
#pragma once

#include <gtest/gtest.h>

#include "foundation/text_util.h"

namespace zev::test {

class TwoRegistrationsTest : public ::testing::Test {
protected:
    TwoRegistrationsTest(const wchar_t* printer, const wchar_t* port) : m_printer(printer), m_port(port) {}
    void SetUp() override;
    void TearDown() override;

    wchar_t m_local[kMaxText] = {};    // key path of the printer's registration
    wchar_t m_network[kMaxText] = {};  // key path of the port's registration

private:
    const wchar_t* m_printer;
    const wchar_t* m_port;
    bool m_hadData = false;
};

}  // namespace zev::test
