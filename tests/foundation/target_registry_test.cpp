/*
 * Exercises the per-user registry of printer registrations: numbered keys under a local and a
 * network list, each holding a Name value and settings, which the foundation functions create,
 * find, reset, clean up and remove. A suite-wide stash moves the user's existing registrations
 * aside. Each test's SetUp and TearDown wipe the data key, so every test starts from empty lists.
 * Helpers build the key path of a number, read names and numbers back, and write registrations as
 * another process might. Spooler tests use the sample printers, a probe that sets the spooler's
 * open result, and a placement that swaps the core library file and puts it back.
 */
#include "foundation/target_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/driver_key.h"
#include "foundation/printer_presence.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev {
namespace {

using zev::test::TempPath;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The registrations of the user are moved aside while these tests run and put back afterwards,
// so other programs sharing the prefix find them as they left them. A copy left behind by a run
// that crashed is put back first.
class ZevDataStash {
public:
    // Lives outside the data key, so deleting the data tree in SetUp or TearDown never touches the
    // stashed copy.
    static constexpr wchar_t kBackup[] = L"Software\\ZevFoundationTests\\ZEVDataBackup";

    // Restores first, so a backup left by a crashed run goes back before the current data is
    // stashed; with no data key there is nothing to move.
    ZevDataStash() {
        PutBack();
        CRegKey data(HKEY_CURRENT_USER, kZevDataKey);
        if (!data.IsOpen()) return;
        CRegKey backup(HKEY_CURRENT_USER, kBackup, true);
        // The data key is deleted only after the copy succeeded, so a failed copy leaves the
        // registrations in place instead of losing them.
        if (backup.IsOpen() && ::RegCopyTreeW(data.Handle(), nullptr, backup.Handle()) == ERROR_SUCCESS) {
            // The handle is closed before the tree is deleted, so this object holds no open key on
            // it.
            data.Close();
            ::RegDeleteTreeW(HKEY_CURRENT_USER, kZevDataKey);
        }
    }
    ~ZevDataStash() { PutBack(); }

private:
    // Acts only when a backup exists. It clears whatever the tests left under the data key,
    // recreates it and copies the backup in. The backup is deleted only after a successful copy,
    // so a failed restore is retried by the next constructor.
    static void PutBack() {
        CRegKey backup(HKEY_CURRENT_USER, kBackup);
        if (!backup.IsOpen()) return;
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kZevDataKey);
        CRegKey data(HKEY_CURRENT_USER, kZevDataKey, true);
        if (!data.IsOpen() || ::RegCopyTreeW(backup.Handle(), nullptr, data.Handle()) != ERROR_SUCCESS) return;
        backup.Close();
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackup);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZevFoundationTests");  // only when empty
    }
};

// Builds the full key path of a registration number in one list: the list path, a backslash, P and
// the number padded with zeros to 16 digits, so Target(false, 1) ends in P0000000000000001.
std::wstring Target(bool network, unsigned number) {
    wchar_t subkey[32];
    std::swprintf(subkey, 32, L"\\P%016u", number);
    return std::wstring(network ? kNetworkTargetList : kLocalTargetList) + subkey;
}
std::wstring Local(unsigned number) { return Target(false, number); }
std::wstring Network(unsigned number) { return Target(true, number); }

// True when the key can be opened for reading; the temporary key is released at once.
bool KeyExists(const std::wstring& path) { return CRegKey(HKEY_CURRENT_USER, path.c_str()).IsOpen(); }

// Returns nullopt when the Name value cannot be read; callers use value_or with a question mark,
// so a missing name shows up as a mismatch.
std::optional<std::wstring> ReadName(const std::wstring& targetKey) {
    CRegKey key(HKEY_CURRENT_USER, targetKey.c_str());
    wchar_t name[kMaxText];
    if (!key.ReadString(kTargetName, name)) return std::nullopt;
    return std::wstring(name);
}

// The tests treat -1 as an absent value, as in the checks of values a registration must not have.
LONG ReadNumber(const std::wstring& path, const wchar_t* value) {
    return CRegKey(HKEY_CURRENT_USER, path.c_str()).ReadDword(value);
}

// A registration written directly, as another process might have left it; name null: no Name.
void MakeRegistration(const std::wstring& targetKey, const wchar_t* name) {
    // Opened with create set, so the list and the registration key are made when missing.
    CRegKey key(HKEY_CURRENT_USER, targetKey.c_str(), true);
    ASSERT_TRUE(key.IsOpen());
    if (name != nullptr) {
        ASSERT_TRUE(key.WriteString(kTargetName, name));
    }
}

// Subkey names of a list, in enumeration order.
std::vector<std::wstring> ListEntries(bool network) {
    std::vector<std::wstring> names;
    CRegKey list(HKEY_CURRENT_USER, network ? kNetworkTargetList : kLocalTargetList);
    wchar_t name[kMaxText];
    // EnumKey returns false past the last subkey, ending the loop; a list that was never created
    // yields an empty vector.
    for (DWORD i = 0; list.EnumKey(i, name); ++i) names.emplace_back(name);
    return names;
}

class TargetRegistryTest : public ::testing::Test {
protected:
    // One stash for each test suite: it is created before the suite's first test and deleted after
    // its last, putting the user's registrations back.
    static void SetUpTestSuite() { s_stash = new ZevDataStash; }
    static void TearDownTestSuite() {
        delete s_stash;
        s_stash = nullptr;
    }
    // Numbering and look-ups depend on what is already registered, so each test starts without any
    // list.
    void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kZevDataKey); }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, kZevDataKey); }

    // Output buffer for the target key path, reset to empty for each test.
    wchar_t m_out[kMaxText] = L"";

private:
    static ZevDataStash* s_stash;
};
ZevDataStash* TargetRegistryTest::s_stash = nullptr;

// The first registration of a list gets number 0, and a new one holds its name, setting 0 and
// timer 10.
TEST_F(TargetRegistryTest, FirstRegistrationIsNumberZeroWithNameSettingAndTimer) {
    ASSERT_EQ(0, CreateTargetKey(L"ZV reg first", false, m_out, kMaxText));
    EXPECT_EQ(L"Software\\ORVIK\\ZEVA\\ZEVData\\OVLTarget\\P0000000000000000", std::wstring(m_out));
    EXPECT_EQ(L"ZV reg first", ReadName(m_out).value_or(L"?"));
    EXPECT_EQ(0, ReadNumber(m_out, kTargetSetting));
    EXPECT_EQ(10, ReadNumber(m_out, kTargetTimer));

    // The network list numbers on its own, so its first registration is also 0 although the local
    // list already has one.
    ASSERT_EQ(0, CreateTargetKey(L"IP_192.0.2.7", true, m_out, kMaxText));
    EXPECT_EQ(L"Software\\ORVIK\\ZEVA\\ZEVData\\OVNTarget\\P0000000000000000", std::wstring(m_out));
}

TEST_F(TargetRegistryTest, CreateTargetKeyTakesTheFirstFreeNumberAndNeverReusesARegistration) {
    ASSERT_EQ(0, CreateTargetKey(L"ZV reg A", false, m_out, kMaxText));
    // The same name again gets a new key, number 1, instead of returning number 0.
    ASSERT_EQ(0, CreateTargetKey(L"ZV reg A", false, m_out, kMaxText));
    EXPECT_EQ(Local(1), m_out);
    ASSERT_EQ(0, CreateTargetKey(L"ZV reg B", false, m_out, kMaxText));
    EXPECT_EQ(Local(2), m_out);

    // A gap is filled by the next creation; look-ups find the first registration of a name.
    ASSERT_EQ(0, RemoveTargetKey(Local(0).c_str()));
    // Number 0 is free after the removal and is taken before 3; after it, A remains only at number
    // 1.
    ASSERT_EQ(0, CreateTargetKey(L"ZV reg C", false, m_out, kMaxText));
    EXPECT_EQ(Local(0), m_out);
    ASSERT_EQ(0, FindTargetKey(L"ZV reg A", false, m_out, kMaxText));
    EXPECT_EQ(Local(1), m_out);
}

TEST_F(TargetRegistryTest, CreateTargetKeyFailsWithoutLeavingAnUnknownRegistration) {
    // Every registration path has this length, since the number is always padded to 16 digits.
    const size_t pathChars = Local(0).size();
    std::vector<wchar_t> exact(pathChars, L'#');  // one short: no room for the terminator
    // Result 5 for a buffer without room: the buffer is emptied and the list stays empty, so no
    // registration is left that no caller knows about.
    EXPECT_EQ(5, CreateTargetKey(L"ZV reg small", false, exact.data(), exact.size()));
    EXPECT_EQ(L'\0', exact[0]);
    EXPECT_THAT(ListEntries(false), IsEmpty());

    // An empty or a null name gives 2 before anything is written.
    EXPECT_EQ(2, CreateTargetKey(L"", false, m_out, kMaxText));
    EXPECT_EQ(2, CreateTargetKey(nullptr, false, m_out, kMaxText));
    EXPECT_THAT(ListEntries(false), IsEmpty());
}

TEST_F(TargetRegistryTest, CreateMonitoringRegReusesTheRegistrationOfThePrinterAndResetsIt) {
    // The success result is the length of the path written, the same for every number because of
    // the padding.
    const int pathChars = static_cast<int>(Local(0).size());
    // Into an empty user registry: every level is created.
    EXPECT_EQ(pathChars, CreateMonitoringReg(L"ZV reg one", m_out, kMaxText));
    EXPECT_EQ(Local(0), m_out);
    ASSERT_EQ(0, CreateTargetKey(L"ZV reg two", false, m_out, kMaxText));
    {
        CRegKey two(HKEY_CURRENT_USER, Local(1).c_str(), true);
        two.WriteDword(kTargetSetting, 255);
        two.WriteDword(kTargetTimer, 60);
        two.WriteDword(kTrayIconEnable, 0);
    }

    // A match ignoring case reuses number 1, rewrites the name in the caller's spelling and resets
    // setting and timer to 0 and 10.
    EXPECT_EQ(pathChars, CreateMonitoringReg(L"zv REG Two", m_out, kMaxText));
    EXPECT_EQ(Local(1), m_out);
    EXPECT_EQ(L"zv REG Two", ReadName(Local(1)).value_or(L"?"));
    EXPECT_EQ(0, ReadNumber(Local(1), kTargetSetting));
    EXPECT_EQ(10, ReadNumber(Local(1), kTargetTimer));
    EXPECT_EQ(0, ReadNumber(Local(1), kTrayIconEnable));  // other values stay

    // A new name takes the next free number, and after number 0 is removed the following creation
    // takes it again.
    EXPECT_EQ(pathChars, CreateMonitoringReg(L"ZV reg three", m_out, kMaxText));
    EXPECT_EQ(Local(2), m_out);
    ASSERT_EQ(0, RemoveTargetKey(Local(0).c_str()));
    EXPECT_EQ(pathChars, CreateMonitoringReg(L"ZV reg four", m_out, kMaxText));
    EXPECT_EQ(Local(0), m_out);

    // Failures give -1 and create nothing.
    wchar_t small[8];
    EXPECT_EQ(-1, CreateMonitoringReg(L"ZV reg five", small, 8));
    EXPECT_EQ(-1, CreateMonitoringReg(L"", m_out, kMaxText));
    // Registrations 0, 1 and 2 from above.
    EXPECT_EQ(3u, ListEntries(false).size());
}

TEST_F(TargetRegistryTest, FindTargetKeyComparesNamesIgnoringCaseWithinOneList) {
    // Result 4 when the list key is missing, 1 when the list holds no match, 0 with the path
    // written on a match.
    EXPECT_EQ(4, FindTargetKey(L"ZV reg", false, m_out, kMaxText));  // no list yet
    EXPECT_EQ(4, FindTargetKey(L"ZV reg", true, m_out, kMaxText));

    MakeRegistration(Local(0), nullptr);  // unreadable registrations are skipped
    MakeRegistration(Local(1), L"ORVIK ZV-4100 Reg");
    // Case folding covers letters outside ASCII: the lower-case spelling in the cases below finds
    // this name.
    MakeRegistration(Local(2), L"Drucker \u00C4rger");
    MakeRegistration(Network(0), L"IP_192.0.2.9");

    struct Case {
        const wchar_t* name;
        bool network;
        int result;
        std::wstring target;
    };
    // A prefix, the other list or an empty name gives 1 and an empty output.
    const Case cases[] = {
        {L"ORVIK ZV-4100 Reg", false, 0, Local(1)},
        {L"orvik zv-4100 REG", false, 0, Local(1)},
        {L"drucker \u00E4rger", false, 0, Local(2)},
        {L"ORVIK ZV-4100 Re", false, 1, L""},
        {L"ORVIK ZV-4100 Reg", true, 1, L""},
        {L"ip_192.0.2.9", true, 0, Network(0)},
        {L"IP_192.0.2.9", false, 1, L""},
        {L"", false, 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.network ? " (network)" : " (local)"));
        // Filled with junk first, so each case proves the output is overwritten, and emptied on a
        // miss.
        wcscpy(m_out, L"junk");
        EXPECT_EQ(c.result, FindTargetKey(c.name, c.network, m_out, kMaxText));
        EXPECT_EQ(c.target, m_out);
    }

    wchar_t small[16];
    // A buffer too short for the path also yields 1, like a miss.
    EXPECT_EQ(1, FindTargetKey(L"ORVIK ZV-4100 Reg", false, small, 16));
}

TEST_F(TargetRegistryTest, PortOnlyCallerGetsARegistrationInTheNetworkList) {
    bool network = false;
    bool created = true;
    // No printer, so no core library can be found to fill the defaults; the registration stays.
    EXPECT_EQ(4, GetOrRegisterTarget(L"", L"IP_192.0.2.20", L"ZV4100", &network, m_out, kMaxText, &created));
    EXPECT_TRUE(network);
    EXPECT_FALSE(created);
    EXPECT_EQ(L"IP_192.0.2.20", ReadName(Network(0)).value_or(L"?"));
    EXPECT_THAT(ListEntries(false), IsEmpty());

    // The second call finds the port ignoring case, so no second registration is made.
    EXPECT_EQ(0, GetOrRegisterTarget(L"", L"ip_192.0.2.20", L"ZV4100", &network, m_out, kMaxText, &created));
    EXPECT_TRUE(network);
    EXPECT_FALSE(created);
    EXPECT_EQ(Network(0), m_out);
    EXPECT_EQ(1u, ListEntries(true).size());

    // With a printer name the local list is used, whatever the port.
    MakeRegistration(Local(0), L"ZV reg local");
    // The printer name matches the local registration ignoring case, and network is set back to
    // false.
    EXPECT_EQ(0, GetOrRegisterTarget(L"zv reg LOCAL", L"IP_192.0.2.20", L"ZV4100", &network, m_out, kMaxText,
                                     &created));
    EXPECT_FALSE(network);
    EXPECT_EQ(Local(0), m_out);
}

TEST_F(TargetRegistryTest, RemoveTargetKeyDeletesTheRegistrationWithNestedSubkeys) {
    MakeRegistration(Local(0), L"ZV reg remove");
    MakeRegistration(Local(1), L"ZV reg stays");
    {
        // Nested keys at several depths under both registrations show that only the removed
        // registration's subtree goes.
        CRegKey notify(HKEY_CURRENT_USER, (Local(0) + L"\\Notify").c_str(), true);
        notify.WriteDword(L"001", 1);
        CRegKey deep(HKEY_CURRENT_USER, (Local(0) + L"\\IC_JP\\PopupInk01\\Inner").c_str(), true);
        deep.WriteDword(L"Count", 3);
        CRegKey ink(HKEY_CURRENT_USER, (Local(1) + L"\\IC_JP").c_str(), true);
        ink.WriteDword(L"EnvCheck", 1);
    }

    EXPECT_EQ(0, RemoveTargetKey(Local(0).c_str()));
    EXPECT_FALSE(KeyExists(Local(0)));
    EXPECT_EQ(L"ZV reg stays", ReadName(Local(1)).value_or(L"?"));
    EXPECT_EQ(1, ReadNumber(Local(1) + L"\\IC_JP", L"EnvCheck"));
    // Removing a registration that is gone gives -1.
    EXPECT_EQ(-1, RemoveTargetKey(Local(0).c_str()));

    // DeleteKeyTree removes any subkey tree and leaves the parent registration in place.
    EXPECT_EQ(0, DeleteKeyTree((Local(1) + L"\\IC_JP").c_str()));
    EXPECT_FALSE(KeyExists(Local(1) + L"\\IC_JP"));
    EXPECT_TRUE(KeyExists(Local(1)));
    EXPECT_EQ(-1, DeleteKeyTree((Local(1) + L"\\IC_JP").c_str()));
}

TEST_F(TargetRegistryTest, EmptyPathsNeverReachTheRootOfTheUser) {
    MakeRegistration(Local(0), L"ZV reg root guard");
    // An empty or a null path would name the user root itself; every such call gives -1 and the
    // registration survives.
    EXPECT_EQ(-1, RemoveTargetKey(L""));
    EXPECT_EQ(-1, RemoveTargetKey(nullptr));
    EXPECT_EQ(-1, DeleteKeyTree(L""));
    EXPECT_EQ(-1, DeleteKeyTree(nullptr));
    EXPECT_TRUE(KeyExists(Local(0)));
    // A key opened with a null path reads -1 as well.
    EXPECT_EQ(-1, CRegKey(HKEY_CURRENT_USER, nullptr).ReadDword(kTargetSetting));
}

TEST_F(TargetRegistryTest, GetTrayIconInfoTakesTheFirstRegistrationOfThePrinterThatHasTheValue) {
    DWORD enable = 7;
    EXPECT_EQ(0, GetTrayIconInfo(L"ZV reg tray", &enable));  // no list
    MakeRegistration(Local(0), L"ZV reg tray");                // no TrayIconEnable yet
    MakeRegistration(Local(1), L"ZV reg other");
    MakeRegistration(Local(2), L"zv REG TRAY");
    MakeRegistration(Local(3), L"ZV reg tray");
    CRegKey(HKEY_CURRENT_USER, Local(1).c_str(), true).WriteDword(kTrayIconEnable, 1);
    CRegKey(HKEY_CURRENT_USER, Local(2).c_str(), true).WriteDword(kTrayIconEnable, 0);
    CRegKey(HKEY_CURRENT_USER, Local(3).c_str(), true).WriteDword(kTrayIconEnable, 1);

    // Number 0 matches but has no value and number 1 has another name, so number 2, matching
    // ignoring case, decides with 0; number 3 is never reached.
    EXPECT_EQ(1, GetTrayIconInfo(L"ZV reg tray", &enable));
    EXPECT_EQ(0u, enable);
    enable = 7;
    // No match leaves enable as it was, 7.
    EXPECT_EQ(0, GetTrayIconInfo(L"ZV reg missing", &enable));
    EXPECT_EQ(7u, enable);
}

TEST_F(TargetRegistryTest, CleanupTargetsNeedsBothLists) {
    // With the lists missing, cleanup gives -1.
    EXPECT_EQ(-1, CleanupTargets());
}

// Notification defaults from a small profile.
class NotifyDefaultsTest : public TargetRegistryTest {
protected:
    // Writes a profile with an ITEMNUM below the item lines, item numbers with gaps, no ITEMNUM
    // and ITEMNUM 0, then makes the registration that receives the Notify values.
    void SetUp() override {
        TargetRegistryTest::SetUp();
        m_profile = TempPath(L"zv_foundation_notify.ini");
        std::ofstream ini{std::filesystem::path(m_profile)};
        // TrayIconEnable sits among the item lines of ZVTWO and is not taken as an item.
        ini << "[ZVTWO]\n"
               "PrnDll=zevcore.dll\n"
               "ITEMNUM=2\n"
               "ITEM001=1\n"
               "TrayIconEnable=1\n"
               "ITEM002=1\n"
               "ITEM003=1\n"
               "[ZVSPARSE]\n"
               "ITEMNUM=3\n"
               "ITEM002=0\n"
               "ITEM007=12\n"
               "[ZVNONE]\n"
               "ITEM001=1\n"
               "[ZVZERO]\n"
               "ITEMNUM=0\n"
               "ITEM001=1\n";
        MakeRegistration(Local(0), L"ZV reg notify");
    }
    void TearDown() override {
        ::DeleteFileW(m_profile.c_str());
        TargetRegistryTest::TearDown();
    }

    // The Notify values of the registration, name to number.
    static std::map<std::wstring, LONG> NotifyValues() {
        std::map<std::wstring, LONG> values;
        CRegKey notify(HKEY_CURRENT_USER, (Local(0) + L"\\Notify").c_str());
        wchar_t name[kMaxText];
        // EnumValue returns false past the last value; an absent Notify key gives an empty map.
        for (DWORD i = 0; notify.EnumValue(i, name); ++i) values[name] = notify.ReadDword(name);
        return values;
    }

    std::wstring m_profile;
};

TEST_F(NotifyDefaultsTest, KeepsExistingChoicesAndAddsMissingItemsUpToItemNum) {
    using Values = std::map<std::wstring, LONG>;
    struct Case {
        const char* what;
        const wchar_t* section;
        Values before;  // Notify values present before the call; empty: no Notify key
        int result;
        Values after;
    };
    // ITEMNUM counts item lines that are present, not item numbers: ZVSPARSE has two lines under
    // its ITEMNUM 3 and gets 002 and 007, while ZVTWO stops after its second line. Existing values
    // are never overwritten, and the result is 1 even when nothing was added.
    const Case cases[] = {
        {"new key, only the first ITEMNUM items", L"ZVTWO", {}, 1, {{L"001", 1}, {L"002", 1}}},
        {"existing 002 = 0 kept, 001 added", L"ZVTWO", {{L"002", 0}}, 1, {{L"001", 1}, {L"002", 0}}},
        {"existing values all kept", L"ZVTWO", {{L"001", 0}, {L"002", 0}}, 1, {{L"001", 0}, {L"002", 0}}},
        {"fewer item lines than ITEMNUM", L"ZVSPARSE", {}, 1, {{L"002", 0}, {L"007", 12}}},
        {"no ITEMNUM", L"ZVNONE", {{L"009", 1}}, 0, {{L"009", 1}}},
        {"ITEMNUM 0", L"ZVZERO", {}, 0, {}},
        {"no such section", L"ZVMISSING", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, (Local(0) + L"\\Notify").c_str());
        if (!c.before.empty()) {
            CRegKey notify(HKEY_CURRENT_USER, (Local(0) + L"\\Notify").c_str(), true);
            for (const auto& [name, value] : c.before) notify.WriteDword(name.c_str(), static_cast<DWORD>(value));
        }
        EXPECT_EQ(c.result, SetNotifyDefaults(Local(0).c_str(), c.section, m_profile.c_str()));
        EXPECT_EQ(c.after, NotifyValues());
    }
    // A profile file that does not exist gives 0.
    EXPECT_EQ(0, SetNotifyDefaults(Local(0).c_str(), L"ZVTWO", TempPath(L"zv_foundation_none.ini").c_str()));
}

// Registrations of spooler printers: the sample driver package and the printer's core library,
// whose PrSetRegDefaultValue fills a new registration with the defaults of the model's profile.
class SpoolerTargetTest : public TargetRegistryTest {};

TEST_F(SpoolerTargetTest, CleanupTargetsRemovesRegistrationsOfPrintersThatAreGone) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const std::wstring gone = L"ZV foundation reg gone";
    // Installing and then deleting a printer gives a name the spooler no longer knows.
    ASSERT_TRUE(test::AddSamplePrinter(gone, sample.fourInk));

    MakeRegistration(Local(0), gone.c_str());
    MakeRegistration(Local(1), L"ZV foundation reg never installed");
    MakeRegistration(Local(2), L"");
    MakeRegistration(Local(3), nullptr);
    MakeRegistration(Local(4), sample.sixInk.printerName.c_str());
    MakeRegistration(Local(5), L"ZV foundation reg never installed");
    MakeRegistration(Network(0), L"IP_192.0.2.30");
    MakeRegistration(Network(1), L"");
    MakeRegistration(Network(2), nullptr);
    MakeRegistration(Network(3), L"IP_192.0.2.31");
    ASSERT_TRUE(test::DeleteSamplePrinter(gone));

    // Local entries with an unknown printer, an empty name or no Name are removed, and only the
    // installed six-ink printer's registration stays. The network list keeps its two port names
    // and drops the empty and nameless entries.
    EXPECT_EQ(0, CleanupTargets());
    EXPECT_THAT(ListEntries(false), ElementsAre(L"P0000000000000004"));
    EXPECT_THAT(ListEntries(true), ElementsAre(L"P0000000000000000", L"P0000000000000003"));
}

// Only the spooler's "no such printer" removes a registration: a spooler that fails in any other
// way (restarting, access refused, RPC failure) leaves every registration and its settings alone.
DWORD g_openError = ERROR_SUCCESS;
// Printer-open probe that returns the error stored in g_openError, whatever the name.
DWORD OpenFailsWith(const wchar_t*) { return g_openError; }

TEST_F(TargetRegistryTest, CleanupTargetsKeepsRegistrationsWhenTheSpoolerFailsOtherwise) {
    MakeRegistration(Local(0), L"ZV foundation reg spooler away");
    MakeRegistration(Local(1), L"ZV foundation reg spooler away 2");
    MakeRegistration(Network(0), L"IP_192.0.2.40");
    const ScopedPrinterOpenProbe probe(&OpenFailsWith);
    // Each error other than an unknown printer name leaves both local registrations in place.
    for (const DWORD error : {static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE), static_cast<DWORD>(ERROR_ACCESS_DENIED),
                              static_cast<DWORD>(ERROR_INVALID_PARAMETER), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)}) {
        SCOPED_TRACE(error);
        g_openError = error;
        EXPECT_EQ(0, CleanupTargets());
        EXPECT_THAT(ListEntries(false), ElementsAre(L"P0000000000000000", L"P0000000000000001"));
    }
    // Only this error removes the local registrations; the network registration, named by a port,
    // stays.
    g_openError = ERROR_INVALID_PRINTER_NAME;
    EXPECT_EQ(0, CleanupTargets());
    EXPECT_THAT(ListEntries(false), IsEmpty());
    EXPECT_THAT(ListEntries(true), ElementsAre(L"P0000000000000000"));
}

TEST(PrinterPresence, OnlyAnUnknownPrinterNameIsGone) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    // An installed sample printer is not gone; an unknown name is.
    EXPECT_FALSE(IsPrinterGone(sample.fourInk.printerName.c_str()));
    EXPECT_TRUE(IsPrinterGone(L"ZV foundation no such printer"));
    // An empty name fails with another error in the spooler, and is never "gone" anyway.
    EXPECT_FALSE(IsPrinterGone(L""));
    // A null name is not gone either.
    EXPECT_FALSE(IsPrinterGone(nullptr));
}

// Puts a library at the place the profile names for the printer's core library, and puts back
// whatever was there before.
class CoreLibraryPlacement {
public:
    // A backup file left by a crashed run is restored before the current library is moved aside;
    // m_hadOriginal records whether there was a file to move.
    explicit CoreLibraryPlacement(const std::wstring& target) : m_target(target), m_backup(target + L".zevtest") {
        if (::GetFileAttributesW(m_backup.c_str()) != INVALID_FILE_ATTRIBUTES) Restore();  // left by a crash
        m_hadOriginal = ::MoveFileExW(m_target.c_str(), m_backup.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
    ~CoreLibraryPlacement() { Restore(); }
    // Replaces the file at the library place with a copy of source; an empty source leaves nothing
    // there, which gives the missing-library case.
    bool Place(const std::wstring& source) {
        ::DeleteFileW(m_target.c_str());
        return source.empty() || ::CopyFileW(source.c_str(), m_target.c_str(), FALSE) != FALSE;
    }

private:
    // Removes what Place put there and moves the backup back when there was an original or a
    // backup file exists. Clearing m_hadOriginal makes a second call only delete the target.
    void Restore() {
        ::DeleteFileW(m_target.c_str());
        if (m_hadOriginal || ::GetFileAttributesW(m_backup.c_str()) != INVALID_FILE_ATTRIBUTES)
            ::MoveFileExW(m_backup.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING);
        m_hadOriginal = false;
    }

    std::wstring m_target;
    std::wstring m_backup;
    bool m_hadOriginal = false;
};

// Folder of the running test executable, trailing backslash included, next to which the test core
// library is looked for.
std::wstring TestBinaryFolder() {
    wchar_t path[MAX_PATH];
    const DWORD len = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, len);
    // find_last_of gives the index of the last backslash, and +1 keeps that backslash in the
    // folder.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

class RegisterTargetTest : public SpoolerTargetTest {
protected:
    // Where the profile puts the core library of a sample printer.
    static std::wstring CoreLibraryPath(const test::SamplePrinter& printer) {
        // GetPrnDllPath gives 1 when it resolved the library path from driver, model and printer
        // name.
        wchar_t path[kMaxText];
        EXPECT_EQ(1, GetPrnDllPath(path, kMaxText, printer.driverName.c_str(), printer.modelId.c_str(),
                                   printer.printerName.c_str()));
        return path;
    }
};

TEST_F(RegisterTargetTest, FillsANewRegistrationThroughThePrinterCoreLibrary) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& six = sample.sixInk;
    CoreLibraryPlacement placement(CoreLibraryPath(six));
    // The empty wide literal before the macro joins the two literals into one wide string, so
    // ZEV_PRNLIB_FILE may be a narrow literal.
    ASSERT_TRUE(placement.Place(TestBinaryFolder() + L"" ZEV_PRNLIB_FILE));

    // The new registration gets the name, setting 0 and timer 10, and the library then fills in
    // the model's defaults checked below.
    ASSERT_EQ(0, RegisterTarget(six.printerName.c_str(), six.portName.c_str(), six.modelId.c_str(), false, m_out,
                                kMaxText));
    EXPECT_EQ(Local(0), m_out);
    EXPECT_EQ(six.printerName, ReadName(Local(0)).value_or(L"?"));
    EXPECT_EQ(0, ReadNumber(Local(0), kTargetSetting));
    EXPECT_EQ(10, ReadNumber(Local(0), kTargetTimer));
    // The model's section of the sample profile.
    EXPECT_EQ(0, ReadNumber(Local(0), kSoundNotifyEnable));
    EXPECT_EQ(1, ReadNumber(Local(0), kTrayIconEnable));
    EXPECT_EQ(1, ReadNumber(Local(0), kTrayIconSelected));
    const std::wstring notify = Local(0) + L"\\Notify";
    EXPECT_EQ(1, ReadNumber(notify, L"012"));
    EXPECT_EQ(0, ReadNumber(notify, L"011"));
    EXPECT_EQ(1, ReadNumber(notify, L"009"));
    EXPECT_EQ(1, ReadNumber(notify, L"501"));
    EXPECT_EQ(1, ReadNumber(notify, L"013"));


    // Found from now on; another printer is registered and reported as created.
    bool network = true;
    bool created = true;
    // Already registered, so it is found: created is false and network is set to false for the
    // local list.
    EXPECT_EQ(0, GetOrRegisterTarget(six.printerName.c_str(), six.portName.c_str(), six.modelId.c_str(), &network,
                                     m_out, kMaxText, &created));
    EXPECT_FALSE(network);
    EXPECT_FALSE(created);
    EXPECT_EQ(Local(0), m_out);

    const test::SamplePrinter& four = sample.fourInk;
    // The four-ink printer is new, so it gets number 1 and created is true; its values come from
    // its own model section, and no Notify 001 is written.
    EXPECT_EQ(0, GetOrRegisterTarget(four.printerName.c_str(), four.portName.c_str(), four.modelId.c_str(),
                                     &network, m_out, kMaxText, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(Local(1), m_out);
    EXPECT_EQ(1, ReadNumber(Local(1), kSoundNotifyEnable));
    EXPECT_EQ(0, ReadNumber(Local(1), kTrayIconSelected));
    EXPECT_EQ(0, ReadNumber(Local(1) + L"\\Notify", L"501"));
    EXPECT_EQ(1, ReadNumber(Local(1) + L"\\Notify", L"013"));
    EXPECT_EQ(-1, ReadNumber(Local(1) + L"\\Notify", L"001"));
}

TEST_F(RegisterTargetTest, ReportsAMissingLibraryOrExportAndKeepsTheRegistration) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& four = sample.fourInk;
    CoreLibraryPlacement placement(CoreLibraryPath(four));

    ASSERT_TRUE(placement.Place(L""));
    // With no library at the place, the result is 4 and the registration stays at number 0.
    EXPECT_EQ(4, RegisterTarget(four.printerName.c_str(), four.portName.c_str(), four.modelId.c_str(), false, m_out,
                                kMaxText));
    EXPECT_EQ(Local(0), m_out);
    EXPECT_EQ(four.printerName, ReadName(Local(0)).value_or(L"?"));

    // A library without the export: the bitmap module of the package.
    ASSERT_TRUE(placement.Place(sample.packageDir + L"\\" + test::SampleFileNames().bitmaps));
    // The library loads but lacks the export: result 5, a new registration at 1 and no tray value
    // written.
    EXPECT_EQ(5, RegisterTarget(four.printerName.c_str(), four.portName.c_str(), four.modelId.c_str(), false, m_out,
                                kMaxText));
    EXPECT_EQ(Local(1), m_out);
    EXPECT_EQ(-1, ReadNumber(Local(1), kTrayIconEnable));

    // Registering a printer cleans up first: a registration of a printer that is gone goes.
    MakeRegistration(Local(5), L"ZV foundation reg never installed");
    // Even though this call fails with 5, the cleanup it runs first removes number 5.
    EXPECT_EQ(5, RegisterTarget(four.printerName.c_str(), four.portName.c_str(), four.modelId.c_str(), false, m_out,
                                kMaxText));
    EXPECT_FALSE(KeyExists(Local(5)));
}

}  // namespace
}  // namespace zev
