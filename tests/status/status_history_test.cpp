// A printer's status history on disk: records read back in order, the bound on the files kept
// under a long run, lines cut short by a writer killed in the middle of its work skipped without
// losing any earlier line, and damaged lines skipped one by one.
#include "status/status_history.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/scoped_handle.h"
#include "support/test_files.h"

namespace {

using zev::CStatusHistory;
using zev::HistoryRecord;

HistoryRecord Record(int64_t time, int32_t statusNo, uint32_t job) {
    HistoryRecord r;
    r.llTimeMs = time;
    r.nStatusNo = statusNo;
    r.reason = "none";
    r.inks = {{0x01, 80}, {0x03, static_cast<uint8_t>(time % 100)}};
    r.tanks = {40};
    r.dwJobId = job;
    return r;
}

uint64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST(StatusHistory, RecordsComeBackInOrderFromSince) {
    zev::test::ScratchFolder dir(L"zev_history_");
    ASSERT_TRUE(dir.Created());
    const CStatusHistory h(L"\\\\server\\ZV queue", zev::kDefaultHistoryBytes, dir.Path());
    EXPECT_EQ(h.Path(), dir.File(L"printer___server_ZV queue.log"));
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(h.Append(Record(i * 1000, i, 0)));
    size_t skipped = 99;
    const auto all = h.Read(0, &skipped);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(skipped, 0u);
    EXPECT_EQ(all.front(), Record(1000, 1, 0));
    EXPECT_EQ(all.back(), Record(5000, 5, 0));
    EXPECT_EQ(h.Read(3000).size(), 3u);
}

// Many more records than the bound holds: neither file ever passes it, the newest records are
// kept in order, and the oldest went with the rotated file.
TEST(StatusHistory, StaysWithinItsBound) {
    zev::test::ScratchFolder dir(L"zev_history_");
    constexpr uint64_t kBound = 4096;
    const CStatusHistory h(L"bounded", kBound, dir.Path());
    uint64_t largest = 0;
    for (int i = 1; i <= 600; ++i) {
        ASSERT_TRUE(h.Append(Record(i, 11, static_cast<uint32_t>(i))));
        largest = std::max(largest, SizeOf(h.Path()));
    }
    EXPECT_LE(largest, kBound);
    EXPECT_LE(SizeOf(h.OldPath()), kBound);
    EXPECT_GT(SizeOf(h.OldPath()), kBound / 2);
    const auto kept = h.Read(0);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().dwJobId, 600u);
    for (size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].dwJobId, kept[i - 1].dwJobId + 1);
    EXPECT_GT(kept.front().dwJobId, 1u);
}

// Damaged lines in the middle and a last line cut short: each is skipped, the others read, and
// the next record starts on a line of its own.
TEST(StatusHistory, DamagedAndCutLinesAreSkipped) {
    zev::test::ScratchFolder dir(L"zev_history_");
    const CStatusHistory h(L"damaged", zev::kDefaultHistoryBytes, dir.Path());
    const std::string a = zev::FormatHistoryLine(Record(1, 1, 0));
    const std::string b = zev::FormatHistoryLine(Record(2, 2, 0));
    std::string damaged = b;
    damaged[5] = 'x';
    ASSERT_TRUE(zev::test::WriteRaw(h.Path(), a + "not a history line\n" + damaged + b + "\n\n" +
                                                  b.substr(0, b.size() / 2)));
    size_t skipped = 0;
    auto records = h.Read(0, &skipped);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(skipped, 3u);
    ASSERT_TRUE(h.Append(Record(3, 3, 0)));
    records = h.Read(0, &skipped);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records.back(), Record(3, 3, 0));
    EXPECT_EQ(skipped, 3u);  // the cut line stays skipped, the new one is whole
}

// A writer process killed while it appends as fast as it can: every line before the last is
// intact and numbered without a gap, and a new writer appends after it.
TEST(StatusHistory, KilledWriterLosesNoEarlierLine) {
    zev::test::ScratchFolder dir(L"zev_history_");
    const std::wstring printer = L"killed writer";
    const CStatusHistory h(printer, zev::kDefaultHistoryBytes, dir.Path());
    std::wstring cmd = L"\"" + zev::test::TestBinDir() + L"\\history_writer_child.exe\" \"" + dir.Path() + L"\" \"" +
                       printer + L"\" " + std::to_wstring(zev::kDefaultHistoryBytes);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    zev::ScopedHandle process(pi.hProcess);
    zev::ScopedHandle thread(pi.hThread);
    // Kill it once it has written a good number of lines (bounded wait, no fixed sleep).
    const ULONGLONG deadline = ::GetTickCount64() + 20000;
    while (SizeOf(h.Path()) < 20000 && ::GetTickCount64() < deadline &&
           ::WaitForSingleObject(process.Get(), 10) == WAIT_TIMEOUT) {
    }
    ASSERT_EQ(::WaitForSingleObject(process.Get(), 0), WAIT_TIMEOUT) << "the writer ended by itself";
    ASSERT_TRUE(::TerminateProcess(process.Get(), 9));
    ASSERT_EQ(::WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0);

    size_t skipped = 0;
    auto records = h.Read(0, &skipped);
    ASSERT_GT(records.size(), 100u);
    EXPECT_LE(skipped, 1u);  // at most the line it was writing
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(records[i].dwJobId, i + 1) << "line " << i;

    // The mutex it may have held is abandoned; the next writer goes on.
    const size_t before = records.size();
    ASSERT_TRUE(h.Append(Record(999999, 1, 0)));
    records = h.Read(0);
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(records.back().llTimeMs, 999999);
}

}  // namespace
