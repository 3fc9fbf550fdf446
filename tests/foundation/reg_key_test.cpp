/*
 * Exercises CRegKey against a scratch key under HKEY_CURRENT_USER, which the fixture deletes
 * before and after every test, so each test starts with the key absent. Values are stored either
 * through CRegKey's own writers or through SetRaw, which calls the registry API directly and so
 * can store types and sizes CRegKey would not write. Results are checked through CRegKey and,
 * where the stored type or byte count matters, through the raw API. The tests pin down failure
 * behaviour: a key that is not open, or a value of the wrong type or size, returns the caller's
 * default or an empty name, and string reads never write past the caller's limit.
 */
#include "foundation/reg_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace zev {
namespace {

// Scratch key of this test program only; removed after every test.
constexpr wchar_t kScratch[] = L"Software\\ZevFoundationTests\\RegKey";
// A subkey of the scratch key, so deleting the scratch tree in SetUp also makes sure this key is
// absent.
constexpr wchar_t kMissing[] = L"Software\\ZevFoundationTests\\RegKey\\NotThere";

class RegKeyTest : public ::testing::Test {
protected:
    // Deleting first removes leftovers of an earlier aborted run. The result is ignored because
    // the key being absent is the normal case.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratch); }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZevFoundationTests");  // only when empty
    }

    // Stores raw bytes of any type, bypassing CRegKey, as another program might have.
    static void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        // ASSERT_EQ inside a void helper returns only from SetRaw, so the calling test keeps
        // running and fails on its own later checks.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                   nullptr, &key, nullptr));
        ScopedKey owner(key);
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size));
    }
    static void SetChars(const wchar_t* name, const std::wstring& chars, DWORD type = REG_SZ) {
        // The byte count covers only the characters given, so a terminator is stored only when
        // chars holds one: L"1\0", two characters, gives 4 bytes.
        SetRaw(name, type, chars.data(), static_cast<DWORD>(chars.size() * sizeof(wchar_t)));
    }
};

TEST_F(RegKeyTest, KeyThatIsNotOpenFailsQuietly) {
    // Opening without the create flag must fail here because SetUp removed the whole tree.
    CRegKey key(HKEY_CURRENT_USER, kMissing);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(7u, key.ReadDword(L"x", 7u));
    // The one-argument form signals "not read" with -1 instead of a caller default.
    EXPECT_EQ(-1, key.ReadDword(L"x"));
    wchar_t text[8] = L"junk";
    // The buffer starts with "junk", so the check below shows that the default replaced it.
    EXPECT_FALSE(key.ReadString(L"x", text, L"def"));
    EXPECT_STREQ(L"def", text);
    EXPECT_EQ(L"fallback", key.ReadText(L"x", L"fallback"));
    BYTE data[4];
    EXPECT_EQ(-1, key.ReadBinary(L"x", data, sizeof(data)));
    EXPECT_FALSE(key.HasValue(L"x"));
    EXPECT_FALSE(key.WriteString(L"x", L"y"));
    EXPECT_FALSE(key.WriteDword(L"x", 1));
    EXPECT_FALSE(key.WriteBinary(L"x", data, sizeof(data)));
    EXPECT_FALSE(key.DeleteValue(L"x"));
    wchar_t name[16] = L"junk";
    EXPECT_FALSE(key.EnumKey(0, name));
    // The name buffer is emptied on failure, not left with stale text.
    EXPECT_STREQ(L"", name);
    EXPECT_FALSE(key.EnumValue(0, name));
    // Opening did not create it.
    HKEY probe = nullptr;
    // The raw probe confirms that the failed open above did not create the key.
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, kMissing, 0, KEY_READ, &probe));
}

TEST_F(RegKeyTest, DefaultAccessIsReadWhenOpeningAndFullWhenCreating) {
    CRegKey created(HKEY_CURRENT_USER, kScratch, true);
    ASSERT_TRUE(created.IsOpen());
    // Passing true creates the key, and WasCreated reports that it did not exist before.
    EXPECT_TRUE(created.WasCreated());
    EXPECT_EQ(static_cast<REGSAM>(KEY_ALL_ACCESS), created.Access());
    EXPECT_TRUE(created.WriteDword(L"Timer", 10));

    CRegKey again(HKEY_CURRENT_USER, kScratch, true);
    // The second create-open finds the key already there, so WasCreated is false.
    EXPECT_FALSE(again.WasCreated());

    CRegKey reader(HKEY_CURRENT_USER, kScratch);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(static_cast<REGSAM>(KEY_READ), reader.Access());
    EXPECT_EQ(10u, reader.ReadDword(L"Timer", 0));
    // A key opened with the read-only default access refuses writes, and the check below confirms
    // the stored value is unchanged.
    EXPECT_FALSE(reader.WriteDword(L"Timer", 11));
    EXPECT_EQ(10u, reader.ReadDword(L"Timer", 0));

    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    // After Close every read falls back to the caller's default, as for a key that was never open.
    EXPECT_EQ(3u, reader.ReadDword(L"Timer", 3));
}

TEST_F(RegKeyTest, DwordReadsOnlyAFourByteDword) {
    CRegKey key(HKEY_CURRENT_USER, kScratch, true);
    ASSERT_TRUE(key.WriteDword(L"dword", 0xFFFFFFFEu));
    // Two characters of REG_SZ are four bytes, the size of a DWORD, so only the type check can
    // turn this value away.
    SetChars(L"text", std::wstring(L"1\0", 2));  // four bytes, but text
    const BYTE two[2] = {1, 2};
    SetRaw(L"short", REG_BINARY, two, sizeof(two));
    const BYTE eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // An eight-byte REG_QWORD whose first four bytes read as 1 must still be refused.
    SetRaw(L"qword", REG_QWORD, eight, sizeof(eight));

    EXPECT_EQ(0xFFFFFFFEu, key.ReadDword(L"dword", 5));
    // The one-argument form returns the same bits as a signed int, so 0xFFFFFFFE comes back as -2.
    EXPECT_EQ(-2, key.ReadDword(L"dword"));
    for (const wchar_t* name : {L"text", L"short", L"qword", L"absent"}) {
        EXPECT_EQ(5u, key.ReadDword(name, 5)) << name;
        EXPECT_EQ(-1, key.ReadDword(name));
    }
}

// Strings from the registry are checked against the caller's limit and always terminated.
TEST_F(RegKeyTest, StringReadsAreBoundedAndTerminated) {
    struct Case {
        const char* what;
        std::wstring stored;  // raw characters, a terminator only when listed
        DWORD type;
        size_t maxChars;
        bool read;
        std::wstring expected;
    };
    const std::wstring five = L"abcde";
    const Case cases[] = {
        {"terminated", five + L'\0', REG_SZ, 5, true, five},
        {"no terminator, fits", five, REG_SZ, 5, true, five},
        {"no terminator, one too long", five + L'f', REG_SZ, 5, false, L"def"},
        {"terminated, one too long", five + L"f" + L'\0', REG_SZ, 5, false, L"def"},
        {"expand type, not expanded", std::wstring(L"%TEMP%") + L'\0', REG_EXPAND_SZ, 8, true, L"%TEMP%"},
        {"embedded terminator", std::wstring(L"ab\0cd", 5), REG_SZ, 5, true, L"ab"},
        {"empty", std::wstring(1, L'\0'), REG_SZ, 5, true, L""},
        {"no data", L"", REG_SZ, 5, true, L""},
        {"other type", five, REG_BINARY, 5, false, L"def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetChars(L"value", c.stored, c.type);
        CRegKey key(HKEY_CURRENT_USER, kScratch);
        // Guard characters after the caller's buffer show any write beyond it.
        std::vector<wchar_t> buffer(c.maxChars + 1 + 4, L'#');
        // The buffer size passed is maxChars + 1, leaving room for a terminator the registry data
        // may lack: "abcde" without one still fits, while "abcdef" exceeds the limit of 5 and
        // yields "def".
        EXPECT_EQ(c.read, key.ReadString(L"value", buffer.data(), c.maxChars + 1, L"def", c.maxChars));
        EXPECT_EQ(c.expected, std::wstring(buffer.data()));
        for (size_t i = c.maxChars + 1; i < buffer.size(); ++i) EXPECT_EQ(L'#', buffer[i]) << i;
        // ReadText must agree with ReadString under the same limit, giving the fallback "x"
        // exactly where ReadString failed.
        EXPECT_EQ(c.read ? c.expected : std::wstring(L"x"), key.ReadText(L"value", L"x", c.maxChars));
    }
}

TEST_F(RegKeyTest, StringReadIsLimitedByTheSmallerOfBufferAndLimit) {
    SetChars(L"value", std::wstring(L"abcdefgh") + L'\0');
    CRegKey key(HKEY_CURRENT_USER, kScratch);
    wchar_t small[5];
    // Eight stored characters do not fit a five-character buffer, which holds four plus a
    // terminator, even though the limit of 100 would allow them.
    EXPECT_FALSE(key.ReadString(L"value", small, 5, L"d", 100));  // buffer holds 4
    EXPECT_STREQ(L"d", small);
    wchar_t large[64];
    EXPECT_FALSE(key.ReadString(L"value", large, 64, L"", 7));  // limit of 7
    // A limit equal to the stored length, 8, is enough; the limit does not count the terminator.
    EXPECT_TRUE(key.ReadString(L"value", large, 64, L"", 8));
    EXPECT_STREQ(L"abcdefgh", large);
    // A default that does not fit the buffer leaves it empty, never overflowing.
    wchar_t tiny[3] = L"zz";
    EXPECT_FALSE(key.ReadString(L"absent", tiny, L"too long"));
    EXPECT_STREQ(L"", tiny);
}

TEST_F(RegKeyTest, WritesStoreTypeAndExactByteCount) {
    CRegKey key(HKEY_CURRENT_USER, kScratch, true);
    ASSERT_TRUE(key.WriteString(L"Name", L"ORVIK ZV"));
    ASSERT_TRUE(key.WriteString(L"Empty", L""));
    const BYTE blob[5] = {0x40, 0x42, 0x00, 0xFF, 0x01};
    ASSERT_TRUE(key.WriteBinary(L"Status", blob, sizeof(blob)));

    auto sizeOf = [](const wchar_t* name, DWORD expectedType) {
        HKEY raw = nullptr;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, kScratch, 0, KEY_READ, &raw);
        ScopedKey owner(raw);
        DWORD type = 0, size = 0;
        EXPECT_EQ(ERROR_SUCCESS, ::RegQueryValueExW(raw, name, nullptr, &type, nullptr, &size));
        EXPECT_EQ(expectedType, type);
        return size;
    };
    // Eight characters plus the terminator, two bytes each, gives 18 bytes, so WriteString stores
    // the terminator.
    EXPECT_EQ((8u + 1u) * 2u, sizeOf(L"Name", REG_SZ));
    // Even the empty string stores its terminator: 2 bytes.
    EXPECT_EQ(2u, sizeOf(L"Empty", REG_SZ));
    EXPECT_EQ(5u, sizeOf(L"Status", REG_BINARY));

    BYTE back[8] = {};
    EXPECT_EQ(5, key.ReadBinary(L"Status", back, sizeof(back)));
    EXPECT_EQ(0, std::memcmp(blob, back, sizeof(blob)));
    // Five stored bytes do not fit a 4-byte buffer, and the read returns -1 instead of a partial
    // copy.
    EXPECT_EQ(-1, key.ReadBinary(L"Status", back, 4));  // does not fit
    EXPECT_EQ(L"ORVIK ZV", key.ReadText(L"Name"));

    EXPECT_TRUE(key.HasValue(L"Status"));
    EXPECT_TRUE(key.DeleteValue(L"Status"));
    EXPECT_FALSE(key.HasValue(L"Status"));
    // Deleting a value that no longer exists reports failure.
    EXPECT_FALSE(key.DeleteValue(L"Status"));
}

TEST_F(RegKeyTest, EnumeratesSubkeysAndValuesByIndex) {
    CRegKey key(HKEY_CURRENT_USER, kScratch, true);
    // The unnamed temporaries create subkeys under the open key's handle and are destroyed at the
    // end of the statement.
    CRegKey(key.Handle(), L"P0000000000000000", true);
    CRegKey(key.Handle(), L"P0000000000000001", true);
    key.WriteDword(L"001", 1);

    std::vector<std::wstring> keys;
    wchar_t name[kMaxText];
    // The loop stops at the first index EnumKey cannot fill, so it collects every subkey.
    for (DWORD i = 0; key.EnumKey(i, name); ++i) keys.emplace_back(name);
    EXPECT_EQ((std::vector<std::wstring>{L"P0000000000000000", L"P0000000000000001"}), keys);

    EXPECT_TRUE(key.EnumValue(0, name));
    EXPECT_STREQ(L"001", name);
    // Index 1 is past the only value, so the call fails and clears the name.
    EXPECT_FALSE(key.EnumValue(1, name));
    EXPECT_STREQ(L"", name);

    // A name that does not fit the caller's buffer is not returned cut short.
    wchar_t shortName[5] = L"zzzz";
    // The subkey names are 17 characters and the buffer holds 4 plus a terminator, so EnumKey
    // fails and leaves an empty string.
    EXPECT_FALSE(key.EnumKey(0, shortName));
    EXPECT_STREQ(L"", shortName);
}

}  // namespace
}  // namespace zev
