// Status objects built for a printer: classification with the spooler's job queue (through a
// double, the spooler here has no jobs), the work-offline attribute of a real spooler printer,
// notification items and view texts of the sample resource module, the model's ink count.
#include "status/status_object.h"

#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "status/status_classifier.h"
#include "status/ink_tables.h"
#include "status/status_text.h"
#include "status_encoder.h"
#include "support/sample_printers.h"

namespace {

using namespace zev;

// Channel whose replies the factory decodes, as the ready case shows; the 0x02000001 channel in
// the first test gets no decoded reply.
constexpr uint32_t kLocalChannel = 0x10000005;

// Spooler double. It records every printer name and job id it is asked about, so tests can check
// who was queried and how often, and it answers from the public fields instead of a real spooler.
class FakeSpooler : public SpoolerJobSeam {
public:
    // Drives ListJobs: above 0 lists one job, 0 lists none, below 0 lists none and reports failure
    // with -1.
    int queued = 0;
    // When false, QueryJob reports 0 and leaves the caller's job untouched.
    bool jobReadable = true;
    // Data type given to every job this double hands out; IsEMFSpool decides from it.
    std::wstring dataType = L"NT EMF 1.008";
    std::vector<std::wstring> askedQueue;
    std::vector<std::pair<std::wstring, DWORD>> askedJob;

    // The two DWORD arguments are ignored and the list is replaced, never appended to. For
    // example, queued = 3 gives one job with id 7 and a return of 1, and queued = -1 gives an
    // empty list and -1.
    int ListJobs(const wchar_t* printerName, DWORD, DWORD, std::vector<SpoolerJob>& jobs) override {
        askedQueue.emplace_back(printerName);
        jobs.assign(queued > 0 ? 1 : 0, SpoolerJob{7, 0, dataType});
        return queued < 0 ? -1 : static_cast<int>(jobs.size());
    }
    // Echoes the asked job id back in the job, so a caller sees the id it asked for. A null job
    // pointer still counts as readable.
    int QueryJob(const wchar_t* printerName, DWORD jobId, SpoolerJob* job) override {
        askedJob.emplace_back(printerName, jobId);
        if (!jobReadable) return 0;
        if (job != nullptr) *job = SpoolerJob{jobId, 0, dataType};
        return 1;
    }
    // Cancelling always fails here; no test in this file relies on a cancel succeeding.
    bool ControlJob(const wchar_t*, DWORD, DWORD) override { return false; }
};

// Encoded binary reply with status byte 0x04 and one ink at 70 remaining. The first test expects
// it to classify as status 1 with a close button and no trouble-shooting.
std::vector<uint8_t> ReadyReply() {
    PrinterFields f;
    f.status = 0x04;
    InkReport ink;
    ink.code = 0x01;
    ink.colour = 0x00;
    ink.remain = 70;
    f.inks = {ink};
    return EncodeBinaryStatus(f);
}

// Loaded as a data file, so only the module's resources are reached and none of its code runs. A
// missing file yields an empty ScopedLibrary, which callers assert against.
ScopedLibrary LoadSampleModule(const std::wstring& fileName) {
    const std::wstring path = test::SamplePackageDir() + L"\\" + fileName;
    return ScopedLibrary(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// The factory gets an empty profile, ink count 4 and the double, so classification here never
// reads a profile or the real spooler.
TEST(CreateStatusObject, BuildsFromReplyOrForcedNumber) {
    FakeSpooler spooler;
    const CStatusObjectFactory factory(L"ZV status test printer", L"", 4, spooler);

    const std::vector<uint8_t> reply = ReadyReply();
    // A zero forced number means the decoded reply alone decides the status.
    auto ready = factory.CreateStatusObject(kLocalChannel, reply.data(), reply.size(), 0, false, 0);
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->HasReply());
    EXPECT_EQ(ready->GetStatusNo(), 1);
    EXPECT_EQ(ready->GetButton1(), kButtonClose);
    EXPECT_EQ(ready->GetTroubleInfo().dwType, kTroubleNone);

    // A forced number replaces the reply's; the reply stays in the object.
    auto forced = factory.CreateStatusObject(kLocalChannel, reply.data(), reply.size(), kStatusCommErrorReport, false, 0);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->GetStatusNo(), kStatusCommErrorReport);
    EXPECT_TRUE(forced->HasReply());

    // Replies of the undecoded kind are not read: the kind's rows answer.
    auto kind2 = factory.CreateStatusObject(0x02000001, reply.data(), reply.size(), 0, false, 0);
    ASSERT_NE(kind2, nullptr);
    EXPECT_FALSE(kind2->HasReply());
    EXPECT_EQ(kind2->GetStatusNo(), -1);
    EXPECT_EQ(kind2->GetMessageId1(), 3530);

    // No channel and no reply: only the forced number picks the row, here message 3527.
    auto start = factory.CreateStatusObject(0, nullptr, 0, kStatusNoCommYet, false, 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetStatusNo(), kStatusNoCommYet);
    EXPECT_EQ(start->GetMessageId1(), 3527);

    const uint8_t garbage[] = {'@', 'B', 'D', 'C', ' ', 'X'};
    // A reply that does not decode yields no object at all, rather than an object without a reply.
    EXPECT_EQ(factory.CreateStatusObject(kLocalChannel, garbage, sizeof garbage, 0, false, 0), nullptr);
    EXPECT_TRUE(spooler.askedQueue.empty());  // no row here offers the offline cancel
}

// The offline cancel button follows the spooler queue: no job removes it, while one job or a
// failed listing (-1) keeps it. The queue is asked exactly once, under the printer name given to
// the factory.
TEST(CreateStatusObject, OfflineCancelFollowsTheQueue) {
    struct Case {
        int queued;
        int32_t button2;
    };
    // Each case gets a fresh double so askedQueue counts only that case's query.
    for (const Case& c : {Case{0, 0}, Case{1, kButtonOfflineCancel}, Case{-1, kButtonOfflineCancel}}) {
        FakeSpooler spooler;
        spooler.queued = c.queued;
        const CStatusObjectFactory factory(L"ZV status test printer", L"", 4, spooler);
        auto offline = factory.CreateStatusObject(kLocalChannel, nullptr, 0, kStatusOffline, false, 0);
        ASSERT_NE(offline, nullptr);
        EXPECT_EQ(offline->GetButton1(), kButtonClose);
        EXPECT_EQ(offline->GetButton2(), c.button2) << "queue state " << c.queued;
        ASSERT_EQ(spooler.askedQueue.size(), 1u);
        EXPECT_EQ(spooler.askedQueue[0], L"ZV status test printer");
    }
}

TEST(CreateStatusObject, InkCountIsBroughtIntoRange) {
    // Ink out with the first ink at 0 and a not-available value in position 9: with any ink count
    // the first position takes part (status 2), and no count reaches past the nine positions.
    PrinterFields f;
    f.status = 0x00;
    f.error = 0x05;
    // Ten inks, one more than the nine positions, so the tenth must be dropped whatever the count.
    for (uint8_t i = 0; i < 10; ++i) {
        InkReport ink;
        ink.code = 0x01;
        ink.remain = i == 0 ? 0 : (i == 9 ? kInkRemainNa : 50);
        f.inks.push_back(ink);
    }
    const std::vector<uint8_t> reply = EncodeBinaryStatus(f);
    FakeSpooler spooler;
    // Counts below 1 and above 9 are clamped into 1..9 by the factory, as the first two checks
    // show. Every count still yields status 2 for this ink-out reply.
    for (int count : {-3, 0, 1, 4, 9, 10, 1000}) {
        const CStatusObjectFactory factory(L"p", L"", count, spooler);
        EXPECT_GE(factory.InkColorNum(), 1);
        EXPECT_LE(factory.InkColorNum(), 9);
        auto s = factory.CreateStatusObject(kLocalChannel, reply.data(), reply.size(), 0, false, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetStatusNo(), 2) << "ink count " << count;
        StatusBuff b;
        ASSERT_EQ(s->GetStatusBuff(&b), 1);
        // For every count, no bit at or above bit 36 of the ink state mask may be set.
        EXPECT_EQ(b.qwInkStateMask >> 36, 0u) << "ink count " << count;
    }
}

// Profile reading of the model's ink count. 0 and -5 become 1, 12 becomes 9, 6 stays 6, and a
// section without INKCOLORNUM gives 4.
TEST(InkColorNum, ReadFromTheProfileAndClamped) {
    wchar_t dir[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, dir);
    // Each run rewrites the keys it reads, and the file is deleted afterwards.
    const std::wstring profile = std::wstring(dir) + L"zev_status_inkcount_test.ini";
    ::WritePrivateProfileStringW(L"M0", L"INKCOLORNUM", L"0", profile.c_str());
    ::WritePrivateProfileStringW(L"MNEG", L"INKCOLORNUM", L"-5", profile.c_str());
    ::WritePrivateProfileStringW(L"MBIG", L"INKCOLORNUM", L"12", profile.c_str());
    ::WritePrivateProfileStringW(L"M6", L"INKCOLORNUM", L"6", profile.c_str());
    ::WritePrivateProfileStringW(L"MNONE", L"OTHER", L"1", profile.c_str());
    EXPECT_EQ(ReadInkColorNum(profile.c_str(), L"M0"), 1);
    EXPECT_EQ(ReadInkColorNum(profile.c_str(), L"MNEG"), 1);
    EXPECT_EQ(ReadInkColorNum(profile.c_str(), L"MBIG"), 9);
    EXPECT_EQ(ReadInkColorNum(profile.c_str(), L"M6"), 6);
    EXPECT_EQ(ReadInkColorNum(profile.c_str(), L"MNONE"), 4);
    ::DeleteFileW(profile.c_str());

    // The sample package's own profile gives 6 and 4 for its two sample models.
    const std::wstring sample = test::SamplePackageDir() + L"\\" + test::SampleFileNames().profile;
    EXPECT_EQ(ReadInkColorNum(sample.c_str(), test::SampleSixInk().modelId.c_str()), 6);
    EXPECT_EQ(ReadInkColorNum(sample.c_str(), test::SampleFourInk().modelId.c_str()), 4);
}

// Adds a real spooler printer. CheckPrinterOffline follows the work-offline attribute in both
// directions, so the value is read from the spooler on each call.
TEST(CheckPrinterOffline, FollowsTheSpoolersWorkOfflineAttribute) {
    const std::wstring name = L"ZV status offline test";
    ASSERT_TRUE(test::AddSamplePrinter(name, test::SampleFourInk()));

    const auto setOffline = [&](bool offline) { ASSERT_TRUE(test::SetPrinterWorkOffline(name, offline)); };

    setOffline(false);
    EXPECT_EQ(CStatusObjectFactory::CheckPrinterOffline(name.c_str()), 0);
    setOffline(true);
    EXPECT_EQ(CStatusObjectFactory::CheckPrinterOffline(name.c_str()), 1);
    setOffline(false);
    EXPECT_EQ(CStatusObjectFactory::CheckPrinterOffline(name.c_str()), 0);

    // The window's path: an offline printer is shown as status 72, and with no job queued in the
    // spooler the offline cancel button goes away.
    setOffline(true);
    // No double here, so the factory asks the real spooler. That spooler lists no job for the
    // fresh printer, so the offline cancel button is expected to be gone (0).
    const CStatusObjectFactory factory(name, L"", 4);
    // Forced number as the window derives it: 72 (kStatusOffline) when offline, otherwise 0 so the
    // reply decides.
    const int32_t forced = CStatusObjectFactory::CheckPrinterOffline(name.c_str()) != 0 ? kStatusOffline : 0;
    auto offline = factory.CreateStatusObject(kLocalChannel, nullptr, 0, forced, false, 0);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->GetStatusNo(), kStatusOffline);
    EXPECT_EQ(offline->GetButton1(), kButtonClose);
    EXPECT_EQ(offline->GetButton2(), 0);
    // Reset before the printer is deleted, so a failed delete does not leave an offline printer
    // behind.
    setOffline(false);

    // An unknown, empty or null printer name counts as online (0) instead of failing.
    EXPECT_EQ(CStatusObjectFactory::CheckPrinterOffline(L"ZV status no such printer"), 0);
    EXPECT_EQ(CStatusObjectFactory::CheckPrinterOffline(L""), 0);
    EXPECT_EQ(CStatusObjectFactory::CheckPrinterOffline(nullptr), 0);
    EXPECT_TRUE(test::DeleteSamplePrinter(name));
}

// The real spooler seam: an installed printer with no jobs gives queue state 0, and an unknown
// printer gives -1. QueryJob separates an unknown printer (-1) from an unknown job (0).
TEST(SpoolerJobs, RealSpoolerAnswers) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    SpoolerJobSeam& spooler = SystemSeam<SpoolerJobSeam>();
    // The spooler here never lists jobs, and knows none.
    EXPECT_EQ(QueuedJobState(spooler, installed.fourInk.printerName.c_str()), 0);
    EXPECT_EQ(QueuedJobState(spooler, L"ZV status no such printer"), -1);
    SpoolerJob job;
    EXPECT_EQ(spooler.QueryJob(L"ZV status no such printer", 1, &job), -1);
    EXPECT_EQ(spooler.QueryJob(installed.fourInk.printerName.c_str(), 4711, &job), 0);
    EXPECT_FALSE(spooler.ControlJob(installed.fourInk.printerName.c_str(), 4711, JOB_CONTROL_CANCEL));
    EXPECT_FALSE(spooler.ControlJob(L"ZV status no such printer", 1, JOB_CONTROL_CANCEL));
    // The overload without a seam also answers 0 when the job cannot be read.
    EXPECT_EQ(CStatusObjectFactory::IsEMFSpool(4711, installed.fourInk.printerName.c_str(), nullptr), 0);
}

// The job is EMF-spooled when its data type is "NT EMF 1.008" or "EMF". RAW, a lowercase "nt emf
// 1.008" and an unreadable job all give 0.
TEST(IsEMFSpool, DataTypeOfTheJob) {
    struct Case {
        const wchar_t* dataType;
        bool readable;
        int expected;
    };
    const Case cases[] = {
        {L"NT EMF 1.008", true, 1},
        {L"EMF", true, 1},
        {L"RAW", true, 0},
        {L"nt emf 1.008", true, 0},  // the test is case-sensitive
        {L"NT EMF 1.008", false, 0},
    };
    for (const Case& c : cases) {
        FakeSpooler spooler;
        spooler.dataType = c.dataType;
        spooler.jobReadable = c.readable;
        // With a printer name given, the job is asked for under that name, never under the port,
        // and exactly once.
        EXPECT_EQ(CStatusObjectFactory::IsEMFSpool(12, L"ZV printer", L"LPT1:", spooler), c.expected) << c.dataType;
        ASSERT_EQ(spooler.askedJob.size(), 1u);
        EXPECT_EQ(spooler.askedJob[0].first, L"ZV printer");
        EXPECT_EQ(spooler.askedJob[0].second, 12u);
    }
    FakeSpooler byPort;
    // A null printer name falls back to asking under the port name.
    EXPECT_EQ(CStatusObjectFactory::IsEMFSpool(3, nullptr, L"LPT1:", byPort), 1);
    ASSERT_EQ(byPort.askedJob.size(), 1u);
    EXPECT_EQ(byPort.askedJob[0].first, L"LPT1:");
    FakeSpooler none;
    // Neither name: 0 without any query to the spooler.
    EXPECT_EQ(CStatusObjectFactory::IsEMFSpool(3, nullptr, nullptr, none), 0);
    EXPECT_TRUE(none.askedJob.empty());
}

// The module's count string (here "3") bounds the enumeration. Each call returns 0, moves the
// index on to 1, 2, 3, fills the name from string 1001 + i and gives categories 12, 11, 9.
TEST(EnumNotifyItem, OffersTheItemsTheModuleCounts) {
    ScopedLibrary english = LoadSampleModule(test::SampleFileNames().resourceEnglish);
    ASSERT_TRUE(english);
    std::wstring count;
    ASSERT_TRUE(LoadResourceText(english.Get(), kNotifyItemCountString, count));
    ASSERT_EQ(count, L"3");

    int32_t index = 0;
    wchar_t name[kMaxText];
    uint32_t category = 0;
    const uint32_t expected[] = {12, 11, 9};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(EnumNotifyItem(english.Get(), &index, name, kMaxText, &category), 0);
        EXPECT_EQ(category, expected[i]);
        EXPECT_EQ(index, i + 1);
        std::wstring want;
        ASSERT_TRUE(LoadResourceText(english.Get(), 1001 + i, want));
        EXPECT_EQ(std::wstring(name), want);
    }
    // After the last item the call returns 1 and resets the index to 0, ready to start over.
    EXPECT_EQ(EnumNotifyItem(english.Get(), &index, name, kMaxText, &category), 1);
    EXPECT_EQ(index, 0);

    // A negative index is treated like the end: 1 and the index reset to 0.
    index = -2;
    EXPECT_EQ(EnumNotifyItem(english.Get(), &index, name, kMaxText, &category), 1);
    EXPECT_EQ(index, 0);

    // A module without the count string offers nothing.
    ScopedLibrary bitmaps = LoadSampleModule(test::SampleFileNames().bitmaps);
    ASSERT_TRUE(bitmaps);
    index = 0;
    // A module without the count string, a null module or a null index each give 1 at once.
    EXPECT_EQ(EnumNotifyItem(bitmaps.Get(), &index, name, kMaxText, &category), 1);
    EXPECT_EQ(EnumNotifyItem(nullptr, &index, name, kMaxText, &category), 1);
    EXPECT_EQ(EnumNotifyItem(english.Get(), nullptr, name, kMaxText, &category), 1);
}

// The media size template holds a '%' conversion. Loading the object's view texts must replace it
// with the reply's value, so no '%' survives.
TEST(StatusTexts, ViewsLoadAndFillTheirTemplates) {
    ScopedLibrary english = LoadSampleModule(test::SampleFileNames().resourceEnglish);
    ASSERT_TRUE(english);
    std::wstring templ;
    ASSERT_TRUE(LoadResourceText(english.Get(), kMediaSizeInches, templ));
    ASSERT_NE(templ.find(L'%'), std::wstring::npos);

    PrinterFields f;
    f.status = 0x04;
    // Media size bytes 0x0B, 0xB8. The filled text is only expected to contain an "8".
    f.mediaSize = {0x0B, 0xB8};
    f.mediaType = {1, 0x8B};
    f.paper = PaperReport{0, 1234};
    const std::vector<uint8_t> reply = EncodeBinaryStatus(f);
    FakeSpooler spooler;
    const CStatusObjectFactory factory(L"p", L"", 4, spooler);
    auto s = factory.CreateStatusObject(kLocalChannel, reply.data(), reply.size(), 0, false, 0);
    ASSERT_NE(s, nullptr);

    const std::wstring size = LoadStatusText(english.Get(), s->GetMediaSizeText());
    EXPECT_NE(size.find(L"8"), std::wstring::npos) << zev::ToUtf8(size);
    EXPECT_EQ(size.find(L'%'), std::wstring::npos);
    std::wstring plain;
    ASSERT_TRUE(LoadResourceText(english.Get(), 1940, plain));
    // This media type maps to the plain string 1940 with no value filled in.
    EXPECT_EQ(LoadStatusText(english.Get(), s->GetMediaTypeText()), plain);
    // Paper remaining of 1234 is shown as "12.34", with two decimals.
    EXPECT_NE(LoadStatusText(english.Get(), s->GetPaperRemainText()).find(L"12.34"), std::wstring::npos);

    // A value that looks like a conversion is copied, never interpreted.
    StatusText hostile;
    hostile.stringId = kMediaTypeCustom;
    hostile.hasValue = true;
    hostile.value = u"%s%n";
    EXPECT_NE(LoadStatusText(english.Get(), hostile).find(L"%s%n"), std::wstring::npos);

    // An empty text, a null module and a string id the module lacks (65000) all give an empty
    // string instead of an error.
    EXPECT_TRUE(LoadStatusText(english.Get(), StatusText{}).empty());
    EXPECT_TRUE(LoadStatusText(nullptr, s->GetMediaTypeText()).empty());
    StatusText missing;
    missing.stringId = 65000;
    EXPECT_TRUE(LoadStatusText(english.Get(), missing).empty());
}

// Every string id the tables name must be present in both the English and the German sample
// module, without '%'. Each template must hold exactly one '%', so filling it takes one value.
TEST(StatusTexts, SampleModulesCarryEveryTextTheTablesName) {
    std::vector<UINT> ids = {1001, 1002, 1003, 1004, 1005, kMediaIndicatorNone, kMediaIndicator3, kMediaIndicator2,
                             kMediaTypeNone, kMediaSizeUnknown, kPaperRemainUnknown};
    for (const StatusInfoRow& row : kStatusInfoTable) {
        // A 0 id means the row has no such text or button and is not looked up.
        for (int32_t id : {row.nText1, row.nText2, row.nButton1, row.nButton2}) {
            if (id != 0) ids.push_back(static_cast<UINT>(id));
        }
    }
    for (const MediaTypeRow& row : kMediaTypeTable) ids.push_back(row.dwNameId);
    for (const InkTableRow& row : kNineInkTable) {
        // Rows with a negative position have no ink name to check.
        if (row.nPosition >= 0) ids.push_back(row.dwInkNameId);
    }
    for (const ColourKeyRow& row : kColourKeyTable) ids.push_back(row.dwNameId);
    const UINT templates[] = {kMediaTypeCustom, kMediaSizeInches, kPaperRemainLengthText, kPaperRemainSheetsText};

    // SCOPED_TRACE tags failures with the module file name, since the same ids are checked twice.
    for (const std::wstring& file : {test::SampleFileNames().resourceEnglish, test::SampleFileNames().resourceGerman}) {
        SCOPED_TRACE(zev::ToUtf8(file));
        ScopedLibrary module = LoadSampleModule(file);
        ASSERT_TRUE(module);
        std::wstring text;
        for (UINT id : ids) {
            EXPECT_TRUE(LoadResourceText(module.Get(), id, text)) << "string " << id;
            EXPECT_EQ(text.find(L'%'), std::wstring::npos) << "string " << id;
        }
        // Each template takes its value in exactly one conversion.
        for (UINT id : templates) {
            ASSERT_TRUE(LoadResourceText(module.Get(), id, text)) << "string " << id;
            const size_t first = text.find(L'%');
            EXPECT_NE(first, std::wstring::npos) << "string " << id;
            EXPECT_EQ(text.find(L'%', first + 1), std::wstring::npos) << "string " << id;
        }
    }
}

}  // namespace
