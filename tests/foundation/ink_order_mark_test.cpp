// The ink-order program's mark: one name for both sides, whatever the case of the parts.
#include "foundation/ink_order_mark.h"

#include <gtest/gtest.h>

#include "foundation/named_mark.h"

namespace zev {
namespace {

TEST(InkOrderMark, NameFromTheLastComponentsUpperCased) {
    const wchar_t* key = L"Software\\ORVIK\\ZEVA\\ZEVData\\OVLTarget\\P0000000000000003";
    EXPECT_EQ(InkOrderMarkName(key, L"C:\\Drv\\ZVORDER.EXE"), L"/P P0000000000000003/M ZVORDER.EXE");
    // The running program's path in another case names the same mark.
    EXPECT_EQ(InkOrderMarkName(key, L"c:\\drv\\zvorder.exe"), InkOrderMarkName(key, L"C:\\Drv\\ZVORDER.EXE"));
    EXPECT_EQ(InkOrderMarkName(L"p0000000000000003", L"ZVORDER.EXE"), L"/P P0000000000000003/M ZVORDER.EXE");
    EXPECT_EQ(InkOrderMarkName(L"", L"C:\\ZVORDER.EXE"), L"");
    EXPECT_EQ(InkOrderMarkName(key, L"C:\\Drv\\"), L"");
}

TEST(InkOrderMark, OneSideSeesTheOthersClaim) {
    const std::wstring key = L"Software\\X\\P" + std::to_wstring(::GetCurrentProcessId());
    NamedMark mark(InkOrderMarkName(key, L"C:\\Drv\\ZvOrder.exe"));
    ASSERT_TRUE(mark.Claimed());
    EXPECT_TRUE(NamedMarkExists(InkOrderMarkName(key, L"C:\\Other\\ZVORDER.EXE")));
    NamedMark second(InkOrderMarkName(key, L"zvorder.exe"));
    EXPECT_FALSE(second.Claimed());
    EXPECT_TRUE(second.Taken());
}

}  // namespace
}  // namespace zev
