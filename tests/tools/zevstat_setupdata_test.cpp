// zevstat setupdata, run as a process: its JSON answer and exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include "foundation/scoped_handle.h"
#include "zevstat_runner.h"
#include "foundation/text_util.h"

#include <string>


namespace {

using zev::test::ToolRun;

// Runs "zevstat setupdata <args>"; stdout is in text mode, so one CR LF ends the answer.
ToolRun RunSetupData(const std::wstring& args) {
    // Strips every trailing CR and LF, so the expected JSON is compared without its line end.
    ToolRun r = zev::test::RunZevstat(L"setupdata " + args);
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == '\r')) r.out.pop_back();
    return r;
}

// JSON text of a path: backslashes doubled.
std::string JsonPath(const std::wstring& path) {
    // Backslashes are the only character escaped, which is all the temp paths here need.
    std::string out;
    for (char c : zev::ToUtf8(path)) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

class ZevstatSetupDataTest : public testing::Test {
protected:
    // Each test process gets its own folder under the temp path, and the setup data file lives
    // there.
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        wchar_t full[MAX_PATH] = {};
        ::GetFullPathNameW(temp, MAX_PATH, full, nullptr);
        m_dir = std::wstring(full) + L"zevstat_setupdata_" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_dir.c_str(), nullptr);
        m_file = m_dir + L"\\zv.sdt";
        // DRIVERDIR in the InstallPath entry is expected to resolve to the file's own folder
        // (m_dir + "\ZV"). The doubled quotes in Caption are expected to read as single ones, and
        // 0x10 as the number 16.
        Write(m_file,
              "[Install]\r\n"
              "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\"\r\n"
              "REGENTER=DRV,\"InstallPath\",DRIVERDIR+\"\\ZV\"\r\n"
              "REGENTER=DRV,\"BDAPI_VERSION\",0x10\r\n"
              "REGENTER=DRV,\"Caption\",\"Say \"\"hi\"\"\"\r\n");
        m_empty = m_dir + L"\\empty.sdt";
        // An empty file is expected to be unreadable, with exit code 2.
        Write(m_empty, "");
    }
    void TearDown() override {
        ::DeleteFileW(m_file.c_str());
        ::DeleteFileW(m_empty.c_str());
        ::RemoveDirectoryW(m_dir.c_str());
    }
    // Static, so SetUp can call it for both files. The ASSERT only ends this function, not the
    // test.
    static void Write(const std::wstring& path, const std::string& bytes) {
        zev::ScopedFile f(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(f && ::WriteFile(f.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    // The key is passed without the HKEY_LOCAL_MACHINE hive that the REGPATH line carries, and the
    // value name comes last.
    std::wstring Args(const std::wstring& file, const wchar_t* value) const {
        return L"\"" + file + L"\" \"Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\" " + value;
    }

    std::wstring m_dir;
    std::wstring m_file;
    std::wstring m_empty;
};

TEST_F(ZevstatSetupDataTest, PrintsTheStringAndNumberReadersAnswers) {
    struct Case {
        const wchar_t* value;
        std::string json;  // "" stands for the InstallPath answer
        DWORD exitCode;
    };
    // A string answer has number -1, and a number answer has an empty string. "bdapi_version" in
    // lowercase still finds BDAPI_VERSION. A missing value gives both defaults and exit code 1.
    const Case cases[] = {
        {L"InstallPath", "", 0},
        {L"bdapi_version", R"({"string":"","number":16})", 0},
        {L"Caption", R"({"string":"Say \"hi\"","number":-1})", 0},
        {L"Missing", R"({"string":"","number":-1})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zev::ToUtf8(c.value));
        const ToolRun r = RunSetupData(Args(m_file, c.value));
        const std::string expected =
            c.json.empty() ? R"({"string":")" + JsonPath(m_dir + L"\\ZV") + R"(","number":-1})" : c.json;
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.exitCode, c.exitCode);
    }
}

TEST_F(ZevstatSetupDataTest, BadUsageAndUnreadableFilesExitWithTwo) {
    // No arguments, a missing value name, an extra argument, a missing file, and an empty file.
    // Each is expected to exit with 2, print nothing to standard output and write a message to
    // standard error.
    const std::wstring cases[] = {
        L"",
        L"\"" + m_file + L"\" Software\\K",
        Args(m_file, L"V extra"),
        Args(m_dir + L"\\missing.sdt", L"V"),
        Args(m_empty, L"V"),
    };
    for (const std::wstring& args : cases) {
        SCOPED_TRACE(zev::ToUtf8(args));
        const ToolRun r = RunSetupData(args);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
}

}  // namespace
