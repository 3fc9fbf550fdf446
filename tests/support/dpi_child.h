// Tests at other scalings: Wine takes the system DPI from the user's "LogPixels" value
// (HKCU\Control Panel\Desktop) when a process starts. RunAtDpi writes that value, runs part of the
// calling test program again in a child process and puts the value back; the child knows its DPI
// from ChildTestDpi.
//
//   TEST(Thing, ScalesAt96144And192Dpi) {
//       if (test::ChildTestDpi() != 0) GTEST_SKIP();
//       for (int dpi : test::kTestDpis) EXPECT_EQ(test::RunAtDpi(dpi, L"Thing.AtThisDpi"), 0) << dpi;
//   }
//   TEST(Thing, AtThisDpi) { if (test::ChildTestDpi() == 0) GTEST_SKIP(); ... }
#pragma once

#include <windows.h>

#include <string>

namespace zev::test {

inline constexpr int kTestDpis[] = {96, 144, 192};

// The DPI this process was started for by RunAtDpi; 0 in an ordinary run.
int ChildTestDpi();

// Runs this program with --gtest_filter=filter at dpi and gives its exit code (0: the tests
// passed); -1 when it cannot be started or does not end within the limit (then it is ended).
// Its output goes where this program's goes.
int RunAtDpi(int dpi, const std::wstring& filter, DWORD limitMs = 120000);

}  // namespace zev::test
