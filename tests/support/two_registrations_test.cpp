/*
 * SetUp makes both registrations and notes whether the data key already existed. TearDown removes
 * only the keys whose paths were filled in, so it still cleans up after an assertion fails partway
 * through SetUp.
 */
#include "support/two_registrations_test.h"

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"

namespace zev::test {

void TwoRegistrationsTest::SetUp() {
    m_hadData = CRegKey(HKEY_CURRENT_USER, kZevDataKey).IsOpen();
    ASSERT_EQ(CreateTargetKey(m_printer, false, m_local, kMaxText), 0);
    ASSERT_EQ(CreateTargetKey(m_port, true, m_network, kMaxText), 0);
}

void TwoRegistrationsTest::TearDown() {
    if (m_local[0] != L'\0') RemoveTargetKey(m_local);
    if (m_network[0] != L'\0') RemoveTargetKey(m_network);
    if (!m_hadData) DeleteKeyTree(kZevDataKey);
}

}  // namespace zev::test
