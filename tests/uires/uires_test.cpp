// uires64.dll as a host loads it: its classes, its templates and its resources, and uires32.dll
// read as a data file, resource for resource the same but the version.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "controls/track_bar.h"
#include "zevcontrols.h"
#include "foundation/scoped_handle.h"
#include "support/test_files.h"
#include "support/window_test.h"

namespace {

using namespace zev;
using test::TestBinDir;

// Language ID 1041 (0x0411) is Japanese with the default sublanguage. Inventory::Bytes and the
// language test look for every resource under this language only.
constexpr WORD kJapanese = 1041;
// Each load of the module is checked for both of these window classes: the ink meter class and the
// module's own track bar class.
constexpr const wchar_t* kClasses[] = {ZEV_INKMETER_CLASS, kTrackBarClassName};

std::wstring Uires64Path() { return TestBinDir() + L"\\uires64.dll"; }
// The narrow build-directory macro is joined to an empty wide literal, which makes the whole path
// a wide string. Forward slashes then become backslashes, so the path takes the same form as
// Uires64Path.
std::wstring Uires32Path() {
    std::wstring path = L"" ZEV_WIN32_BIN_DIR "/uires32.dll";
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// Passing the module handle lets GetClassInfoExW find classes local to that module, not only
// global ones. The tests rely on this to see a class disappear when its module unloads.
bool ClassRegistered(HMODULE module, const wchar_t* name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    return ::GetClassInfoExW(module, name, &wc) != FALSE;
}

// Every resource of a module by type, name and language, with its bytes.
using ResourceKey = std::tuple<WORD, WORD, WORD>;
// Keys are (type, name, language) as integer IDs. A string-named type or name is never stored; it
// only clears onlyNumbers.
struct Inventory {
    std::map<ResourceKey, std::string> resources;
    bool onlyNumbers = true;

    // Collects the names under every language, so a name stored only in some other language still
    // counts.
    std::set<WORD> Names(WORD type) const {
        std::set<WORD> names;
        for (const auto& [key, bytes] : resources) {
            if (std::get<0>(key) == type) names.insert(std::get<1>(key));
        }
        return names;
    }
    // Looks up the Japanese copy only. A missing entry returns a reference to one shared empty
    // string, so callers test size() rather than presence.
    const std::string& Bytes(WORD type, WORD name) const {
        static const std::string none;
        auto it = resources.find({type, name, kJapanese});
        return it == resources.end() ? none : it->second;
    }
};

// Innermost callback of the three-level enumeration. A resource that cannot be found, loaded or
// locked is still recorded, with empty bytes, which the language test then reports.
BOOL CALLBACK OnLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
    auto* inventory = reinterpret_cast<Inventory*>(param);
    HRSRC found = ::FindResourceExW(module, type, name, language);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
    const std::string bytes = data ? std::string(data, ::SizeofResource(module, found)) : std::string();
    // The casts keep only the low 16 bits. OnType and OnName pass integer IDs only, so no string
    // pointer reaches this line.
    inventory->resources[{static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type)),
                          static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), language}] = bytes;
    return TRUE;
}
// A string-named resource is skipped but marks the module as not purely numbered. Returning TRUE
// keeps the enumeration going either way.
BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    auto* inventory = reinterpret_cast<Inventory*>(param);
    if (!IS_INTRESOURCE(name)) {
        inventory->onlyNumbers = false;
        return TRUE;
    }
    ::EnumResourceLanguagesW(module, type, name, &OnLanguage, param);
    return TRUE;
}
BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
    auto* inventory = reinterpret_cast<Inventory*>(param);
    if (!IS_INTRESOURCE(type)) {
        inventory->onlyNumbers = false;
        return TRUE;
    }
    ::EnumResourceNamesW(module, type, &OnName, param);
    return TRUE;
}
// EnumResourceTypesW drives OnType, then OnName, then OnLanguage, each passing the same Inventory
// pointer through param. The result is complete once the call returns.
Inventory InventoryOf(HMODULE module) {
    Inventory inventory;
    ::EnumResourceTypesW(module, &OnType, reinterpret_cast<LONG_PTR>(&inventory));
    return inventory;
}

// The string table's IDs: block n holds the strings 16 (n - 1) .. 16 n - 1, each a length and
// that many UTF-16 units.
std::map<int, std::wstring> StringsOf(const Inventory& inventory) {
    std::map<int, std::wstring> strings;
    for (WORD block : inventory.Names(6 /* RT_STRING */)) {
        const std::string& bytes = inventory.Bytes(6, block);
        size_t at = 0;
        // Walks the 16 length-prefixed slots of one block. It stops early if the data runs out
        // before the next 2-byte length.
        for (int k = 0; k < 16 && at + 2 <= bytes.size(); ++k) {
            uint16_t length;
            std::memcpy(&length, bytes.data() + at, 2);
            at += 2;
            // A zero length marks an unused slot, so empty strings get no map entry.
            if (length == 0 || at + 2u * length > bytes.size()) continue;
            std::wstring text(length, L'\0');
            std::memcpy(text.data(), bytes.data() + at, 2u * length);
            at += 2u * length;
            // For example, ID 16152 is 1009 × 16 + 8, so it sits in block 1010 at slot k = 8.
            strings[(block - 1) * 16 + k] = text;
        }
    }
    return strings;
}

std::vector<uint16_t> Words(const std::string& bytes) {
    // An odd trailing byte is dropped by the division.
    std::vector<uint16_t> words(bytes.size() / 2);
    std::memcpy(words.data(), bytes.data(), words.size() * 2);
    return words;
}

const BITMAPINFOHEADER* BitmapHeader(const Inventory& inventory, WORD name) {
    const std::string& bytes = inventory.Bytes(2 /* RT_BITMAP */, name);
    // Bitmap resources begin directly with the info header, with no file header before it.
    // Anything shorter than the header yields nullptr.
    return bytes.size() >= sizeof(BITMAPINFOHEADER) ? reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data()) : nullptr;
}

// The command IDs of a menu, sub-menus included.
void CollectCommands(HMENU menu, std::set<UINT>& out) {
    // A sub-menu item is recursed into instead of read, so its command IDs are collected as well.
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CollectCommands(sub, out);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        // Separators report 0, and GetMenuItemID reports -1 when an item has no command ID.
        // Neither counts as a command.
        if (id != 0 && id != static_cast<UINT>(-1)) out.insert(id);
    }
}

const std::set<UINT> kPreviewBase = {57607, 32086, 32091, 32092, 32071, 32077, 32073, 32076, 32074, 32075,
                                     32078, 32079, 32080, 32081, 32089, 32090, 32083, 32084, 32087};
// The set is taken by value, so the shared base set is never changed. Each call returns an
// extended copy.
std::set<UINT> With(std::set<UINT> set, std::initializer_list<UINT> more) {
    set.insert(more);
    return set;
}

class UiresModule : public ::testing::Test {
protected:
    // Common controls are initialised first, so templates using the platform's control classes can
    // be created. The module is then loaded once and inventoried once for the whole suite.
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                  ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        s_module = ::LoadLibraryW(Uires64Path().c_str());
        ASSERT_NE(s_module, nullptr) << "uires64.dll must load";
        s_inventory = new Inventory(InventoryOf(s_module));
    }
    // Deletes the shared inventory and drops the suite's reference to the module.
    static void TearDownTestSuite() {
        delete s_inventory;
        ::FreeLibrary(s_module);
    }
    static inline HMODULE s_module = nullptr;
    static inline Inventory* s_inventory = nullptr;
};

// The test expects registration as a side effect of loading. It also expects each class to stay
// registered until the module's reference count reaches zero.
TEST(UiresLoading, ClassesLiveFromFirstLoadToLastRelease) {
    HMODULE first = ::LoadLibraryW(Uires64Path().c_str());
    ASSERT_NE(first, nullptr);
    for (const wchar_t* name : kClasses) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        ASSERT_TRUE(::GetClassInfoExW(first, name, &wc)) << name;
        // Without CS_GLOBALCLASS the class belongs to this module's handle, so another module's
        // copy cannot collide with it.
        EXPECT_EQ(wc.style & CS_GLOBALCLASS, 0u) << name << " is local to the module";
        EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW)) << name;
        EXPECT_EQ(wc.cbWndExtra, 40) << name;
        EXPECT_EQ(wc.hbrBackground, nullptr) << name;
    }
    // A second LoadLibraryW of the same path only raises the reference count and returns the same
    // handle.
    HMODULE second = ::LoadLibraryW(Uires64Path().c_str());
    EXPECT_EQ(second, first);
    ::FreeLibrary(second);
    for (const wchar_t* name : kClasses) EXPECT_TRUE(ClassRegistered(first, name)) << name << " after one release";
    ::FreeLibrary(first);
    for (const wchar_t* name : kClasses) EXPECT_FALSE(ClassRegistered(first, name)) << name << " after the last release";
}

// Sends WM_USER with selector 3 and treats the result as the bar's position, the only reading this
// test makes of it.
LRESULT PositionOf(HWND bar) { return ::SendMessageW(bar, WM_USER, 3, 0); }

TEST(UiresLoading, TwoModulesKeepTheirOwnClassesAndHooks) {
    test::ScratchFolder folder(L"uires");
    // A copy under another file name loads as a separate module with its own base address. Its
    // classes therefore have their own window procedures.
    ASSERT_TRUE(folder.CopyFromBin(L"uires64.dll", L"uires_copy.dll"));
    HMODULE a = ::LoadLibraryW(Uires64Path().c_str());
    HMODULE b = ::LoadLibraryW(folder.File(L"uires_copy.dll").c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    for (const wchar_t* name : kClasses) {
        EXPECT_TRUE(ClassRegistered(a, name)) << name;
        EXPECT_TRUE(ClassRegistered(b, name)) << name;
    }
    // A track bar of each module on this thread: an arrow key for one moves it once, not once
    // per module.
    HWND barA = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_POPUP, 0, 0, 200, 30, nullptr, nullptr, a, nullptr);
    HWND barB = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_POPUP, 0, 40, 200, 30, nullptr, nullptr, b, nullptr);
    ASSERT_NE(barA, nullptr);
    ASSERT_NE(barB, nullptr);
    EXPECT_NE(::GetClassLongPtrW(barA, GCLP_WNDPROC), ::GetClassLongPtrW(barB, GCLP_WNDPROC));
    ::SendMessageW(barA, WM_USER, 0, MAKELPARAM(0, 10));
    ::SendMessageW(barB, WM_USER, 0, MAKELPARAM(0, 10));
    // The MSG fields are, in order: window, message, key, repeat-count lParam, time and point.
    MSG key{barA, WM_KEYDOWN, VK_RIGHT, 1, 0, {}};
    // CallMsgFilterW hands the message to the thread's message-filter hooks and returns nonzero
    // only when a hook handled it. The test expects a module hook to consume the dialog key.
    EXPECT_TRUE(::CallMsgFilterW(&key, MSGF_DIALOGBOX));
    ::SendMessageW(barA, WM_KEYUP, VK_RIGHT, 1);
    // Only barA moved, by one step. Had both modules' hooks acted on the key, the position would
    // differ.
    EXPECT_EQ(PositionOf(barA), 1);
    EXPECT_EQ(PositionOf(barB), 0);
    // A host destroys its windows and unloads the modules; its next dialog key must not reach
    // a hook into an unloaded module.
    ::DestroyWindow(barA);
    ::DestroyWindow(barB);
    ::FreeLibrary(b);
    ::FreeLibrary(a);
    // After both modules are released, the same filter call must find no hook to handle it, so it
    // returns FALSE.
    MSG later{::GetDesktopWindow(), WM_KEYDOWN, VK_LEFT, 1, 0, {}};
    EXPECT_FALSE(::CallMsgFilterW(&later, MSGF_DIALOGBOX));
}

// Returns FALSE for every message, so each dialog gets only default handling and no
// template-specific setup.
INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(UiresModule, EveryTemplateCreates) {
    // An invisible STATIC popup serves only as owner for each dialog created below.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 800, 700, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    for (WORD name : s_inventory->Names(5 /* RT_DIALOG */)) {
        // Creation fails when any control class named in a template is unregistered or a control
        // refuses to be created. That makes this call a check of every control in every template.
        HWND dialog = ::CreateDialogParamW(s_module, MAKEINTRESOURCEW(name), host, &QuietDialog, 0);
        EXPECT_NE(dialog, nullptr) << "dialog " << name;
        if (dialog) ::DestroyWindow(dialog);
    }
    ::DestroyWindow(host);
}

// Ink meter record with the given slots set.
struct MeterRecord {
    ZEV_INKMETER_RECORD record{};
    // Returns *this, so slot assignments can be chained as in init.Set(0, 3).Set(1, module).
    MeterRecord& Set(int slot, LONG_PTR value) {
        record.aSlot[slot] = value;
        return *this;
    }
};

TEST_F(UiresModule, Dialog900HoldsNineMetersThatDrawThisModulesMarks) {
    HWND host = test::CreateTestHost(20, 20, 700, 740);
    ASSERT_NE(host, nullptr);
    HWND page = ::CreateDialogParamW(s_module, MAKEINTRESOURCEW(900), host, &QuietDialog, 0);
    ASSERT_NE(page, nullptr);
    ::ShowWindow(page, SW_SHOW);
    wchar_t name[64];
    // The nine meters use IDs 2132 to 2140, and their labels use 2141 to 2149, each label nine IDs
    // after its meter.
    for (int i = 0; i < 9; ++i) {
        HWND meter = ::GetDlgItem(page, 2132 + i);
        ASSERT_NE(meter, nullptr) << 2132 + i;
        ::GetClassNameW(meter, name, 64);
        EXPECT_STREQ(name, ZEV_INKMETER_CLASS);
        // The class's module is this DLL, so the dialog picked up the module-local class rather
        // than some other registration.
        EXPECT_EQ(::GetClassLongPtrW(meter, GCLP_HMODULE), reinterpret_cast<LONG_PTR>(s_module));
        HWND label = ::GetDlgItem(page, 2141 + i);
        ASSERT_NE(label, nullptr) << 2141 + i;
        ::GetClassNameW(label, name, 64);
        EXPECT_STREQ(name, L"Static");
    }
    // A meter given this module draws its warning mark from bitmaps 15000 ..; given none, none.
    constexpr COLORREF kMarkYellow = RGB(255, 255, 0);
    // Initialises one meter with slot 1 set to the given module, triggers the low state, and
    // counts pure-yellow pixels in its captured client area.
    auto yellowOf = [&](int id, HMODULE module) {
        HWND meter = ::GetDlgItem(page, id);
        MeterRecord init;
        init.Set(0, 3).Set(1, reinterpret_cast<LONG_PTR>(module));
        ::SendMessageW(meter, WM_USER, ZEV_INKMETER_OP_SINGLE_INIT, reinterpret_cast<LPARAM>(&init.record));
        ::SendMessageW(meter, WM_USER, ZEV_INKMETER_OP_SINGLE_LOW, 0);
        return test::CaptureClient(meter).Count(kMarkYellow);
    };
    EXPECT_GT(yellowOf(2132, s_module), 0);
    // The second meter was given a null module, so it has no module to load mark bitmaps from and
    // must draw no yellow.
    EXPECT_EQ(yellowOf(2133, nullptr), 0);
    ::DestroyWindow(page);
    ::DestroyWindow(host);
}

TEST_F(UiresModule, EverythingIsJapaneseAndNumbered) {
    // Each string-named type or name would have cleared this flag during the inventory.
    EXPECT_TRUE(s_inventory->onlyNumbers);
    ASSERT_FALSE(s_inventory->resources.empty());
    for (const auto& [key, bytes] : s_inventory->resources) {
        EXPECT_EQ(std::get<2>(key), kJapanese) << "type " << std::get<0>(key) << " name " << std::get<1>(key);
        EXPECT_FALSE(bytes.empty()) << "type " << std::get<0>(key) << " name " << std::get<1>(key);
    }
}

TEST_F(UiresModule, DialogTemplates) {
    const std::set<WORD> expected = {900,  901,  902,  2960, 5010, 5060, 5180, 5400,  5420,  5430,  5500,  5540,  5700,
                                     5750, 5780, 5810, 5835, 5840, 5860, 5960, 6050,  6150,  6230,  6380,  6400,  6500,
                                     6600, 6650, 6680, 6700, 16150, 30010, 30020, 31108, 32022, 32023, 32024, 32025, 32028};
    EXPECT_EQ(s_inventory->Names(5), expected);
    EXPECT_EQ(expected.size(), 39u);
    // Sliders of the templates are the platform's common track bars, never our class.
    int sliders = 0;
    for (WORD name : expected) {
        const std::string& bytes = s_inventory->Bytes(5, name);
        // Treats the template bytes as UTF-16 text so class names inside it can be searched. Any
        // odd trailing byte is dropped.
        std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });  // class names ignore case
        // Each search resumes one unit past the last hit, so every occurrence counts. The 19 hits
        // are summed over all 39 templates.
        for (size_t at = text.find(L"msctls_trackbar32"); at != std::wstring::npos;
             at = text.find(L"msctls_trackbar32", at + 1)) {
            ++sliders;
        }
        EXPECT_EQ(text.find(L"ovtrackbarlib"), std::wstring::npos) << name;
    }
    EXPECT_EQ(sliders, 19);
    // The dialog font comes from strings 16152 and 16153.
    wchar_t size[8] = {}, face[64] = {};
    // Both font strings are loaded through the module's string table. This checks that the table
    // matches what the template holds.
    ASSERT_GT(::LoadStringW(s_module, 16152, size, 8), 0);
    ASSERT_GT(::LoadStringW(s_module, 16153, face, 64), 0);
    const std::string& page = s_inventory->Bytes(5, 901);
    const std::wstring pageText(reinterpret_cast<const wchar_t*>(page.data()), page.size() / 2);
    // Template 901 has to carry the face name from string 16153 inside its own font field.
    EXPECT_NE(pageText.find(face), std::wstring::npos);
    EXPECT_STREQ(size, L"9");
}

TEST_F(UiresModule, StringRuns) {
    const std::map<int, std::wstring> strings = StringsOf(*s_inventory);
    EXPECT_EQ(strings.size(), 1376u);
    int runs = 0;
    // Starting at -2 means the first ID always begins a run, since -1 is never a valid ID. For
    // example, IDs 1, 2, 3 and 5 make two runs.
    int previous = -2;
    for (const auto& [id, text] : strings) {
        if (id != previous + 1) ++runs;
        previous = id;
    }
    EXPECT_EQ(runs, 118);
    const std::pair<int, int> kinds[] = {
        {1, 658},       {1100, 1245},   {1350, 1454},   {1470, 1495},   {1500, 1527},   {1530, 1616},   {1650, 1805},
        {1890, 2277},   {2300, 2319},   {2400, 2736},   {2880, 3040},   {5000, 6818},   {8017, 8025},   {14996, 14999},
        {16152, 16153}, {17000, 17202}, {30100, 30131}, {32071, 32116}, {57607, 57607}, {57643, 57643}};
    // Each listed range has to exist at both ends. The loop after it then requires every string ID
    // to fall inside one of the ranges.
    for (const auto& [first, last] : kinds) {
        EXPECT_TRUE(strings.count(first) && strings.count(last)) << first << " .. " << last;
    }
    for (const auto& [id, text] : strings) {
        const bool inKind = std::any_of(std::begin(kinds), std::end(kinds),
                                        [id = id](const auto& k) { return id >= k.first && id <= k.second; });
        EXPECT_TRUE(inKind) << id;
    }
    // Preview commands: a status text, a line break and a tool tip.
    for (UINT command : With(kPreviewBase, {32085, 57643, 32116})) {
        auto it = strings.find(static_cast<int>(command));
        ASSERT_NE(it, strings.end()) << command;
        const size_t brk = it->second.find(L'\n');
        // The newline must have text on both sides: the status text before it and the tool tip
        // after it.
        EXPECT_TRUE(brk != std::wstring::npos && brk > 0 && brk + 1 < it->second.size()) << command;
    }
}

TEST_F(UiresModule, MenusAndTheirVariants) {
    EXPECT_EQ(s_inventory->Names(4 /* RT_MENU */), (std::set<WORD>{32012, 32031, 32032, 32117, 32118}));
    // The four menus from 32012 to 32118 extend the base preview commands with different extras.
    // Menu 32032 holds only its own four commands.
    const std::map<WORD, std::set<UINT>> expected = {
        {32012, With(kPreviewBase, {32085, 57643})},
        {32031, kPreviewBase},
        {32117, With(kPreviewBase, {32085, 57643, 32116})},
        {32118, With(kPreviewBase, {32116})},
        {32032, {32083, 32084, 32089, 32090}},
    };
    for (const auto& [name, commands] : expected) {
        HMENU menu = ::LoadMenuW(s_module, MAKEINTRESOURCEW(name));
        ASSERT_NE(menu, nullptr) << name;
        std::set<UINT> found;
        CollectCommands(menu, found);
        ::DestroyMenu(menu);
        // The comparison is between sets, so item order and duplicates in the menu do not matter.
        EXPECT_EQ(found, commands) << "menu " << name;
    }
}

TEST_F(UiresModule, Accelerators) {
    EXPECT_EQ(s_inventory->Names(9 /* RT_ACCELERATOR */), std::set<WORD>{32012});
    HACCEL table = ::LoadAcceleratorsW(s_module, MAKEINTRESOURCEW(32012));
    ASSERT_NE(table, nullptr);
    ACCEL entries[4] = {};
    // A 4-entry buffer is larger than the expected two entries. If the table held more, a count
    // above 2 would show it.
    const int count = ::CopyAcceleratorTableW(table, entries, 4);
    ::DestroyAcceleratorTable(table);
    ASSERT_EQ(count, 2);
    std::set<std::pair<WORD, WORD>> keys;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(entries[i].fVirt & FVIRTKEY);
        keys.insert({entries[i].key, entries[i].cmd});
    }
    // Each pair is a virtual key and its command, compared as a set, so entry order is free.
    EXPECT_EQ(keys, (std::set<std::pair<WORD, WORD>>{{VK_INSERT, 32084}, {VK_DELETE, 32083}}));
}

// Type 241 holds the 16-bit toolbar layout in words: a version of 1, the button width, the button
// height, an item count, and then one command ID per item, with 0 marking a separator.
TEST_F(UiresModule, ToolbarsInTheSixteenBitLayoutWithTheirStrips) {
    struct Bar {
        WORD name;
        uint16_t width, height;
        std::set<UINT> commands;
    };
    const Bar bars[] = {
        {32012, 21, 18, With(kPreviewBase, {32085, 57643})}, {32031, 21, 18, kPreviewBase},
        {32117, 21, 18, With(kPreviewBase, {32085, 57643, 32116})}, {32118, 21, 18, With(kPreviewBase, {32116})},
        {32021, 76, 15, {57607, 32086}},
    };
    EXPECT_EQ(s_inventory->Names(241), (std::set<WORD>{32012, 32021, 32031, 32117, 32118}));
    for (const Bar& bar : bars) {
        const std::vector<uint16_t> w = Words(s_inventory->Bytes(241, bar.name));
        ASSERT_GE(w.size(), 4u) << bar.name;
        EXPECT_EQ(w[0], 1) << bar.name;
        EXPECT_EQ(w[1], bar.width) << bar.name;
        EXPECT_EQ(w[2], bar.height) << bar.name;
        // The item count has to account for every word after the 4-word header, with nothing left
        // over or missing.
        ASSERT_EQ(w.size(), 4u + w[3]) << bar.name << ": the item count covers the data";
        std::set<UINT> commands;
        int buttons = 0;
        for (size_t i = 4; i < w.size(); ++i) {
            if (w[i] == 0) continue;
            ++buttons;
            commands.insert(w[i]);
        }
        // Preview toolbars carry every command of the menu except those only menus have.
        std::set<UINT> expected = bar.commands;
        if (bar.name != 32021) {
            // These six commands appear on the menus but not as toolbar buttons. Toolbar 32021 has
            // its own command set and is compared whole.
            for (UINT menuOnly : {32086u, 32091u, 32092u, 32071u, 32077u, 32090u}) expected.erase(menuOnly);
        }
        EXPECT_EQ(commands, expected) << bar.name;
        const BITMAPINFOHEADER* strip = BitmapHeader(*s_inventory, bar.name);
        ASSERT_NE(strip, nullptr) << "strip " << bar.name;
        // The image strip shares the toolbar's resource name and lays buttons side by side. For
        // example, toolbar 32021 with 2 buttons of width 76 needs a strip 152 wide.
        EXPECT_EQ(strip->biWidth, bar.width * buttons) << bar.name;
        EXPECT_EQ(strip->biHeight, bar.height) << bar.name;
    }
}

TEST_F(UiresModule, BitmapsIconsAndCursors) {
    struct Mark {
        WORD name;
        LONG size;
    };
    const Mark marks[] = {{15000, 30}, {15004, 24}, {15008, 15}, {15012, 8},
                          {15001, 28}, {15005, 22}, {15009, 14}, {15013, 7}};
    for (const Mark& m : marks) {
        // Each mark is paired with the bitmap two IDs above it as its mask. For example, 15000 and
        // 15002 are both 30 by 30.
        for (WORD name : {m.name, static_cast<WORD>(m.name + 2)}) {  // the image and its mask
            const BITMAPINFOHEADER* h = BitmapHeader(*s_inventory, name);
            ASSERT_NE(h, nullptr) << name;
            EXPECT_EQ(h->biWidth, m.size) << name;
            EXPECT_EQ(h->biHeight, m.size) << name;
        }
    }
    std::set<WORD> expectedBitmaps = {16151, 30005, 32016, 32017, 32019, 32026, 32027, 32030,
                                      32012, 32021, 32031, 32117, 32118};
    // Every ID from 15000 to 15015 is a mark image or a mask, and all of them must exist.
    for (WORD n = 15000; n <= 15015; ++n) expectedBitmaps.insert(n);
    EXPECT_EQ(s_inventory->Names(2), expectedBitmaps);
    for (WORD name : expectedBitmaps) {
        const BITMAPINFOHEADER* h = BitmapHeader(*s_inventory, name);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_EQ(h->biBitCount, 4) << name << ": 16 colours";
        // Beyond the header check, each bitmap has to load as a GDI bitmap from the module.
        HANDLE loaded = ::LoadImageW(s_module, MAKEINTRESOURCEW(name), IMAGE_BITMAP, 0, 0, 0);
        EXPECT_NE(loaded, nullptr) << name;
        if (loaded) ::DeleteObject(loaded);
    }
    // Icon groups: eight, each one 32 x 32 image.
    EXPECT_EQ(s_inventory->Names(14 /* RT_GROUP_ICON */),
              (std::set<WORD>{920, 921, 922, 30000, 30001, 30002, 30003, 30004}));
    for (WORD name : s_inventory->Names(14)) {
        // A group icon directory is three words (reserved, type, count), followed by 14-byte
        // (7-word) entries. Word 3 packs the first entry's width in its low byte and its height in
        // its high byte.
        const std::vector<uint16_t> group = Words(s_inventory->Bytes(14, name));
        ASSERT_GE(group.size(), 3u + 7u) << name;
        EXPECT_EQ(group[2], 1) << name << ": one image";
        EXPECT_EQ(group[3] & 0xFF, 32) << name;
        EXPECT_EQ(group[3] >> 8, 32) << name;
        HICON icon = ::LoadIconW(s_module, MAKEINTRESOURCEW(name));
        EXPECT_NE(icon, nullptr) << name;
    }
    // Eight groups of one image each account for all eight icon resources.
    EXPECT_EQ(s_inventory->Names(3 /* RT_ICON */).size(), 8u);
    EXPECT_EQ(s_inventory->Names(12 /* RT_GROUP_CURSOR */), (std::set<WORD>{32014, 32029}));
    for (WORD name : {32014, 32029}) EXPECT_NE(::LoadCursorW(s_module, MAKEINTRESOURCEW(name)), nullptr) << name;
}

// File and product version from the fixed part of a version resource, and whether its texts
// name the file.
struct VersionFacts {
    // Zeros mean no fixed-info block was found.
    DWORD fileMS = 0, fileLS = 0, productMS = 0, productLS = 0;
};
VersionFacts FixedVersion(const std::string& resource) {
    VersionFacts facts;
    const DWORD signature = 0xFEEF04BD;
    // Scans in 4-byte steps for the fixed-info signature, since that block sits on a DWORD
    // boundary in a version resource. The scan only accepts positions where the whole structure
    // still fits.
    for (size_t at = 0; at + sizeof(VS_FIXEDFILEINFO) <= resource.size(); at += 4) {
        if (std::memcmp(resource.data() + at, &signature, 4) != 0) continue;
        VS_FIXEDFILEINFO info;
        std::memcpy(&info, resource.data() + at, sizeof info);
        return {info.dwFileVersionMS, info.dwFileVersionLS, info.dwProductVersionMS, info.dwProductVersionLS};
    }
    return facts;
}
bool Names(const std::string& resource, const wchar_t* file) {
    // Searches for the file name's UTF-16 bytes without a terminator, so it also matches as part
    // of a longer text. For example, "uires64" is found inside "uires64.dll".
    const std::string needle(reinterpret_cast<const char*>(file), 2 * wcslen(file));
    return resource.find(needle) != std::string::npos;
}

TEST_F(UiresModule, VersionNamesTheBuildsFile) {
    const std::wstring path = Uires64Path();
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The query path "\\" returns the fixed file info of the version block.
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length));
    EXPECT_EQ(info->dwFileVersionMS, 0x00000005u);
    EXPECT_EQ(info->dwFileVersionLS, 0x00000035u);
    EXPECT_EQ(info->dwProductVersionMS, 0x00000005u);
    EXPECT_EQ(info->dwProductVersionLS, 0x00000035u);
    wchar_t* name = nullptr;
    // The translation key 041104B0 is Japanese (0x0411) with code page 1200 (UTF-16).
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\041104B0\\OriginalFilename",
                                 reinterpret_cast<void**>(&name), &length));
    EXPECT_STREQ(name, L"uires64.dll");
}

TEST_F(UiresModule, ThirtyTwoBitBuildHoldsTheSameResourcesButTheVersion) {
    // Loading as a data file and image resource maps the 32-bit file for resource reading only,
    // without running its code in this 64-bit process.
    ScopedLibrary other(::LoadLibraryExW(Uires32Path().c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(other) << "build win32 first: " << std::string(Uires32Path().begin(), Uires32Path().end());
    const Inventory theirs = InventoryOf(other.Get());
    // Equal sizes, together with every one of our keys being found in theirs, mean the two key
    // sets are identical.
    ASSERT_EQ(theirs.resources.size(), s_inventory->resources.size());
    for (const auto& [key, bytes] : s_inventory->resources) {
        auto it = theirs.resources.find(key);
        ASSERT_NE(it, theirs.resources.end()) << "type " << std::get<0>(key) << " name " << std::get<1>(key);
        // The version resource is left out here and compared on its own below.
        if (std::get<0>(key) == 16 /* RT_VERSION */) continue;
        EXPECT_TRUE(it->second == bytes) << "type " << std::get<0>(key) << " name " << std::get<1>(key);
    }
    const std::string& ours = s_inventory->Bytes(16, 1);
    const std::string& their = theirs.Bytes(16, 1);
    // The two version resources must differ in bytes. Each names its own file, and both keep the
    // same version numbers.
    EXPECT_NE(ours, their);
    EXPECT_TRUE(Names(ours, L"uires64.dll"));
    EXPECT_TRUE(Names(their, L"uires32.dll"));
    EXPECT_FALSE(Names(their, L"uires64"));
    const VersionFacts v = FixedVersion(their);
    EXPECT_EQ(v.fileMS, 0x00000005u);
    EXPECT_EQ(v.fileLS, 0x00000035u);
    EXPECT_EQ(v.productMS, 0x00000005u);
    EXPECT_EQ(v.productLS, 0x00000035u);
}

}  // namespace
