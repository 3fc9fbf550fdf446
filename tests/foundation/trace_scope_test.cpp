/*
 * Tests CTraceScope tracing end to end. A registry "log" switch decides whether tracing is on:
 * TraceScopeInit reads it, and every scope built afterwards either writes to the trace file or
 * writes nothing. Each test sets the switch through LogSwitch and calls TraceScopeInit before
 * building any scope. The fixture points the trace at a temporary file and installs a fixed tick
 * source, so each line's prefix can be predicted by Prefix and Header. ReadTrace decodes the file
 * from UTF-16LE so it can be compared whole against the expected text.
 */
#include "foundation/trace_scope.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/scoped_handle.h"
#include "foundation/tick_source.h"
#include "support/registry_value_guard.h"
#include "support/test_files.h"

namespace {

using zev::test::FileExists;
using zev::test::ReadAll;
using zev::test::TempPath;
using zev::test::WriteRaw;

// Key, parent key and value name of the switch, handed to RegistryValueGuard.
constexpr wchar_t kKey[] = L"Software\\Orvik\\ZEVA";
constexpr wchar_t kParentKey[] = L"Software\\Orvik";
constexpr wchar_t kValue[] = L"log";

// The "log" switch, put back as it was; tracing then re-reads it.
class LogSwitch {
public:
    // The guard is reset before TraceScopeInit runs, so tracing re-reads the restored value.
    // Holding the guard in an optional makes this order possible, because a plain member would be
    // destroyed only after this body.
    ~LogSwitch() {
        m_guard.reset();
        zev::TraceScopeInit();
    }
    bool Set(DWORD type, const void* data, DWORD size) { return m_guard->Set(type, data, size); }
    bool SetDword(DWORD value) { return m_guard->SetDword(value); }
    void Delete() { m_guard->Delete(); }

private:
    std::optional<zev::test::RegistryValueGuard> m_guard{std::in_place, kParentKey, kKey, kValue};
};

// UTF-16LE byte-order mark; the explicit length keeps both bytes.
const std::string kBom("\xFF\xFE", 2);

// The file's text after the byte-order mark, which must be there exactly once at the start.
std::wstring ReadTrace(const std::wstring& path) {
    const std::string bytes = ReadAll(path);
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), kBom);
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::wstring text;
    // Joins each pair of bytes low byte first, so 0x41 0x00 becomes L'A'. An odd last byte is
    // dropped here; the check above reports it.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<wchar_t>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8));
    }
    // Looks for a second U+FEFF after the leading mark has been skipped.
    EXPECT_EQ(text.find(L'\xFEFF'), std::wstring::npos) << "second byte-order mark";
    return text;
}

// 3 723 004 ms is 3723 s plus 4 ms, which is 62 min 3 s 4 ms. The time field shows it as
// "62:03.004", with minutes not folded into hours.
DWORD WINAPI TestTick() {
    return 3723004;
}

// Process and thread fields, then the time field for 3 723 004 ms.
std::wstring Prefix(DWORD threadId = ::GetCurrentThreadId()) {
    wchar_t ids[32];
    // Upper-case hex padded to at least four digits, so process 0x1A2 gives "01A2;".
    std::swprintf(ids, 32, L"%04X;%04X;", static_cast<unsigned>(::GetCurrentProcessId()),
                  static_cast<unsigned>(threadId));
    return std::wstring(ids) + L"   62:03.004; ";
}

// Builds the lines a scope writes when it is constructed: an empty line, a "---" line, then the
// name line if a name is given. Each line carries the prefix and the indent blanks.
std::wstring Header(const wchar_t* name, int indent = 0) {
    const std::wstring blanks(static_cast<size_t>(indent), L' ');
    std::wstring text = Prefix() + blanks + L"\n" + Prefix() + blanks + L"---\n";
    if (name != nullptr) text += Prefix() + blanks + name + L"\n";
    return text;
}

class TraceScope : public ::testing::Test {
protected:
    void SetUp() override {
        // The leftover file is deleted so that each test starts without a trace file, which the
        // byte-order-mark checks rely on.
        zev::SetTickCountSource(&TestTick);
        ::DeleteFileW(m_path.c_str());
        zev::TraceScopeSetFileOverride(m_path.c_str());
    }
    // m_switch is destroyed after TearDown, so the switch is restored once the overrides are gone.
    void TearDown() override {
        zev::TraceScopeSetFileOverride(nullptr);
        zev::SetTickCountSource(nullptr);
        ::DeleteFileW(m_path.c_str());
    }
    void SwitchOn() {
        ASSERT_TRUE(m_switch.SetDword(1));
        ASSERT_TRUE(zev::TraceScopeInit());
    }

    std::wstring m_path = TempPath(L"zev_trace_scope_test.log");
    LogSwitch m_switch;
};

// Every switch state listed here must leave TraceScopeInit false: a missing value, zero, a QWORD
// and eight bytes of binary. While tracing is off, Printf and Dump return 0 and create neither
// file.
TEST_F(TraceScope, SwitchStatesThatLeaveTracingOffWriteNoFile) {
    const DWORD zero = 0;
    const BYTE eightBytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    };
    const Case cases[] = {
        {"absent", REG_NONE, nullptr, 0},
        {"zero", REG_DWORD, &zero, sizeof zero},
        {"QWORD", REG_QWORD, eightBytes, sizeof eightBytes},
        {"binary of 8 bytes", REG_BINARY, eightBytes, sizeof eightBytes},
    };
    // The file a mode-2 Dump would create for the label used below (see the bin-file test).
    const std::wstring dumpFile = L"C:\\ZevTraceScopeOffTest.bin";
    const BYTE bytes[] = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.data != nullptr) {
            ASSERT_TRUE(m_switch.Set(c.type, c.data, c.size));
        } else {
            m_switch.Delete();
        }
        EXPECT_FALSE(zev::TraceScopeInit());
        {
            zev::CTraceScope scope(L"Off()");
            EXPECT_EQ(scope.Printf(L"%d\n", 1), 0);
            EXPECT_EQ(scope.Dump(bytes, 3, 1, L"Binary_Data:"), 0);
            EXPECT_EQ(scope.Dump(bytes, 3, 2, L"ZevTraceScopeOffTest"), 0);
        }
        EXPECT_FALSE(FileExists(m_path));
        EXPECT_FALSE(FileExists(dumpFile));
    }
}

TEST_F(TraceScope, HeaderAndPrintfLinesWithPrefixAndBareLineFeeds) {
    SwitchOn();
    {
        zev::CTraceScope scope(L"PrSetRegDefaultValue()");
        // Returns 1 once the line is written. Lines inside a scope at depth 0 are indented by two
        // blanks.
        EXPECT_EQ(scope.Printf(L"%s = %d, 0x%08X\n", L"Result", -3, 0xABCDu), 1);
        // No line feed is added, so the next write continues this line; the expected text joins it
        // directly to the next header.
        EXPECT_EQ(scope.Printf(L"no line end"), 1);
        // A null format writes nothing and returns 0.
        EXPECT_EQ(scope.Printf(nullptr), 0);
    }
    {
        // A nameless scope writes only the empty line and the dashes.
        zev::CTraceScope unnamed(nullptr);
    }
    EXPECT_EQ(ReadTrace(m_path), Header(L"PrSetRegDefaultValue()") + Prefix() + L"  Result = -3, 0x0000ABCD\n" +
                                     Prefix() + L"  no line end" + Header(nullptr));
}

TEST_F(TraceScope, NestedScopesIndentByTwoPerLevel) {
    SwitchOn();
    {
        zev::CTraceScope outer(L"Outer");
        {
            zev::CTraceScope middle(L"Middle");
            {
                zev::CTraceScope inner(L"Inner");
                inner.Printf(L"inner line\n");
            }
            middle.Printf(L"middle line\n");
        }
    }
    {
        zev::CTraceScope next(L"Next");
    }
    EXPECT_EQ(ReadTrace(m_path), Header(L"Outer", 0) + Header(L"Middle", 2) + Header(L"Inner", 4) + Prefix() +
                                     L"      inner line\n" + Prefix() + L"    middle line\n" + Header(L"Next", 0));
}

// Each slot has its own depth, and -1 and 7 both count on slot 0. Slot 1 starts at depth 0 and
// "Slot -1" on slot 0 at depth 0. "Slot 7" is then at slot 0 depth 1, so 2 blanks, and "Slot 1
// again" at slot 1 depth 1, also 2 blanks. Once all have closed, After is back at 0.
TEST_F(TraceScope, SlotsNestSeparatelyAndUnknownSlotsUseSlotZero) {
    SwitchOn();
    {
        zev::CTraceScope other(L"Slot 1", 1);
        zev::CTraceScope negative(L"Slot -1", -1);  // counts on slot 0
        zev::CTraceScope large(L"Slot 7", 7);       // counts on slot 0
        zev::CTraceScope again(L"Slot 1 again", 1);
    }
    {
        zev::CTraceScope after(L"After");
    }
    EXPECT_EQ(ReadTrace(m_path), Header(L"Slot 1", 0) + Header(L"Slot -1", 0) + Header(L"Slot 7", 2) +
                                     Header(L"Slot 1 again", 2) + Header(L"After", 0));
}

// A scope built while tracing was off stays silent after the switch turns on. Its destruction does
// not lower the depth either, since First is written at depth 0.
TEST_F(TraceScope, ScopeBuiltWhileOffLeavesNestingAlone) {
    m_switch.Delete();
    ASSERT_FALSE(zev::TraceScopeInit());
    {
        zev::CTraceScope inert(L"Inert");
        SwitchOn();  // switched on while the inert scope is alive
        EXPECT_EQ(inert.Printf(L"lost\n"), 0);
    }
    {
        zev::CTraceScope first(L"First");
    }
    EXPECT_EQ(ReadTrace(m_path), Header(L"First", 0));
}

// The mark is written only when the file is empty at the moment of writing. Emptying the file
// mid-scope makes the next line start a new file, with a mark but no header.
TEST_F(TraceScope, ByteOrderMarkOnlyWhenTheFileIsEmpty) {
    SwitchOn();
    zev::CTraceScope scope(nullptr);
    scope.Printf(L"one\n");
    EXPECT_EQ(ReadTrace(m_path), Header(nullptr) + Prefix() + L"  one\n");

    // Emptied by the user: the next line starts the file with a new mark.
    ASSERT_TRUE(WriteRaw(m_path, ""));
    scope.Printf(L"two\n");
    EXPECT_EQ(ReadTrace(m_path), Prefix() + L"  two\n");

    // A file that already has content gets no mark of its own.
    ASSERT_TRUE(WriteRaw(m_path, "AB"));
    scope.Printf(L"3\n");
    const std::string bytes = ReadAll(m_path);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "AB");
    EXPECT_EQ(bytes.find(kBom), std::string::npos);
}

// Mode 1 writes the label followed directly by the bytes as upper-case two-digit hex separated by
// blanks. DumpStatusReply uses the label "Binary Status Reply:". Each refused call returns 0 and
// leaves no trace in the file.
TEST_F(TraceScope, DumpWritesHexLinesOrNothing) {
    SwitchOn();
    const BYTE command[] = {0x05};
    const BYTE data[] = {0x40, 0x0A, 0xFF};
    zev::CTraceScope scope(nullptr);
    EXPECT_EQ(scope.Dump(command, 1, 1, L"send command data:"), 1);
    EXPECT_EQ(scope.Dump(data, 3, 1, L"Binary_Data:"), 1);
    EXPECT_EQ(scope.DumpStatusReply(data, 2, 1), 1);

    struct Refused {
        const char* what;
        const void* data;
        int count;
        const wchar_t* label;
    };
    const Refused refused[] = {
        {"count 0", data, 0, L"Binary_Data:"},
        {"negative count", data, -1, L"Binary_Data:"},
        {"null data", nullptr, 3, L"Binary_Data:"},
        {"null label", data, 3, nullptr},
        {"empty label", data, 3, L""},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(scope.Dump(r.data, r.count, 1, r.label), 0) << r.what;
    }
    EXPECT_EQ(ReadTrace(m_path), Header(nullptr) + Prefix() + L"  send command data:05\n" + Prefix() +
                                     L"  Binary_Data:40 0A FF\n" + Prefix() + L"  Binary Status Reply:40 0A\n");
}

// Modes 0 and 2 append raw bytes to C:\<label>.bin, so 0x0A stays a single byte. A count of 0 and
// a label of 260 characters are refused.
TEST_F(TraceScope, DumpInOtherModesAppendsRawBytesToABinFile) {
    SwitchOn();
    const std::wstring binFile = L"C:\\ZevTraceScopeDumpTest.bin";
    ::DeleteFileW(binFile.c_str());
    const BYTE first[] = {0x00, 0x0A, 0x0D, 0xFF};
    const BYTE second[] = {0x1A, 0x0A};
    {
        zev::CTraceScope scope(nullptr);
        EXPECT_EQ(scope.Dump(first, 4, 0, L"ZevTraceScopeDumpTest"), 1);
        EXPECT_EQ(scope.Dump(second, 2, 2, L"ZevTraceScopeDumpTest"), 1);
        EXPECT_EQ(scope.Dump(second, 0, 2, L"ZevTraceScopeDumpTest"), 0);
        const std::wstring tooLong(260, L'b');
        EXPECT_EQ(scope.Dump(first, 4, 2, tooLong.c_str()), 0);
    }
    EXPECT_EQ(ReadAll(binFile), std::string("\x00\x0A\x0D\xFF\x1A\x0A", 6));  // byte mode: no CR LF
    EXPECT_EQ(ReadTrace(m_path), Header(nullptr));                            // nothing in the trace itself
    ::DeleteFileW(binFile.c_str());
}

// A message longer than the limit is cut so that the indent and the text together come to
// kTraceMessageLimit characters, and the line feed is kept. A 5000-byte dump is not cut.
TEST_F(TraceScope, LongMessagesAndDumpsStayBounded) {
    SwitchOn();
    zev::CTraceScope scope(nullptr);
    const std::wstring huge(2 * zev::kTraceMessageLimit, L'y');
    EXPECT_EQ(scope.Printf(L"%s\n", huge.c_str()), 1);
    scope.Printf(L"next\n");
    std::vector<BYTE> block(5000, 0xA5);
    EXPECT_EQ(scope.Dump(block.data(), static_cast<int>(block.size()), 1, L"Binary_Data:"), 1);

    const std::wstring text = ReadTrace(m_path);
    const std::wstring cutLine = Prefix() + L"  " + std::wstring(zev::kTraceMessageLimit - 2, L'y') + L"\n";
    std::wstring dumpLine = Prefix() + L"  Binary_Data:";
    for (size_t i = 0; i < block.size(); ++i) dumpLine += (i + 1 == block.size()) ? L"A5\n" : L"A5 ";
    EXPECT_EQ(text, Header(nullptr) + cutLine + Prefix() + L"  next\n" + dumpLine);
}

// The other handle shares only reading, so the trace cannot open the file for writing. The line is
// dropped rather than kept for later, and Printf returns 0.
TEST_F(TraceScope, LineIsLostWhileAnotherWriterHoldsTheFile) {
    SwitchOn();
    zev::CTraceScope scope(nullptr);
    {
        zev::ScopedFile holder(::CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_EQ(scope.Printf(L"dropped\n"), 0);
    }
    EXPECT_EQ(scope.Printf(L"kept\n"), 1);
    EXPECT_EQ(ReadTrace(m_path), Header(nullptr) + Prefix() + L"  kept\n");
}

// The header lines carry the id of the worker thread that built the scope, not the id of the
// thread that reads the file.
TEST_F(TraceScope, LinesCarryTheThreadThatBuiltTheScope) {
    SwitchOn();
    DWORD workerId = 0;
    std::thread worker([&] {
        workerId = ::GetCurrentThreadId();
        zev::CTraceScope scope(nullptr);
    });
    worker.join();
    const std::wstring text = ReadTrace(m_path);
    EXPECT_EQ(text, Prefix(workerId) + L"\n" + Prefix(workerId) + L"---\n");
}

// Without an override the trace goes to the common application data folder; a missing folder
// is not created.
TEST(TraceScopeFile, ProductPathInTheCommonDataFolder) {
    // With no override and no fixture, the trace goes to <common app data>\ORVIK\ZEVA\ZEV4.LOG.
    wchar_t common[MAX_PATH] = {};
    ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, FALSE));
    const std::wstring orvik = std::wstring(common) + L"\\ORVIK";
    const std::wstring zeva = orvik + L"\\ZEVA";
    const std::wstring log = zeva + L"\\ZEV4.LOG";
    ASSERT_FALSE(FileExists(log)) << "a trace is already there; not touching it";
    // Records which folders existed so that only the folders this test creates are removed. Being
    // declared before logSwitch, it is destroyed after the switch is restored, and it also runs
    // when an ASSERT returns early.
    struct Cleanup {
        const std::wstring& orvik;
        const std::wstring& zeva;
        const std::wstring& log;
        bool hadOrvik, hadZeva;
        ~Cleanup() {
            zev::SetTickCountSource(nullptr);
            ::DeleteFileW(log.c_str());
            if (!hadZeva) ::RemoveDirectoryW(zeva.c_str());
            if (!hadOrvik) ::RemoveDirectoryW(orvik.c_str());
        }
    } cleanup{orvik, zeva, log, FileExists(orvik), FileExists(zeva)};
    LogSwitch logSwitch;
    ASSERT_TRUE(logSwitch.SetDword(1));
    ASSERT_TRUE(zev::TraceScopeInit());
    zev::SetTickCountSource(&TestTick);

    // The missing-folder case can only be checked when ZEVA did not exist beforehand: the line is
    // lost and the folder is not created.
    if (!cleanup.hadZeva) {
        zev::CTraceScope scope(L"NoFolder");
        EXPECT_EQ(scope.Printf(L"lost\n"), 0);
        EXPECT_FALSE(FileExists(zeva));
    }
    ::CreateDirectoryW(orvik.c_str(), nullptr);
    ::CreateDirectoryW(zeva.c_str(), nullptr);
    {
        zev::CTraceScope scope(L"Written");
    }
    EXPECT_EQ(ReadTrace(log), Header(L"Written"));
}

}  // namespace
