// The binaries of the sample package: resource modules, bitmap module, the driver's own files,
// their version resources, and the copies of the build's programs in the package folder.
#include "foundation/scoped_handle.h"
#include "sample_package.h"
#include "spooler_view.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "zevres_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace zev::test {
namespace {

// Converts wide names to UTF-8 so that gtest failure messages, which stream narrow text, can show
// which file or string failed.
std::string N(const std::wstring& text) {
    return zev::ToUtf8(text);
}

// LOAD_LIBRARY_AS_DATAFILE maps the module only so its resources can be read, and none of its code
// runs. Each test checks the returned ScopedLibrary for truth before using it.
ScopedLibrary LoadAsData(const std::wstring& path) {
    return ScopedLibrary(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// Every non-empty string of a module's string tables, by ID.
std::map<UINT, std::wstring> StringsOf(HMODULE module) {
    // String resources are grouped in numbered blocks of 16 strings each. The callback collects
    // each block's integer ID through the param pointer and skips any block with a text name.
    std::vector<UINT> blocks;
    EnumResourceNamesW(
        module, RT_STRING,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<UINT>*>(param)->push_back(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&blocks));
    std::map<UINT, std::wstring> strings;
    for (UINT block : blocks) {
        HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(block), RT_STRING);
        HGLOBAL data = info ? LoadResource(module, info) : nullptr;
        const auto* p = data ? static_cast<const WCHAR*>(LockResource(data)) : nullptr;
        if (!p) continue;
        const WCHAR* end = p + SizeofResource(module, info) / sizeof(WCHAR);
        // A block is a run of counted strings: one WCHAR length followed by that many characters,
        // with no terminator. Block n holds IDs (n-1)*16 to (n-1)*16+15. For example, block 63 at
        // slot 8 gives (63-1)*16+8 = 1000.
        for (UINT i = 0; i < 16 && p < end; ++i) {
            const UINT length = *p++;
            // A length of 0 marks an unused ID, so it is left out. An entry that would run past
            // the end of the resource is also dropped, but p still advances, so the loop test then
            // ends the block.
            if (length > 0 && p + length <= end) strings[(block - 1) * 16 + i] = std::wstring(p, length);
            p += length;
        }
    }
    return strings;
}

// Both language modules must define exactly the same set of string IDs. The check runs in both
// directions, so an ID missing on either side is reported by number.
TEST(SampleModules, ResourceModulesHoldTheSameStringIds) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    ScopedLibrary english = LoadAsData(installed.driverDir + L"\\" + SampleFileNames().resourceEnglish);
    ScopedLibrary german = LoadAsData(installed.driverDir + L"\\" + SampleFileNames().resourceGerman);
    ASSERT_TRUE(english);
    ASSERT_TRUE(german);
    const std::map<UINT, std::wstring> en = StringsOf(english.Get());
    const std::map<UINT, std::wstring> de = StringsOf(german.Get());
    ASSERT_FALSE(en.empty());
    for (const auto& [id, text] : en) EXPECT_TRUE(de.count(id)) << "German lacks string " << id;
    for (const auto& [id, text] : de) EXPECT_TRUE(en.count(id)) << "English lacks string " << id;

    // The shared IDs that the code relies on; the German texts are translations, not copies.
    const UINT shared[] = {IDS_NO_MEMORY, IDS_LOCAL_TIMER_DEFAULT, IDS_CLOSE, IDS_STOP, IDS_DISCHARGE_PAPER,
                           IDS_INK_CANCEL, IDS_INK_RETURN, IDS_INK_STOPRESET, IDS_INK_OFFLINE_CANCEL, IDS_PRINT,
                           IDS_MENU_NOZZLE_CHECK, IDS_MENU_HEAD_CLEANING, IDS_MENU_DRIVER_UPDATE, IDS_MENU_ORDER_INK};
    for (UINT id : shared) {
        ASSERT_TRUE(en.count(id)) << id;
        // IDS_LOCAL_TIMER_DEFAULT is the number "10" in both languages, so it is the one shared ID
        // whose texts may match. Every other shared text must differ, which catches an English
        // string copied in untranslated.
        if (id != IDS_LOCAL_TIMER_DEFAULT) {
            EXPECT_NE(en.at(id), de.at(id)) << id;
        }
    }
    EXPECT_EQ(en.at(IDS_NO_MEMORY), L"Insufficient memory.");
    EXPECT_EQ(en.at(IDS_LOCAL_TIMER_DEFAULT), L"10");
    EXPECT_EQ(de.at(IDS_CLOSE), L"Schlie\u00DFen");  // the script's UTF-8 arrives intact
}

TEST(SampleModules, BitmapModuleHoldsSmallPalettePictures) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    ScopedLibrary bitmaps = LoadAsData(installed.driverDir + L"\\" + SampleFileNames().bitmaps);
    ASSERT_TRUE(bitmaps);
    // Each entry bitmap must be 32 by 32 pixels at 8 bits per pixel. An RT_BITMAP resource begins
    // directly with its BITMAPINFOHEADER, so the size check before the cast keeps the header reads
    // inside the resource.
    for (UINT id : {IDB_ENTRY_PRINTER, IDB_ENTRY_PRINTER_READY}) {
        HRSRC info = FindResourceW(bitmaps.Get(), MAKEINTRESOURCEW(id), RT_BITMAP);
        ASSERT_NE(info, nullptr) << id;
        ASSERT_GE(SizeofResource(bitmaps.Get(), info), sizeof(BITMAPINFOHEADER));
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(bitmaps.Get(), info)));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biWidth, 32);
        EXPECT_EQ(header->biHeight, 32);
        EXPECT_EQ(header->biBitCount, 8);
    }
}

TEST(SampleModules, ConfigurationFileAnswersTheSpooler) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // Unlike the resource modules, the configuration file is loaded normally, because its exports
    // are called below.
    ScopedLibrary config(LoadLibraryW((installed.driverDir + L"\\" + sample::kConfigFile).c_str()));
    ASSERT_TRUE(config);
    // Every one of these entry points must be exported under exactly this name, and each missing
    // one is reported on its own.
    for (const char* name : {"DrvPrinterEvent", "DrvDriverEvent", "DrvUpgradePrinter", "DrvDocumentPropertySheets",
                             "DrvDevicePropertySheets", "DevQueryPrintEx", "DrvConvertDevMode", "DrvDeviceCapabilities",
                             "DrvDocumentEvent"}) {
        EXPECT_NE(GetProcAddress(config.Get(), name), nullptr) << name;
    }
    using PrinterEvent = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
    using DeviceCapabilities = DWORD(WINAPI*)(HANDLE, PWSTR, WORD, void*, DEVMODEW*);
    using PropertySheets = LONG(WINAPI*)(void*, LPARAM);
    auto printerEvent = reinterpret_cast<PrinterEvent>(GetProcAddress(config.Get(), "DrvPrinterEvent"));
    auto capabilities = reinterpret_cast<DeviceCapabilities>(GetProcAddress(config.Get(), "DrvDeviceCapabilities"));
    auto sheets = reinterpret_cast<PropertySheets>(GetProcAddress(config.Get(), "DrvDocumentPropertySheets"));
    ASSERT_TRUE(printerEvent && capabilities && sheets);
    std::wstring printer = installed.fourInk.printerName;
    // The printer event must succeed for the installed four-ink sample printer. The capabilities
    // query without a printer handle must return GDI_ERROR, and the property sheet call with null
    // arguments must return a negative value.
    EXPECT_TRUE(printerEvent(printer.data(), 3 /* initialise */, 0, 0));
    EXPECT_EQ(capabilities(nullptr, printer.data(), DC_PAPERS, nullptr, nullptr), GDI_ERROR);
    EXPECT_LT(sheets(nullptr, 0), 0);

    ScopedLibrary driver(LoadLibraryW((installed.driverDir + L"\\" + sample::kDriverFile).c_str()));
    ASSERT_TRUE(driver);
    using EnableDriver = BOOL(WINAPI*)(ULONG, ULONG, void*);
    auto enable = reinterpret_cast<EnableDriver>(GetProcAddress(driver.Get(), "DrvEnableDriver"));
    ASSERT_NE(enable, nullptr);
    // The driver file must export DrvEnableDriver, and this call with a null output structure must
    // return FALSE.
    EXPECT_FALSE(enable(0x20000, 0, nullptr));
}

// This test needs only the package folder, not installed printers. Every listed binary must carry
// a version block whose CompanyName, in the 040904b0 string table, has the expected value.
TEST(SampleModules, PackageBinariesCarryVersionResources) {
    const std::wstring dir = SamplePackageDir();
    for (const wchar_t* name : {sample::kDriverFile, sample::kConfigFile, sample::kResourceEnglish,
                                sample::kResourceGerman, sample::kBitmapModule}) {
        const std::wstring path = dir + L"\\" + name;
        DWORD ignored = 0;
        // A size of 0 means the file has no version resource or could not be read, and the ASSERT
        // stops the test at the first such file.
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u) << N(name);
        std::vector<BYTE> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data())) << N(name);
        wchar_t* company = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\CompanyName",
                                   reinterpret_cast<void**>(&company), &length))
            << N(name);
        // VerQueryValueW sets company to point inside block, so block must stay alive until this
        // comparison is done.
        EXPECT_EQ(std::wstring(company), L"ORVIK") << N(name);
    }
}

// The build's own programs and stand-ins are copied into the package under their package names.
TEST(SampleModules, BuiltComponentsAreCopiedIntoThePackage) {
    const std::wstring packageDir = SamplePackageDir();
    // The build's own outputs live in the parent folder of the package folder.
    const std::wstring binDir = FolderOf(packageDir);
    const std::pair<const wchar_t*, const wchar_t*> components[] = {
        {L"zevcore.dll", L"zevcore.dll"},
        {L"zevtray.exe", L"zevtray.exe"},
        {L"bdapi.dll", sample::kBdApiLibrary},
    };
    for (const auto& [built, packaged] : components) {
        if (!FileExists(binDir + L"\\" + built)) continue;  // not part of this build yet
        // The whole contents of the two files are compared, so a stale copy in the package fails
        // and names the packaged file.
        EXPECT_EQ(ReadAll(packageDir + L"\\" + packaged), ReadAll(binDir + L"\\" + built)) << N(packaged);
    }
}

}  // namespace
}  // namespace zev::test
