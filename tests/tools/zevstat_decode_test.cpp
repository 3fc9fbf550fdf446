// zevstat decode, run as a process: its JSON output and exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "json_writer.h"
#include "status_encoder.h"
#include "support/sample_printers.h"
#include "foundation/scoped_handle.h"
#include "zevstat_runner.h"

namespace {

using RunResult = zev::test::ToolRun;

// Runs "zevstat decode <args>".
RunResult RunDecode(const std::wstring& args) { return zev::test::RunZevstat(L"decode " + args); }

// Unlike the chip test's helper, this writes no separators, so "@B" becomes "4042", the form --hex
// takes here.
std::wstring Hex(const std::vector<uint8_t>& bytes) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring s;
    for (uint8_t b : bytes) s += {kDigits[b >> 4], kDigits[b & 0x0F]};
    return s;
}

// A binary reply: an "@BDC ST2" header line, then fields as the trailing comments mark.
// DecodableReplyFilePrintsEveryField checks what they decode to: byStatus 4, ink codes 1 and 5,
// and remains 64 and 255.
std::vector<uint8_t> BinaryReply() {
    std::vector<uint8_t> r{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 14, 0,
                           0x01, 0x01, 0x04,                               // status 4
                           0x02, 0x01, 0x00,                               // error 0
                           0x0F, 0x07, 0x03, 0x01, 0x00, 64, 0x05, 0x03, 'n'};  // two inks
    return r;
}

// A reply file in the temp folder, removed when the test ends.
class TempReply {
public:
    // The name carries the process id, so test processes running side by side do not share a file.
    // A second TempReply in the same process would reuse the path. CREATE_ALWAYS replaces any
    // earlier file.
    explicit TempReply(const std::vector<uint8_t>& bytes) {
        wchar_t dir[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, dir);
        m_path = std::wstring(dir) + L"zev_tools_tests_reply_" + std::to_wstring(::GetCurrentProcessId()) + L".bin";
        // The ScopedFile closes the handle when the constructor returns, so the bytes are complete
        // on disk before zevstat opens the file.
        zev::ScopedFile f(::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        EXPECT_TRUE(f && ::WriteFile(f.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    // Deletes the file when the test ends, even after a failed expectation.
    ~TempReply() { ::DeleteFileW(m_path.c_str()); }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Occurrences may overlap, because each search restarts one character after the last match: "aa"
// is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

TEST(ZevstatDecode, DecodableReplyFilePrintsEveryField) {
    TempReply file(BinaryReply());
    // The path is quoted because the temp folder may contain spaces.
    const RunResult r = RunDecode(L"\"" + file.Path() + L"\"");
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with {"ok":true,.
    EXPECT_EQ(r.out.rfind("{\"ok\":true,", 0), 0u) << r.out;
    for (const char* name :
         {"byStatus", "byError", "byInkCount", "byInkRemain", "byInkCodeCount", "wInkCode", "wInkColor",
          "qwInkStateMask", "qwWarningMask", "byWarningCount", "byWarning", "byRC", "dwCancel", "dwJobID",
          "byJobData", "byData06", "bPaperRemain", "byPaperRemain", "byData28", "dwData24", "dwData0E",
          "dwExtraLen", "byExtra", "byInkExtra", "byMaintCount", "byMaint", "dwData29", "dwData2A",
          "byMediaType", "byMediaSize"}) {
        // Exactly one match proves each field is printed and printed only once. The quote and
        // colon in the pattern keep "byWarning" from matching inside "byWarningCount".
        EXPECT_EQ(Count(r.out, std::string("\"") + name + "\":"), 1u) << name;
    }
    EXPECT_NE(r.out.find("\"byStatus\":4,"), std::string::npos);
    EXPECT_NE(r.out.find("\"byInkRemain\":[64,255,0,0,0,0,0,0,0,0]"), std::string::npos);
    EXPECT_NE(r.out.find("\"wInkCode\":[1,5,0,0,0,0,0,0,0,0]"), std::string::npos);
    // 4294967295 is 0xFFFFFFFF, the largest 32-bit value.
    EXPECT_NE(r.out.find("\"dwData24\":4294967295,"), std::string::npos);
    EXPECT_NE(r.out.find("\"byMaint\":[255,255,255,255,255,255,255,255,255,255,0,0,0]"), std::string::npos);
    EXPECT_NE(r.out.find("\"byWarning\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"),
              std::string::npos);
    // Without --raw no record bytes are printed.
    EXPECT_EQ(r.out.find("\"raw\""), std::string::npos);
}

TEST(ZevstatDecode, HexWithRawAddsTheRecordBytes) {
    const RunResult r = RunDecode(L"--raw --hex " + Hex(BinaryReply()));
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    const size_t at = r.out.find("\"raw\":\"");
    ASSERT_NE(at, std::string::npos) << r.out;
    // The 7 is the length of "raw":", so this takes the text from after the opening quote up to
    // the closing one.
    const std::string raw = r.out.substr(at + 7, r.out.find('"', at + 7) - at - 7);
    // 512 hexadecimal digits, two for each byte of a 256-byte record.
    EXPECT_EQ(raw.size(), 512u);
    // byStatus 04, byError 00, byInkCount 02, byInkRemain 40 ff ...
    EXPECT_EQ(raw.substr(0, 10), "04000240ff");
    // The digits are lowercase only.
    EXPECT_EQ(raw.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ZevstatDecode, ExitCodesAndMessages) {
    struct Case {
        const wchar_t* args;
        DWORD exitCode;
        bool printsJson;
    };
    // An ASCII reply with only an ER field and the 0x0C end byte. It parses, but it has no status.
    TempReply undecodable({'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'E', 'R', ':', '0', '0', ';', 0x0C});
    const std::wstring undecodableArg = L"\"" + undecodable.Path() + L"\"";
    // Exit 1 with {"ok":false,...} on standard output means the input was read but could not be
    // decoded. Exit 2 with nothing on standard output means bad usage or unreadable input.
    const Case cases[] = {
        {undecodableArg.c_str(), 1, true},                         // no status field
        {L"--hex 4042", 1, true},                                  // neither header
        {L"--hex 4G", 2, false},                                   // not hexadecimal
        {L"--hex 404", 2, false},                                  // odd number of digits
        {L"--hex", 2, false},                                      // value missing
        {L"\"C:\\no such folder\\reply.bin\"", 2, false},         // missing file
        {L"", 2, false},                                           // no reply
        {L"--hex 40 --hex 40", 2, false},                          // two replies
        {L"--verbose --hex 40", 2, false},                         // unknown option
    };
    for (const Case& c : cases) {
        // Narrows each wchar_t to a char, which is enough for the ASCII arguments used here.
        SCOPED_TRACE(testing::Message() << "args: " << std::string(c.args, c.args + wcslen(c.args)));
        const RunResult r = RunDecode(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.printsJson) {
            EXPECT_EQ(r.out.rfind("{\"ok\":false,", 0), 0u) << r.out;
        } else {
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
        // One line on stderr, from zevstat.
        EXPECT_EQ(r.err.rfind("zevstat: ", 0), 0u) << r.err;
        // At most one newline keeps the message to a single line.
        EXPECT_LE(Count(r.err, "\n"), 1u) << r.err;
    }
}

// A binary reply of the given fields, as hexadecimal text for --hex.
std::wstring HexOf(const zev::PrinterFields& f) {
    // Builds the reply with the library's binary encoder instead of writing its bytes by hand.
    return Hex(zev::EncodeBinaryStatus(f));
}

// Holds only a code and a remaining level; every other InkReport field keeps its default.
zev::InkReport Ink(uint8_t code, uint8_t remain) {
    zev::InkReport ink;
    ink.code = code;
    ink.remain = remain;
    return ink;
}

bool Has(const std::string& out, const std::string& part) {
    return out.find(part) != std::string::npos;
}

TEST(ZevstatDecode, ClassifiesTheReplyForTheDefaultChannel) {
    const RunResult r = RunDecode(L"--hex " + Hex(BinaryReply()));
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    // Ready (byStatus 4, no warning). Of the four inks of the model the second is not available
    // (bit 6) and the two the reply leaves out read as empty (bits 8 and 12).
    for (const char* part : {"\"statusNo\":1,", "\"simpleStatusNo\":1,", "\"notifyCategory\":1,", "\"viewType\":1,",
                             "\"buttons\":[1600,0]", "\"messageIds\":[3504,3004]", "\"qwInkStateMask\":4416,",
                             "\"qwWarningMask\":0,"}) {
        EXPECT_TRUE(Has(r.out, part)) << part << " in " << r.out;
    }
    // The standard names: the printer state with its reason keyword, and both inks as markers
    // (photo black at 64 %, yellow not available), in the marker attributes' forms.
    for (const char* part : {"\"printerState\":\"idle\",\"printerStateReasons\":[\"none\"]",
                             "\"markers\":{\"names\":[\"ink 01\",\"ink 05\"],\"levels\":[64,-2],"
                             "\"colors\":[\"#000000\",\"#FFFF00\"],\"types\":[\"ink-cartridge\",\"ink-cartridge\"]}"}) {
        EXPECT_TRUE(Has(r.out, part)) << part << " in " << r.out;
    }
    // The classification does not add a second qwInkStateMask beside the decoded field's.
    EXPECT_EQ(Count(r.out, "\"qwInkStateMask\":"), 1u);
    // Without --res there is no message text.
    EXPECT_FALSE(Has(r.out, "\"message\""));
}

TEST(ZevstatDecode, ChannelAndInkCountChangeTheClassification) {
    // Error 5 with the second ink at 0. It is expected as qwInkStateMask 16, which is bit 4.
    zev::PrinterFields inkOut;  // ink end with the second ink empty
    inkOut.status = 0x00;
    inkOut.error = 0x05;
    inkOut.inks = {Ink(0x01, 50), Ink(0x03, 0), Ink(0x04, 50), Ink(0x05, 50)};
    zev::PrinterFields inkLow;
    inkLow.status = 0x04;
    // Warning 0x13 is expected as qwWarningMask 4096, which is bit 12.
    inkLow.warnings = {0x13};
    inkLow.inks = {Ink(0x01, 50), Ink(0x03, 40), Ink(0x04, 30), Ink(0x05, 5)};

    struct Case {
        std::wstring args;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {L"--hex " + HexOf(inkOut), {"\"statusNo\":2,", "\"buttons\":[1612,0]", "\"messageIds\":[3524,3024]", "\"qwInkStateMask\":16,"}},
        // Another status channel: stop instead of stop-and-reset.
        {L"--channel 0x10000003 --hex " + HexOf(inkOut), {"\"statusNo\":2,", "\"buttons\":[1601,0]"}},
        {L"--channel 268435459 --hex " + HexOf(inkOut), {"\"statusNo\":2,", "\"buttons\":[1601,0]"}},
        // One ink only: the empty second ink is outside the model, so no ink condition.
        {L"--inks 1 --hex " + HexOf(inkOut), {"\"statusNo\":9,", "\"qwInkStateMask\":0,"}},
        // Counts outside 1..9 are brought into range.
        {L"--inks 0 --hex " + HexOf(inkOut), {"\"statusNo\":9,"}},
        {L"--inks -4 --hex " + HexOf(inkOut), {"\"statusNo\":9,"}},
        {L"--inks 50 --hex " + HexOf(inkOut), {"\"statusNo\":2,"}},
        {L"--hex " + HexOf(inkLow), {"\"statusNo\":20,", "\"notifyCategory\":9,", "\"qwWarningMask\":4096,"}},
        // The same printer state in the ASCII reply format.
        {L"--hex " + Hex(zev::EncodeAsciiStatus(inkLow)), {"\"statusNo\":20,", "\"notifyCategory\":9,", "\"qwWarningMask\":4096,"}},
        // The undecoded reply kind and an unknown channel take their kinds' default rows.
        {L"--channel 0x02000001 --hex " + HexOf(inkOut), {"\"statusNo\":-1,", "\"messageIds\":[3530,2102]", "\"qwInkStateMask\":0,"}},
        {L"--channel 0 --hex " + HexOf(inkOut), {"\"statusNo\":-1,", "\"messageIds\":[3528,2002]", "\"buttons\":[1600,0]"}},
    };
    for (const Case& c : cases) {
        // Shows the case's arguments in any failure message.
        SCOPED_TRACE(zev::ToUtf8(c.args));
        const RunResult r = RunDecode(c.args);
        // Every classification case exits with 0; only the decoded fields decide the rows.
        EXPECT_EQ(r.exitCode, 0u) << r.err;
        for (const std::string& part : c.parts) EXPECT_TRUE(Has(r.out, part)) << part << " in " << r.out;
    }
}

TEST(ZevstatDecode, StatusTextFromAResourceModule) {
    // Reads string 3504, the first of the messageIds the default classification gave, straight
    // from the sample English module. This gives the text that --res should print.
    const std::wstring module = zev::test::SamplePackageDir() + L"\\" + zev::test::SampleFileNames().resourceEnglish;
    zev::ScopedLibrary loaded(::LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(loaded);
    wchar_t expected[512] = {};
    ASSERT_GT(::LoadStringW(loaded.Get(), 3504, expected, 512), 0);
    // Escapes the expected text through the same JsonWriter zevstat uses, so the comparison
    // matches its JSON form.
    zevstat::JsonWriter w;
    w.String(expected);

    const RunResult r = RunDecode(L"--res \"" + module + L"\" --hex " + Hex(BinaryReply()));
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_TRUE(Has(r.out, "\"message\":" + w.Text())) << r.out;

    // An undecodable reply has no status and so no text.
    const RunResult none = RunDecode(L"--res \"" + module + L"\" --hex 4042");
    // Exit code 1, the same as an undecodable reply without --res.
    EXPECT_EQ(none.exitCode, 1u);
    EXPECT_TRUE(Has(none.out, "\"statusNo\":null,")) << none.out;
    EXPECT_TRUE(Has(none.out, "\"message\":null")) << none.out;
}

TEST(ZevstatDecode, ClassificationOptionErrors) {
    // A missing channel value, "0x" without digits, trailing junk, a value above 32 bits,
    // non-numeric inks, a missing inks value, a missing res value, and a module that cannot be
    // loaded.
    for (const wchar_t* args : {L"--channel --hex 40", L"--channel 0x --hex 40", L"--channel 12z --hex 40",
                                L"--channel 0x1FFFFFFFF --hex 40", L"--inks abc --hex 40", L"--inks",
                                L"--res", L"--res \"C:\\no such folder\\res.dll\" --hex 40"}) {
        SCOPED_TRACE(zev::ToUtf8(args));
        const RunResult r = RunDecode(args);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(r.err.rfind("zevstat: ", 0), 0u) << r.err;
    }
}

// FieldUnsigned prints the full uint64_t range; UINT64_MAX does not fit in a signed 64-bit number.
TEST(JsonWriter, UnsignedNumbersBeyondInt64) {
    zevstat::JsonWriter w;
    w.BeginObject();
    w.FieldUnsigned("mask", UINT64_MAX);
    w.FieldUnsigned("zero", 0);
    w.EndObject();
    EXPECT_EQ(w.Text(), "{\"mask\":18446744073709551615,\"zero\":0}");
}

}  // namespace
