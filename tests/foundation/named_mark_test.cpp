// Named marks: the atomic claim, the presence check and the kernel-object name rule.
#include "foundation/named_mark.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace zev {
namespace {

std::wstring UniqueName(const wchar_t* base) {
    return std::wstring(base) + std::to_wstring(::GetCurrentProcessId());
}

TEST(NamedMark, AClaimIsAtomicAndLastsUntilReleased) {
    const std::wstring name = UniqueName(L"ZEVA test mark ");
    EXPECT_FALSE(NamedMarkExists(name));
    NamedMark first(name);
    ASSERT_TRUE(first.Claimed());
    EXPECT_TRUE(NamedMarkExists(name));

    NamedMark second(name);
    EXPECT_FALSE(second.Claimed());
    EXPECT_TRUE(second.Taken());
    EXPECT_TRUE(NamedMarkExists(name));  // the failed claim left the first one alone

    first.Release();
    EXPECT_FALSE(NamedMarkExists(name));
    NamedMark third(name);
    EXPECT_TRUE(third.Claimed());
}

TEST(NamedMark, NamesFromNetworkPrintersTurnBackslashesIntoSlashes) {
    const std::wstring printer = L"\\\\server\\printer" + UniqueName(L"");
    EXPECT_EQ(MarkName(printer + L"02"), L"//server/printer" + UniqueName(L"") + L"02");
    NamedMark mark(L"ZEVA CallDocumentProperties /DP_" + printer);
    ASSERT_TRUE(mark.Claimed());  // a "\" would have made the name a missing namespace
    const ScopedHandle raw(::OpenMutexW(SYNCHRONIZE, FALSE, (L"ZEVA CallDocumentProperties /DP_//server/printer" +
                                                             UniqueName(L"")).c_str()));
    EXPECT_TRUE(raw.Valid());
    EXPECT_TRUE(NamedMarkExists(L"ZEVA CallDocumentProperties /DP_" + printer));
}

}  // namespace
}  // namespace zev
