// Ink texts of a printer: the driver's data file found through the spooler, the "InkInfo" texts,
// names from the sample resource module.
#include "status/prn_ink_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "status/ink_tables.h"
#include "support/sample_printers.h"

namespace {

using namespace zev;

// Lowers each character so paths compare equal whatever case the spooler returns them in.
std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(::towlower(c));
    return text;
}

// A data file with an "InkInfo" section, removed at the end of the test.
class InkDataFile {
public:
    // Deletes the file first so keys from an earlier run cannot be read.
    InkDataFile() {
        wchar_t dir[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, dir);
        m_path = std::wstring(dir) + L"zev_status_inkinfo_test.ini";
        ::DeleteFileW(m_path.c_str());
        Set(L"PK", L"Photo/Black");
        Set(L"CY", L"Cyan");
        Set(L"LLK", L"Light Light Black");
        // 127 characters, which the read at index 0 returns whole.
        Set(L"BK", std::wstring(127, L'b').c_str());
        Set(L"OR", (std::wstring(120, L'o') + L"/o/o/o/o").c_str());  // 128 characters of text
        // An empty value, which GetVifInkInfo answers with 0.
        Set(L"MA", L"");
    }
    // Removing the file in the destructor keeps it from outlasting the test, even when an
    // assertion ends the test early.
    ~InkDataFile() { ::DeleteFileW(m_path.c_str()); }
    void Set(const wchar_t* key, const wchar_t* value) {
        ::WritePrivateProfileStringW(L"InkInfo", key, value, m_path.c_str());
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

TEST(PrnInkInfo, FindsTheDriversDataFileThroughTheSpooler) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // No resource module is needed to find a data file.
    CPrnInkInfo info(nullptr);
    const std::wstring four = LowerCase(info.DataFile(installed.fourInk.printerName.c_str()));
    // The returned path must contain the driver's data file name after a backslash, with case
    // ignored.
    EXPECT_NE(four.find(LowerCase(L"\\" + installed.fourInk.dataFile)), std::wstring::npos) << zev::ToUtf8(four);
    // Another printer: its own data file, not the one kept for the first.
    const std::wstring six = LowerCase(info.DataFile(installed.sixInk.printerName.c_str()));
    EXPECT_NE(six.find(LowerCase(L"\\" + installed.sixInk.dataFile)), std::wstring::npos) << zev::ToUtf8(six);

    CPrnInkInfo missing(nullptr);
    // An unknown printer gives an empty path, a result of 0 and an empty output string.
    EXPECT_TRUE(missing.DataFile(L"ZV status no such printer").empty());
    wchar_t out[kInkInfoTextChars];
    EXPECT_EQ(missing.GetVifInkInfo(L"ZV status no such printer", 8, out), 0);
    EXPECT_EQ(out[0], L'\0');
}

TEST(PrnInkInfo, ReadsTheSampleDataFiles) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const wchar_t* four = installed.fourInk.printerName.c_str();
    const wchar_t* six = installed.sixInk.printerName.c_str();
    CPrnInkInfo info(nullptr);
    wchar_t out[kInkInfoTextChars];

    // Colour index 8 reads key "PK"; the sample texts start with the model name.
    ASSERT_EQ(info.GetVifInkInfo(four, 8, out), 1);  // "PK"
    EXPECT_STREQ(out, L"ZV41 Photo/Black");
    // The vertical form puts CR LF where the text has "/".
    ASSERT_EQ(info.GetVifInkInfoVertical(four, 8, out), 1);
    EXPECT_STREQ(out, L"ZV41 Photo\r\nBlack");
    EXPECT_EQ(info.GetVifInkInfo(four, 5, out), 0);  // the four-ink model has no "LC"
    // Looks up the name by ink code 0x03, which the four-ink file names cyan.
    EXPECT_EQ(info.GetInkNameByCode(four, 0x03, 5), L"ZV41 Cyan");

    // The six-ink printer has its own data file with the light inks.
    ASSERT_EQ(info.GetVifInkInfo(six, 5, out), 1);  // "LC"
    EXPECT_STREQ(out, L"ZV62 Light/Cyan");
    EXPECT_EQ(info.GetInkNameByCode(six, 0x07, 0), L"ZV62 Light/Magenta");
    EXPECT_EQ(info.GetInkNameByCode(six, 0x01, 7), L"ZV62 Photo/Black");
}

TEST(PrnInkInfo, ReadsTheInkInfoSection) {
    InkDataFile file;
    // The data file path is given directly, so the printer name "any" need not exist.
    CPrnInkInfo info(nullptr, file.Path().c_str());
    wchar_t out[kInkInfoTextChars];

    ASSERT_EQ(info.GetVifInkInfo(L"any", 8, out), 1);  // colour index 8 is "PK"
    EXPECT_STREQ(out, L"Photo/Black");
    ASSERT_EQ(info.GetVifInkInfo(L"any", 0, out), 1);
    // The 127-character value comes back in full.
    EXPECT_EQ(std::wstring(out).size(), 127u);
    EXPECT_EQ(info.GetVifInkInfo(L"any", 3, out), 0);   // "MA" is empty
    EXPECT_EQ(info.GetVifInkInfo(L"any", 4, out), 0);   // "YE" is absent
    // Indexes outside the table, 16 and -1, give 0.
    EXPECT_EQ(info.GetVifInkInfo(L"any", 16, out), 0);  // no such colour index
    EXPECT_EQ(info.GetVifInkInfo(L"any", -1, out), 0);

    ASSERT_EQ(info.GetVifInkInfoVertical(L"any", 8, out), 1);
    EXPECT_STREQ(out, L"Photo\r\nBlack");
    // A text without "/" reads the same in both forms.
    ASSERT_EQ(info.GetVifInkInfoVertical(L"any", 2, out), 1);
    EXPECT_STREQ(out, L"Cyan");
    EXPECT_EQ(info.GetVifInkInfoVertical(L"any", 3, out), 0);
    // The file keeps 127 characters; four "/" grow it past the buffer.
    EXPECT_EQ(info.GetVifInkInfoVertical(L"any", 15, out), 0);
    EXPECT_EQ(out[0], L'\0');

    EXPECT_EQ(info.GetInkNameByCode(L"any", 0x01, 7), L"Photo/Black");
    // The same code 0x01 gives a name with 7 as the third argument and an empty text with 0.
    EXPECT_EQ(info.GetInkNameByCode(L"any", 0x01, 0), L"");
    EXPECT_EQ(info.GetInkNameByCode(L"any", 0x0F, 1), L"Light Light Black");
    EXPECT_EQ(info.GetInkNameByCode(L"any", 0x02, 0), L"");
}

TEST(PrnInkInfo, NamesFromTheResourceModule) {
    const std::wstring path = test::SamplePackageDir() + L"\\" + test::SampleFileNames().resourceEnglish;
    // Loaded as a data file so that only its resources are read.
    ScopedLibrary english(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(english);
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const wchar_t* printer = installed.fourInk.printerName.c_str();
    CPrnInkInfo info(english.Get());

    wchar_t name[kCartridgeNameChars];
    // String 4157 exists in the English module; 65000 does not and gives 0.
    ASSERT_EQ(info.GetCardridgeTypeName(4157, name), 1);
    const std::wstring photoBlack = name;
    EXPECT_FALSE(photoBlack.empty());
    EXPECT_EQ(info.GetCardridgeTypeName(65000, name), 0);

    const wchar_t* text = info.GetCardridgeTypeNum(printer, 4157, 2);
    ASSERT_NE(text, nullptr);
    // The result joins the cartridge name directly to the ink text of colour index 2, with nothing
    // between.
    EXPECT_EQ(std::wstring(text), photoBlack + L"ZV41 Cyan");
    EXPECT_EQ(info.GetCardridgeTypeNum(printer, 65000, 2), nullptr);
    // Colour index 16 is out of range and gives null, like a missing string.
    EXPECT_EQ(info.GetCardridgeTypeNum(printer, 4157, 16), nullptr);

    std::wstring black, cyan;
    ASSERT_TRUE(info.GetCardridgeTypeName(34100, name));
    black = name;
    ASSERT_TRUE(info.GetCardridgeTypeName(34101, name));
    cyan = name;
    // Each set bit adds the name of its string, 34100 for bit 0 and 34101 for bit 1, joined by
    // "/"; no bits give an empty text.
    EXPECT_EQ(info.GetColourNames(0x1 | 0x2), black + L"/" + cyan);
    EXPECT_EQ(info.GetColourNames(0x2), cyan);
    EXPECT_EQ(info.GetColourNames(0), L"");

    InkDataFile file;
    CPrnInkInfo noModule(nullptr, file.Path().c_str());
    // Without a module no cartridge name can be loaded.
    EXPECT_EQ(noModule.GetCardridgeTypeName(4157, name), 0);
}

}  // namespace
