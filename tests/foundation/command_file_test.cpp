// Command files on disk: their name, place, bytes and attribute; which files may be deleted; and
// "/FU" files read from disk.
#include "foundation/command_file.h"
#include "foundation/text_util.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "support/test_files.h"

namespace zev {
namespace {

using test::FileExists;
using test::ReadAll;

// A command file written for a test, deleted again at the end.
struct WrittenFile {
    // Filled by WriteCommandFile; it stays empty when the write fails, so the destructor deletes
    // nothing.
    std::wstring path;
    // A failed write is reported as a test failure, not thrown, so the object is still built with
    // an empty path.
    explicit WrittenFile(std::u16string_view text) { EXPECT_TRUE(WriteCommandFile(text, path)); }
    ~WrittenFile() {
        if (!path.empty()) ::DeleteFileW(path.c_str());
    }
    // Everything after the last backslash; with no backslash, rfind gives npos and npos + 1 wraps
    // to 0, so the whole path is returned.
    std::wstring Name() const { return path.substr(path.rfind(L'\\') + 1); }
};

TEST(CommandFile, WrittenAsZvTempFileWithTheTextAndOneNul) {
    const std::u16string text = u"/TD\n/P13 \"ORVIK ZV-4100\"";
    WrittenFile file(text);
    ASSERT_FALSE(file.path.empty());
    EXPECT_EQ(file.path.substr(0, file.path.rfind(L'\\')), TempFolder());
    EXPECT_EQ(file.Name().substr(0, 3), L"ZV_");
    EXPECT_EQ(file.Name().substr(file.Name().size() - 4), L".tmp");
    EXPECT_EQ(ReadAll(file.path), EncodeParamFile(text));
    // Two bytes per UTF-16 unit plus two for the NUL: the 24-unit text above gives 50 bytes.
    EXPECT_EQ(ReadAll(file.path).size(), text.size() * 2 + 2);
    EXPECT_EQ(ReadCommandFile(file.path), text);

    // The same text written twice must give a second, distinct file.
    WrittenFile second(text);
    EXPECT_NE(second.path, file.path);  // unique names
}

TEST(CommandFile, OnlyZvTempFilesInTheTemporaryFolderCount) {
    WrittenFile own(u"/R\n");
    test::ScratchFolder scratch(L"zev_cmdfile_");
    ASSERT_TRUE(scratch.Created());
    // The scratch folder's own name, so the ".." cases can step into it under the temporary folder
    // and back out.
    const std::wstring scratchName = scratch.Path().substr(scratch.Path().rfind(L'\\') + 1);
    const std::wstring temp = TempFolder();
    struct Case {
        std::wstring path;
        bool own;
    };
    // Own files: the written path, the same name in another letter case, and a ".." that resolves
    // back into the temporary folder. Not own: another folder, a second ".." that leaves the
    // temporary folder, a wrong prefix or extension, "ZV_.tmp" with nothing after the prefix, a
    // relative name and an empty path.
    const Case cases[] = {
        {own.path, true},
        {temp + L"\\zv_" + own.Name().substr(3), true},                      // name case ignored
        {temp + L"\\" + scratchName + L"\\..\\" + own.Name(), true},          // ".." resolved
        {scratch.File(own.Name()), false},                                    // another folder
        {temp + L"\\" + scratchName + L"\\..\\..\\" + own.Name(), false},
        {temp + L"\\other.tmp", false},
        {temp + L"\\ZV_1.txt", false},
        {temp + L"\\ZV_.tmp", false},
        {own.Name(), false},  // relative: the current folder is not the temporary folder
        {L"", false},
    };
    for (const Case& c : cases) {
        // The wide path is narrowed char by char only for the failure message.
        EXPECT_EQ(IsOwnCommandFile(c.path), c.own) << std::string(c.path.begin(), c.path.end());
    }

    // A file with an own name but in the scratch folder: deletion must refuse it and leave it in
    // place.
    ASSERT_TRUE(test::WriteRaw(scratch.File(own.Name()), "x"));
    EXPECT_FALSE(DeleteOwnCommandFile(scratch.File(own.Name())));
    EXPECT_TRUE(FileExists(scratch.File(own.Name())));
    EXPECT_TRUE(DeleteOwnCommandFile(own.path));
    EXPECT_FALSE(FileExists(own.path));
}

TEST(CommandFile, FuFilesAreReadFromDiskThenFromTheTemporaryFolder) {
    WrittenFile inner(u"/M6 \"ZV4100\"\n/D \"drv\"");
    // The outer file names the inner one by its bare name: found in the temporary folder.
    WrittenFile outer(u"/P13 \"ORVIK ZV-4100\"\n/FU \"" + U16Text(inner.Name()) + u"\"\n");
    ParamValues values;
    const ParamReadResult r =
        ReadCommandText(u"\"C:\\x.exe\" /FU \"" + U16Text(outer.path) + u"\" /EF \"HKCU\"", values);
    EXPECT_EQ(r.status, ParamReadStatus::Ok);
    EXPECT_EQ(r.filesRead.size(), 2u);
    EXPECT_EQ(values.Value(ParamSwitch::P), u"ORVIK ZV-4100");
    EXPECT_EQ(values.Value(ParamSwitch::M), u"ZV4100");
    EXPECT_EQ(values.Value(ParamSwitch::EF), u"HKCU");
    EXPECT_TRUE(FileExists(outer.path));  // reading deletes nothing
}

TEST(CommandFile, AFileNamingItselfUnderAnotherSpellingIsRefused) {
    // Written empty only to get a name, then rewritten with text that names itself by its bare
    // name, so the loop is caught although it is spelt differently from the full path given.
    WrittenFile file(u"");
    const std::u16string selfByName = u"/P \"x\"\n/FU \"" + U16Text(file.Name()) + u"\"";
    ASSERT_TRUE(test::WriteRaw(file.path, EncodeParamFile(selfByName)));
    ParamValues values;
    EXPECT_EQ(ReadCommandText(u"/FU \"" + U16Text(file.path) + u"\"", values).status, ParamReadStatus::FileLoop);

    ParamValues missing;
    // The missing file gives FileUnreadable, yet the /R switch after it is still recorded.
    const ParamReadResult r = ReadCommandText(u"/FU \"ZV_nothere.tmp\" /R", missing);
    EXPECT_EQ(r.status, ParamReadStatus::FileUnreadable);
    EXPECT_TRUE(missing.Has(ParamSwitch::R));
}

}  // namespace
}  // namespace zev
