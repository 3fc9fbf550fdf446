// Start-up entries in the current user's Run list of the test prefix, and the removal of the
// command file an entry names.
#include "foundation/startup_entry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "support/test_files.h"

namespace zev {
namespace {

// The value name carries the process id, so each test process uses its own. TearDown deletes it
// even after a failed assertion, so nothing from the tests is left in the user's Run list.
class StartupEntryTest : public ::testing::Test {
protected:
    const std::wstring name = L"ZEVA test printer " + std::to_wstring(::GetCurrentProcessId());
    void TearDown() override { DeleteStartupEntry(name); }
};

TEST_F(StartupEntryTest, WrittenReadAndDeleted) {
    std::wstring data;
    // The value is absent at first, so reading it fails.
    EXPECT_FALSE(ReadStartupEntry(name, data));
    const std::wstring command = L"\"C:\\Drv\\zevtray.exe\" /FU \"C:\\T\\ZV_1.tmp\" /EF \"HKCU\"";
    ASSERT_TRUE(WriteStartupEntry(name, command));
    ASSERT_TRUE(ReadStartupEntry(name, data));
    EXPECT_EQ(data, command);
    EXPECT_TRUE(StartupEntryExists(name));

    // The same value through the registry itself, in the 64-bit view.
    ScopedKey run;
    // Opening the Run key directly, in the 64-bit view, shows what was written independently of
    // the functions under test.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kStartupKey, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, run.Put()),
              ERROR_SUCCESS);
    wchar_t raw[512] = {};
    // One wchar_t is held back so the zero-filled buffer stays terminated even if the stored data
    // lacks a terminator.
    DWORD bytes = sizeof raw - sizeof(wchar_t);
    DWORD type = 0;
    EXPECT_EQ(::RegQueryValueExW(run.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(raw), &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(raw), command);

    EXPECT_TRUE(DeleteStartupEntry(name));
    EXPECT_FALSE(StartupEntryExists(name));
    EXPECT_TRUE(DeleteStartupEntry(name));  // gone already: still done
}

TEST_F(StartupEntryTest, OnlyOwnCommandFilesOfAnEntryAreDeleted) {
    std::wstring own;
    ASSERT_TRUE(WriteCommandFile(StartupEntryText(u"P", u"O", u"M").text, own));
    // The entry's command line names the command file just written, built with the same helpers
    // the library provides.
    ASSERT_TRUE(WriteStartupEntry(name, WideText(StartupCommandLine(u"C:\\Drv\\zevtray.exe", U16Text(own)).text)));
    EXPECT_TRUE(DeleteStartupEntryCommandFile(name));
    EXPECT_FALSE(test::FileExists(own));
    EXPECT_TRUE(StartupEntryExists(name));  // the value itself stays until it is deleted

    test::ScratchFolder scratch(L"zev_startup_");
    const std::wstring foreign = scratch.File(L"ZV_1234.tmp");
    ASSERT_TRUE(test::WriteRaw(foreign, "x"));
    ASSERT_TRUE(WriteStartupEntry(name, L"\"C:\\Drv\\zevtray.exe\" /FU \"" + foreign + L"\" /EF \"HKCU\""));
    // A file of the same name form that WriteCommandFile did not write is left in place, and the
    // call reports false.
    EXPECT_FALSE(DeleteStartupEntryCommandFile(name));
    EXPECT_TRUE(test::FileExists(foreign));
}

// The entry keeps the path as it was written; the agent knows its file by the full long path.
TEST_F(StartupEntryTest, AnEntryIsFoundByTheFileItNamesInAnySpelling) {
    std::wstring own;
    ASSERT_TRUE(WriteCommandFile(StartupEntryText(u"P", u"O", u"M").text, own));
    std::wstring other;
    ASSERT_TRUE(WriteCommandFile(StartupEntryText(u"P", u"O", u"M").text, other));
    const size_t slash = own.rfind(L'\\');
    const std::wstring folder = own.substr(0, slash);
    const std::wstring fileName = own.substr(slash + 1);
    // The same path through the parent folder: own "C:\T\ZV_1.tmp" becomes "C:\T\..\T\ZV_1.tmp".
    const std::wstring dotted = folder + L"\\.." + folder.substr(folder.rfind(L'\\')) + L"\\" + fileName;
    wchar_t shortName[MAX_PATH] = {};
    // The short 8.3 form of the same path; 0 would mean the call failed.
    ASSERT_GT(::GetShortPathNameW(own.c_str(), shortName, MAX_PATH), 0u);
    std::wstring upper = own;
    ::CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    // Five spellings: full, dotted, short, bare file name and upper case. Each must match own and
    // never other, and a match deletes the value.
    for (const std::wstring& spelling : {own, dotted, std::wstring(shortName), fileName, upper}) {
        SCOPED_TRACE(ToUtf8(spelling));
        ASSERT_TRUE(WriteStartupEntry(name, L"\"C:\\Drv\\zevtray.exe\" /FU \"" + spelling + L"\" /EF \"HKCU\""));
        EXPECT_FALSE(DeleteStartupEntryOfCommandFile(other));
        EXPECT_TRUE(StartupEntryExists(name));
        EXPECT_TRUE(DeleteStartupEntryOfCommandFile(own));
        EXPECT_FALSE(StartupEntryExists(name));
    }
    // Both command files are removed by hand.
    DeleteOwnCommandFile(own);
    DeleteOwnCommandFile(other);
}

}  // namespace
}  // namespace zev
