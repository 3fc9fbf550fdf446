// zevstat printer, run as a process against the sample driver package: every path it resolves
// names a file that exists, and its exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "zevstat_runner.h"

namespace {

using zev::test::ToolRun;

// Runs "zevstat printer <args>".
ToolRun RunPrinterCommand(const std::wstring& args) { return zev::test::RunZevstat(L"printer " + args); }

// The string value of "key" in a one-level JSON object (ASCII escapes only); "null" for a JSON
// null; "<missing>" when the key is absent.
std::string Value(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = json.find(tag);
    if (at == std::string::npos) return "<missing>";
    size_t i = at + tag.size();
    if (json.compare(i, 4, "null") == 0) return "null";
    if (json[i] != '"') {
        const size_t end = json.find_first_of(",}", i);
        return json.substr(i, end - i);
    }
    std::string out;
    for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\' && i + 1 < json.size()) ++i;
        out += json[i];
    }
    return out;
}

bool IsFile(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(zev::FromUtf8(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::string& path) {
    const DWORD a = ::GetFileAttributesW(zev::FromUtf8(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A printer of its own for these tests, removed with its registration afterwards.
class PrinterCommand : public ::testing::Test {
protected:
    static constexpr wchar_t kPrinter[] = L"ZV zevstat printer test";

    void SetUp() override {
        const zev::test::SampleInstall& sample = zev::test::InstallSamplePrinters();
        ASSERT_TRUE(sample.ok) << zev::ToUtf8(sample.error);
        ASSERT_TRUE(zev::test::AddSamplePrinter(kPrinter, zev::test::SampleSixInk()));
    }
    void TearDown() override {
        wchar_t key[zev::kMaxText] = {};
        while (zev::FindTargetKey(kPrinter, false, key, zev::kMaxText) == 0) {
            if (zev::RemoveTargetKey(key) != 0) break;
        }
        zev::test::DeleteSamplePrinter(kPrinter);
    }
};

TEST_F(PrinterCommand, ResolvesEveryPathOfTheSamplePrinter) {
    const ToolRun run = RunPrinterCommand(L"\"ZV zevstat printer test\"");
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const std::string& json = run.out;
    const zev::test::SamplePrinter& model = zev::test::SampleSixInk();

    EXPECT_EQ(Value(json, "printer"), "ZV zevstat printer test");
    EXPECT_EQ(zev::FromUtf8(Value(json, "driver")), model.driverName);
    EXPECT_EQ(zev::FromUtf8(Value(json, "modelId")), model.modelId);
    EXPECT_NE(Value(json, "port"), "null");
    EXPECT_TRUE(IsFolder(Value(json, "installPath"))) << json;
    for (const char* key : {"setupData", "profilePath", "coreLibrary", "resourceModule", "bitmapModule"}) {
        EXPECT_TRUE(IsFile(Value(json, key))) << key << " in " << json;
    }
    const std::string section = Value(json, "languageSection");
    EXPECT_TRUE(section == "ENU" || section == "DEU") << json;
    EXPECT_NE(Value(json, "resourceModule").find("ZVRES" + section), std::string::npos) << json;
    EXPECT_EQ(Value(json, "bdApiVersion"), "3");  // the six-ink driver's BDAPI_VERSION 0x3
    EXPECT_EQ(Value(json, "mapFileName"), "ZevV5MapFile_Ink_02");
    EXPECT_EQ(Value(json, "targetKey"), "null");  // not registered yet
}

TEST_F(PrinterCommand, ShowsTheRegistrationOnceThereIsOne) {
    wchar_t key[zev::kMaxText] = {};
    ASSERT_EQ(zev::CreateTargetKey(kPrinter, false, key, zev::kMaxText), 0);
    const ToolRun run = RunPrinterCommand(L"\"zv ZEVSTAT printer test\"");  // names ignore case
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(zev::FromUtf8(Value(run.out, "targetKey")), key) << run.out;
}

TEST(PrinterCommandUsage, ExitCodes) {
    struct Case {
        const wchar_t* args;
        DWORD exitCode;
    };
    const Case cases[] = {
        {L"\"No Such Printer zevstat\"", 1},
        {L"", 2},
        {L"\"\"", 2},
        {L"one two", 2},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunPrinterCommand(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << zev::ToUtf8(c.args);
        EXPECT_EQ(run.out, "");  // nothing on stdout without a printer
    }
}

}  // namespace
