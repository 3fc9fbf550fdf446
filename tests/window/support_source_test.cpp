// The support source of the status window against the Wine registry: the problem-solver file of
// subkey E, the first subkey whose file exists, the support page, and key paths that do not fit.
#include "window/support_source.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/reg_key.h"

namespace zev {
namespace {

constexpr wchar_t kDriver[] = L"ZV Support Test Driver";

class SupportSourceTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_file = std::wstring(temp) + L"zv_support_test.htm";
        HANDLE h = ::CreateFileW(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ::CloseHandle(h);
        Clean();
    }
    void TearDown() override {
        Clean();
        ::DeleteFileW(m_file.c_str());
    }
    static void Clean() {
        for (const wchar_t* suffix : {L" PSolver", L" TS_URL"}) {
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(L"software\\ORVIK\\") + kDriver + suffix).c_str());
        }
    }
    static void Write(const std::wstring& sub, const wchar_t* name, const std::wstring& value) {
        CRegKey key(HKEY_LOCAL_MACHINE, (std::wstring(L"software\\ORVIK\\") + kDriver + sub).c_str(), true);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_TRUE(key.WriteString(name, value.c_str()));
    }
    std::wstring m_file;
};

TEST_F(SupportSourceTest, FileOfSubkeyEThenOtherSubkeysThenPage) {
    EXPECT_EQ(FindSupportSource(kDriver).type, kSupportNone);

    Write(L" TS_URL\\E", L"TSupportURL", L"https://support.example.com/zv");
    SupportSource s = FindSupportSource(kDriver);
    EXPECT_EQ(s.type, kSupportUrl);
    EXPECT_EQ(s.target, L"https://support.example.com/zv");

    // A file that does not exist is passed over; the next subkey's file is taken.
    Write(L" PSolver\\E", L"KeyFile", L"C:\\no\\such\\solver.htm");
    Write(L" PSolver\\A", L"KeyFile", L"C:\\no\\such\\other.htm");
    Write(L" PSolver\\B", L"KeyFile", m_file);
    s = FindSupportSource(kDriver);
    EXPECT_EQ(s.type, kSupportFile);
    EXPECT_EQ(s.target, m_file);

    Write(L" PSolver\\E", L"KeyFile", m_file);
    EXPECT_EQ(FindSupportSource(kDriver).target, m_file);
}

TEST_F(SupportSourceTest, KeyPathsThatDoNotFitAreRefused) {
    // A driver name so long that "software\ORVIK\<name> PSolver\E" passes 259 characters: the
    // path is refused instead of being cut to a key of another name.
    const std::wstring longName(250, L'Z');
    const std::wstring cut = (std::wstring(L"software\\ORVIK\\") + longName + L" PSolver\\E").substr(0, 259);
    {
        CRegKey key(HKEY_LOCAL_MACHINE, cut.c_str(), true);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_TRUE(key.WriteString(L"KeyFile", m_file.c_str()));
    }
    EXPECT_EQ(FindSupportSource(longName).type, kSupportNone);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, cut.c_str());
    EXPECT_EQ(FindSupportSource(L"").type, kSupportNone);
}

}  // namespace
}  // namespace zev
