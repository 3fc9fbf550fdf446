// The process's resource and picture modules: the sample package's English resource module and
// bitmap module, loaded as data.
#include "foundation/resource_modules.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

constexpr UINT kCloseString = 1600;  // "Close"
constexpr UINT kPrinterPicture = 500;  // a picture of the bitmap module only

std::wstring Package(const std::wstring& name) { return test::SamplePackageDir() + L"\\" + name; }

// Checks only that a bitmap resource with this id exists in the module, without loading it.
bool HasPicture(HMODULE module, UINT id) {
    return ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2) /* RT_BITMAP */) != nullptr;
}

TEST(ResourceModules, TextsAndPicturesComeFromTheirModules) {
    const test::SampleFiles& files = test::SampleFileNames();
    CResourceModules holder;
    // A new holder has no snapshot until Load succeeds.
    EXPECT_EQ(holder.Current(), nullptr);
    ASSERT_TRUE(holder.Load(Package(files.resourceEnglish).c_str(), Package(files.bitmaps).c_str()));
    const CResourceModules::Snapshot modules = holder.Current();
    ASSERT_NE(modules, nullptr);
    std::wstring text;
    EXPECT_TRUE(modules->LoadText(kCloseString, text));
    EXPECT_EQ(text, L"Close");
    // An id with no string in the module gives false instead of an empty text.
    EXPECT_FALSE(modules->LoadText(65000, text));
    EXPECT_TRUE(modules->HasOwnPictures());
    EXPECT_TRUE(HasPicture(modules->Pictures(), kPrinterPicture));
    ScopedGdiObject picture(::LoadBitmapW(modules->Pictures(), MAKEINTRESOURCEW(kPrinterPicture)));
    EXPECT_TRUE(picture.Valid());

    // The same paths keep what is loaded.
    ASSERT_TRUE(holder.Load(Package(files.resourceEnglish).c_str(), Package(files.bitmaps).c_str()));
    // Loading the same paths again keeps the very same snapshot; the pointer compares equal.
    EXPECT_EQ(holder.Current(), modules);
}

TEST(ResourceModules, WithoutAPictureModuleTheResourceModuleServesPictures) {
    const test::SampleFiles& files = test::SampleFileNames();
    CResourceModules holder;
    // A null, empty or nonexistent picture path still lets Load succeed, and the resource module
    // then serves pictures as well.
    for (const wchar_t* bitmaps : {static_cast<const wchar_t*>(nullptr), L"", L"C:\\zev no such folder\\ZVBMP.DLL"}) {
        ASSERT_TRUE(holder.Load(Package(files.resourceEnglish).c_str(), bitmaps));
        const CResourceModules::Snapshot modules = holder.Current();
        EXPECT_FALSE(modules->HasOwnPictures());
        EXPECT_EQ(modules->Pictures(), modules->Texts());
    }
}

TEST(ResourceModules, ASnapshotKeepsItsModulesAfterASwitchOrRelease) {
    const test::SampleFiles& files = test::SampleFileNames();
    CResourceModules holder;
    ASSERT_TRUE(holder.Load(Package(files.resourceEnglish).c_str(), nullptr));
    // The snapshot held here must keep the English module usable after the switch to German and
    // the Release below.
    const CResourceModules::Snapshot english = holder.Current();
    ASSERT_TRUE(holder.Load(Package(files.resourceGerman).c_str(), nullptr));
    EXPECT_NE(holder.Current(), english);
    holder.Release();
    EXPECT_EQ(holder.Current(), nullptr);
    std::wstring text;
    // Text still loads from the kept snapshot although the holder has released it.
    EXPECT_TRUE(english->LoadText(kCloseString, text));
    EXPECT_EQ(text, L"Close");
}

TEST(ResourceModules, AModuleThatCannotBeLoadedLeavesNoneCurrent) {
    const test::SampleFiles& files = test::SampleFileNames();
    CResourceModules holder;
    ASSERT_TRUE(holder.Load(Package(files.resourceEnglish).c_str(), nullptr));
    // A bare name would be looked up through the search path: refused like a missing file.
    for (const wchar_t* path : {L"", L"ZVRESENU.DLL", L"C:\\zev no such folder\\ZVRESENU.DLL"}) {
        SCOPED_TRACE(testing::Message() << "'" << path << "'");
        // A failed load also drops the snapshot that was current before it.
        EXPECT_FALSE(holder.Load(path, nullptr));
        EXPECT_EQ(holder.Current(), nullptr);
    }
}

}  // namespace
}  // namespace zev
