// The ink query exports through the loaded zevcore.dll, as a driver reaches them with
// GetProcAddress and the header's types: the common start, the size protocol, the system-wide
// mark, the records of the nine-ink sample printer against the printer simulator, and the model
// facts.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/ink_query_mark_holder.h"
#include "api/zevcore_host.h"
#include "support/simulator_test_base.h"
#include "support/test_driver.h"

namespace zev::test {
namespace {

// These are the sizes the size protocol writes back when a caller's header is too small.
constexpr DWORD kHeaderSize = sizeof(ZEV_INK_STATUS_HEADER);
constexpr DWORD kHeaderExSize = sizeof(ZEV_INK_STATUS_EX_HEADER);

// The nine-ink printer: nine inks in the canonical order with capacity bytes, Light Cyan
// (position 4) running low and its chip not recognised by the printer's logo check, three
// maintenance tanks; every slot's chip answers, slot 4 with another logo.
std::string NineInkScenario(const std::string& channels = "channel = 0x10000005 0x0007",
                            const std::string& model = "ZV9900") {
    // The scenario has one printer whose status step carries warnings 0x14, nine ink lines, three
    // maintenance tanks, and one chip section per slot. The two parameters move the printer to
    // other channels or make its device ID name another model.
    std::string text = "[printer nine]\nname = ORVIK ZV-9900\nport = COM1:\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:" +
                       model + ";\n" + channels + "\n\n[step nine]\nstatus = 4\nwarnings = 0x14\n";
    // Each row holds the first two numbers of one position's ink line. The records test checks the
    // colour bits the library turns them into.
    const int codes[9][2] = {{0x07, 0x05}, {0x0F, 0x0C}, {0x0B, 0x00}, {0x0A, 0x08}, {0x06, 0x04},
                             {0x03, 0x01}, {0x04, 0x02}, {0x01, 0x00}, {0x05, 0x03}};
    // Position 6 is at 0, and the records test reads it back as empty (condition 2). Position 4,
    // at 40, is read back as low.
    const int levels[9] = {70, 65, 80, 55, 40, 35, 0, 90, 75};
    for (int p = 0; p < 9; ++p) {
        // The fourth number on each line is the capacity, 0x50 plus the position, which comes back
        // as byCapacity.
        text += "ink = " + std::to_string(codes[p][0]) + " " + std::to_string(codes[p][1]) + " " +
                std::to_string(levels[p]) + " " + std::to_string(0x50 + p) + "\n";
    }
    // The three tank levels 30, 20, 10 come back as level/state byte pairs 30,0 20,0 10,0.
    text += "maintenance = 30 20 10\ndata24 = 0x00100000\n";
    // Every chip has year 0x25, month slot+1 and ic1 0x9900+slot, so slot 8 reports month 9. Only
    // slot 4 names the logo OTHER.
    for (int slot = 0; slot < 9; ++slot) {
        text += "\n[chip nine]\nslot = " + std::to_string(slot) + "\nyear = 0x25\nmonth = " + std::to_string(slot + 1) +
                "\nic1 = " + std::to_string(0x9900 + slot) + "\nic2 = 1\nlogo = " + (slot == 4 ? "OTHER" : "ORVIK") + "\n";
    }
    return text;
}

// Copies a fixed-size WCHAR field up to its terminator for comparison.
std::wstring Text(const WCHAR* field) { return std::wstring(field); }

// Each test loads the installed zevcore.dll after the sample printers are installed, and unloads
// it in TearDown.
class InkQueryTest : public SimulatorTestBase {
protected:
    InkQueryTest() : SimulatorTestBase(L"zevink") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        m_nine = InstallSamplePrinters().nineInk.printerName;
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
    }
    void TearDown() override {
        m_host.Unload();
        SimulatorTestBase::TearDown();
    }

    // Always asks for level 1 and discards the supported level.
    int InkStatus(const std::wstring& printer, ZEV_INK_STATUS_HEADER* header, DWORD* size) {
        DWORD support = 0;
        return m_host->PrGetInkStatus(printer.c_str(), 1, &support, header, size);
    }

    ZevCoreHost m_host;
    std::wstring m_nine;
};

// The whole case array is evaluated before any check, so all these calls have run by the time the
// loop compares results.
TEST_F(InkQueryTest, CommonStartAndArgumentFailures) {
    WriteScenario(NineInkScenario());
    const wchar_t* nine = m_nine.c_str();
    ZEV_INK_STATUS_HEADER header{};
    ZEV_SPEC facts{};
    DWORD size = kHeaderSize;
    DWORD support = 0;
    DWORD specSize = sizeof(ZEV_SPEC);
    const std::wstring tooLong(300, L'Z');
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"ink status, no name", m_host->PrGetInkStatus(nullptr, 1, &support, &header, &size), ZEV_INK_ERR_NULL},
        {"ink status, no size", m_host->PrGetInkStatus(nine, 1, &support, &header, nullptr), ZEV_INK_ERR_NULL},
        {"ink status, empty name", m_host->PrGetInkStatus(L"", 1, &support, &header, &size), ZEV_INK_ERR_EMPTY_NAME},
        {"ink status ex, empty name", m_host->PrGetInkStatusEx(L"", 1, &support, &header, &size), ZEV_INK_ERR_EMPTY_NAME},
        {"unknown printer: no configuration library", m_host->PrGetInkStatus(L"ZV no such printer", 1, &support, &header, &size),
         ZEV_INK_ERR_NO_DRIVER_LIBRARY},
        {"a name no spooler printer can have", m_host->PrGetInkStatus(tooLong.c_str(), 1, &support, &header, &size),
         ZEV_INK_ERR_NO_DRIVER},
        {"model facts, a name no spooler printer can have", m_host->PrGetZevSpec(tooLong.c_str(), 1, &support, &facts, &specSize),
         ZEV_INK_ERR_NO_DRIVER},
        {"model facts, no size", m_host->PrGetZevSpec(nine, 1, &support, &facts, nullptr), ZEV_INK_ERR_NULL},
        {"ink name, empty name", m_host->PrGetInkName(L"", 1, nullptr, &size), ZEV_INK_ERR_EMPTY_NAME},
        {"static inks, no name", m_host->PrGetStaticInkInfo(nullptr, 1, &support, &facts, &size), ZEV_INK_ERR_NULL},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    // None of the argument failures reached a printer, since no device ID was requested.
    EXPECT_TRUE(Calls("BDGetDeviceID").empty());

    // Only level 1 exists.
    for (auto query : {m_host->PrGetInkStatus, m_host->PrGetInkStatusEx, m_host->PrGetStaticInkInfo, m_host->PrGetZevSpec}) {
        // Support is reset to 0 so that the 1 seen afterwards is written by the call. Every query
        // reports level 1 as its supported level when asked for level 2.
        support = 0;
        EXPECT_EQ(query(nine, 2, &support, &header, &size), ZEV_INK_ERR_LEVEL);
        EXPECT_EQ(support, 1u);
        // Level 0 fails with the level error even when no support pointer is given.
        EXPECT_EQ(query(nine, 0, nullptr, &header, &size), ZEV_INK_ERR_LEVEL);
    }
    EXPECT_FALSE(InkQueryMarkExists()) << "the mark is given back on every path";
}

// Printers of drivers of this test whose configuration lacks what the common start needs: the
// model ID, the profile, or a resource module that loads. Nothing is asked of a printer, and the
// static ink information, which needs none of them, still answers.
TEST_F(InkQueryTest, CommonStartFailuresOfIncompleteDrivers) {
    // Each case's test driver is installed from the sample package directory.
    const SampleInstall& installed = InstallSamplePrinters();
    // The install section always registers InstallPath. The extra lines add ModelID and Profile
    // entries, and leaving one out causes the failure a case expects.
    const auto setupData = [](const std::string& driver, const std::string& lines) {
        return "[Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\" + driver +
               "\"\nREGENTER=DRV,\"InstallPath\",DRIVERDIR\n" + lines;
    };
    // The model's facts, with counts too large for their bytes; the language section names the
    // resource module.
    const auto profile = [](const std::string& model, const std::string& resDll) {
        // The tank count 700 and ink count 300 do not fit in a byte. PrGetZevSpec reports both as
        // 255.
        return "[" + model + "]\nOVWVER=1.23\nDRVNAME=ZV test\nMaintenanceTankNum=700\n[CSIC]\nIInum=300\n"
               "[Language]\nENU=9,1\n[ENU]\nResDll=" + resDll + "\n";
    };
    struct Case {
        const char* what;
        std::wstring driver;
        std::wstring stem;
        std::string setupData;
        std::vector<TestDriver::File> files;
        int inkStatus;  // PrGetInkStatus and PrGetInkStatusEx
        int inkName;
        int zevSpec;
    };
    // Without a profile, PrGetInkName fails for the missing resource module rather than the
    // missing profile. When only the resource module is bad, the model facts still load (0).
    const Case cases[] = {
        {"no model ID", L"ZV ink query no model ID", L"ZVIQNM",
         setupData("ZV ink query no model ID", "REGENTER=DRV,\"Profile\",DRIVERDIR+\"\\ZVIQNM.PRF\"\n"),
         {{L"ZVIQNM.PRF", profile("ZVIQNM", "ZVRESENU.DLL")}}, ZEV_INK_ERR_NO_MODEL_ID, ZEV_INK_ERR_NO_MODEL_ID,
         ZEV_INK_ERR_NO_MODEL_ID},
        // Without a profile there is no language section either: no resource module for the names.
        {"no profile", L"ZV ink query no profile", L"ZVIQNP",
         setupData("ZV ink query no profile", "REGENTER=DRV,\"ModelID\",\"ZVIQNP\"\n"), {}, ZEV_INK_ERR_NO_PROFILE,
         ZEV_INK_ERR_NO_RESOURCES, ZEV_INK_ERR_NO_PROFILE},
        {"resource module missing", L"ZV ink query no resources", L"ZVIQNR",
         setupData("ZV ink query no resources",
                   "REGENTER=DRV,\"ModelID\",\"ZVIQNR\"\nREGENTER=DRV,\"Profile\",DRIVERDIR+\"\\ZVIQNR.PRF\"\n"),
         {{L"ZVIQNR.PRF", profile("ZVIQNR", "ZVIQNONE.DLL")}}, ZEV_INK_ERR_NO_RESOURCES, ZEV_INK_ERR_NO_RESOURCES, 0},
        {"resource module not a module", L"ZV ink query bad resources", L"ZVIQBR",
         setupData("ZV ink query bad resources",
                   "REGENTER=DRV,\"ModelID\",\"ZVIQBR\"\nREGENTER=DRV,\"Profile\",DRIVERDIR+\"\\ZVIQBR.PRF\"\n"),
         {{L"ZVIQBR.PRF", profile("ZVIQBR", "ZVIQBR.DLL")}, {L"ZVIQBR.DLL", "not a module"}}, ZEV_INK_ERR_NO_RESOURCES,
         ZEV_INK_ERR_NO_RESOURCES, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDriver driver(installed.packageDir, c.driver, c.stem, c.setupData, c.files);
        ASSERT_TRUE(driver.Installed());
        const std::wstring printer = std::wstring(c.driver) + L" printer";
        ASSERT_TRUE(driver.AddTestPrinter(printer, L"LPT3:"));

        // The buffers have room for every slot and no maintenance tanks. Each case still expects
        // the start failure code.
        ZEV_IC_STATUS inks[ZEV_INK_SLOTS];
        ZEV_INK_STATUS_HEADER header{};
        header.dwIcStatusSize = sizeof(inks);
        header.pIcStatus = inks;
        header.dwMainteSize = 0;
        DWORD size = kHeaderSize;
        DWORD support = 0;
        EXPECT_EQ(m_host->PrGetInkStatus(printer.c_str(), 1, &support, &header, &size), c.inkStatus);
        ZEV_IC_STATUS_EX chips[ZEV_INK_SLOTS];
        ZEV_INK_STATUS_EX_HEADER headerEx{};
        headerEx.dwIcStatusExSize = sizeof(chips);
        headerEx.pIcStatusEx = chips;
        size = kHeaderExSize;
        EXPECT_EQ(m_host->PrGetInkStatusEx(printer.c_str(), 1, &support, &headerEx, &size), c.inkStatus);
        wchar_t name[64];
        size = 64;
        // Bits 0x3 name two colours, and the name is only built with a loadable resource module.
        EXPECT_EQ(m_host->PrGetInkName(printer.c_str(), 0x3, name, &size), c.inkName);
        ZEV_SPEC facts{};
        size = sizeof(facts);
        EXPECT_EQ(m_host->PrGetZevSpec(printer.c_str(), 1, &support, &facts, &size), c.zevSpec);
        if (c.zevSpec == 0) {
            EXPECT_EQ(Text(facts.Ovwver), L"1.23") << "the facts come from the driver's own profile";
            EXPECT_EQ(facts.bCsic, 1);
            EXPECT_EQ(facts.IInum, 255) << "clamped for its byte";
            EXPECT_EQ(facts.MainteTankNum, 255);
        }
        ZEV_STATIC_INK names[ZEV_INK_SLOTS];
        size = sizeof(names);
        // The static ink information answers 0 in every case, incomplete configuration or not.
        EXPECT_EQ(m_host->PrGetStaticInkInfo(printer.c_str(), 1, &support, names, &size), 0);
        EXPECT_FALSE(InkQueryMarkExists());
    }
    EXPECT_TRUE(Calls("BDGetDeviceID").empty()) << "no printer was asked";
}

TEST_F(InkQueryTest, InkStatusSizeProtocol) {
    WriteScenario(NineInkScenario());
    DWORD size = 0;
    // With size 0 and no header, the size check comes first: TOO_SMALL, and size is set to the
    // header size.
    EXPECT_EQ(InkStatus(m_nine, nullptr, &size), ZEV_INK_ERR_TOO_SMALL);
    EXPECT_EQ(size, kHeaderSize);
    // The same call with the size now right fails on the missing header instead.
    EXPECT_EQ(InkStatus(m_nine, nullptr, &size), ZEV_INK_ERR_NULL) << "size given, header missing";

    // A header the caller says is too small gets only its size written back.
    ZEV_INK_STATUS_HEADER header;
    // The 0xAB fill shows whether the call wrote any byte of the header.
    std::memset(&header, 0xAB, sizeof(header));
    size = kHeaderSize - 1;
    EXPECT_EQ(InkStatus(m_nine, &header, &size), ZEV_INK_ERR_TOO_SMALL);
    EXPECT_EQ(size, kHeaderSize);
    const std::vector<uint8_t> untouched(sizeof(header), 0xAB);
    EXPECT_EQ(std::memcmp(&header, untouched.data(), sizeof(header)), 0);

    // An array of 400 bytes: the needed sizes come back, the array stays as it was.
    ZEV_IC_STATUS inks[ZEV_INK_SLOTS];
    std::memset(inks, 0xCD, sizeof(inks));
    header = {};
    // Nine records take 432 bytes, 48 each, so 400 is too small. The 6 maintenance bytes fit the
    // three tanks.
    header.dwIcStatusSize = 400;
    header.dwMainteSize = 6;
    header.pIcStatus = inks;
    size = kHeaderSize;
    EXPECT_EQ(InkStatus(m_nine, &header, &size), ZEV_INK_ERR_TOO_SMALL);
    // Both needed sizes are written back even though only the ink array was short.
    EXPECT_EQ(header.dwIcStatusSize, 432u);
    EXPECT_EQ(header.dwMainteSize, 6u) << "three tanks";
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(inks)[0], 0xCD);
    header.dwIcStatusSize = 432;
    // Five bytes are one short of three tank pairs.
    header.dwMainteSize = 5;
    EXPECT_EQ(InkStatus(m_nine, &header, &size), ZEV_INK_ERR_TOO_SMALL);
    EXPECT_EQ(header.dwMainteSize, 6u);
    // All size checks finish before the printer's status is read.
    EXPECT_TRUE(Calls("BDGetStatus").empty()) << "nothing was asked of the printer's status";
    EXPECT_FALSE(InkQueryMarkExists());
}

TEST_F(InkQueryTest, InkStatusRecordsOfTheNineInkPrinter) {
    WriteScenario(NineInkScenario());
    ZEV_IC_STATUS inks[ZEV_INK_SLOTS];
    uint8_t extra[11];
    uint8_t mainte[6];
    std::memset(inks, 0xCD, sizeof(inks));
    std::memset(extra, 0x11, sizeof(extra));
    ZEV_INK_STATUS_HEADER header{};
    // Exactly nine records' worth of room.
    header.dwIcStatusSize = 432;
    header.pIcStatus = inks;
    // Ten extra bytes are written, all 0xFF here, and the byte after them keeps its 0x11 fill.
    header.pExtraBytes = extra;
    header.dwMainteSize = sizeof(mainte);
    header.pMainte = mainte;
    DWORD size = kHeaderSize;
    ASSERT_EQ(InkStatus(m_nine, &header, &size), 0);
    // The plain status is evaluated at level 1, while the chip query reports 9.
    EXPECT_EQ(header.dwEvaluated, 1u);
    EXPECT_EQ(header.dwIcStatusSize, 432u);
    EXPECT_EQ(Text(inks[0].szName), L"ZV99 Light/Magenta");
    EXPECT_EQ(Text(inks[1].szName), L"ZV99 Light Light/Bl") << "cut to 19 characters";
    EXPECT_EQ(Text(inks[7].szName), L"ZV99 Photo/Black");
    // These are the colour bits expected per position. Position 8 has bit 0x8, which the
    // four-and-nine test checks again.
    const DWORD bits[9] = {0x20, 0x1000, 0x100, 0x80, 0x10, 0x2, 0x4, 0x1, 0x8};
    for (int p = 0; p < 9; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(inks[p].dwColorCode, bits[p]);
        EXPECT_EQ(inks[p].byCapacity, 0x50 + p);
        // Position 4's chip has the OTHER logo, so it alone is marked not genuine.
        EXPECT_EQ(inks[p].byGenuine, p == 4 ? ZEV_INK_NOT_GENUINE : ZEV_INK_GENUINE);
    }
    EXPECT_EQ(inks[0].byRemain, 70);
    EXPECT_EQ(inks[0].byCondition, 0);
    EXPECT_EQ(inks[4].byCondition, 1) << "low";
    EXPECT_EQ(inks[6].byCondition, 2) << "empty";
    EXPECT_EQ(header.dwMainteSize, 6u);
    // Each tank is a level byte followed by a state byte of 0.
    const uint8_t pairs[6] = {30, 0, 20, 0, 10, 0};
    EXPECT_EQ(std::memcmp(mainte, pairs, 6), 0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(extra[i], 0xFF) << i;
    EXPECT_EQ(extra[10], 0x11) << "ten extra bytes, not more";
    // One query reads the printer's status twice.
    EXPECT_EQ(Calls("BDGetStatus").size(), 2u);
    EXPECT_FALSE(InkQueryMarkExists());

    // Room for two tanks only: the model has three.
    uint8_t two[4] = {1, 2, 3, 4};
    header.dwMainteSize = sizeof(two);
    header.pMainte = two;
    EXPECT_EQ(InkStatus(m_nine, &header, &size), ZEV_INK_ERR_TOO_SMALL);
    EXPECT_EQ(header.dwMainteSize, 6u);
    // On TOO_SMALL the needed size is written back and the buffer is left as it was.
    EXPECT_EQ(two[0], 1) << "nothing written";

    // Room for four pairs: the status reports exactly three tanks or none, so all four report
    // nothing (level 0xFF, state 0); a fifth pair's bytes stay.
    uint8_t four[10];
    std::memset(four, 0x22, sizeof(four));
    // Only 8 of the 10 bytes are declared, so the last pair must stay 0x22.
    header.dwMainteSize = 8;
    header.pMainte = four;
    ASSERT_EQ(InkStatus(m_nine, &header, &size), 0);
    EXPECT_EQ(header.dwMainteSize, 8u);
    const uint8_t none[10] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0x22, 0x22};
    EXPECT_EQ(std::memcmp(four, none, sizeof(four)), 0);
}

// The caller's maintenance size says how much it has room for (up to 4 GiB); the status knows
// three tanks. The export fills the caller's buffer and allocates nothing by that size: with
// 64 MiB declared, the process's peak working set grows by far less than another 64 MiB.
TEST_F(InkQueryTest, InkStatusAllocatesNothingByTheDeclaredMaintenanceSize) {
    WriteScenario(NineInkScenario());
    ZEV_IC_STATUS inks[ZEV_INK_SLOTS];
    uint8_t mainte[6];
    ZEV_INK_STATUS_HEADER header{};
    header.dwIcStatusSize = 432;
    header.pIcStatus = inks;
    header.dwMainteSize = sizeof(mainte);
    header.pMainte = mainte;
    DWORD size = kHeaderSize;
    // The first query loads everything once, so those allocations fall before the baseline.
    ASSERT_EQ(InkStatus(m_nine, &header, &size), 0);  // everything loaded once

    constexpr DWORD kDeclared = 64u << 20;
    // Filling the vector touches every page, so the buffer itself is already counted in the
    // baseline peak.
    std::vector<uint8_t> room(kDeclared, 0x22);  // touched: part of the working set from here on
    PROCESS_MEMORY_COUNTERS before{};
    ASSERT_TRUE(::K32GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof before));
    header.dwMainteSize = kDeclared;
    header.pMainte = room.data();
    ASSERT_EQ(InkStatus(m_nine, &header, &size), 0);
    PROCESS_MEMORY_COUNTERS after{};
    ASSERT_TRUE(::K32GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof after));
    // A growth limit of half the declared 64 MiB would be exceeded by any copy of that size.
    EXPECT_LT(after.PeakWorkingSetSize, before.PeakWorkingSetSize + kDeclared / 2)
        << "peak working set grew by " << (after.PeakWorkingSetSize - before.PeakWorkingSetSize) / 1024 << " KiB";
    EXPECT_EQ(header.dwMainteSize, kDeclared);
    // The first and last pairs both hold level 0xFF and state 0.
    EXPECT_EQ(room[0], 0xFF);
    EXPECT_EQ(room[1], 0);
    EXPECT_EQ(room[kDeclared - 2], 0xFF);
    EXPECT_EQ(room[kDeclared - 1], 0);
}

TEST_F(InkQueryTest, InkStatusExReadsTheChips) {
    WriteScenario(NineInkScenario());
    DWORD support = 0;
    DWORD size = kHeaderExSize;
    ZEV_IC_STATUS_EX inks[ZEV_INK_SLOTS];
    std::memset(inks, 0xCD, sizeof(inks));
    ZEV_INK_STATUS_EX_HEADER header{};
    // Nine chip records take 828 bytes, 92 each, so 827 is one byte short.
    header.dwIcStatusExSize = 827;
    header.pIcStatusEx = inks;
    EXPECT_EQ(m_host->PrGetInkStatusEx(m_nine.c_str(), 1, &support, &header, &size), ZEV_INK_ERR_TOO_SMALL);
    EXPECT_EQ(header.dwIcStatusExSize, 828u);
    ASSERT_EQ(m_host->PrGetInkStatusEx(m_nine.c_str(), 1, &support, &header, &size), 0);
    EXPECT_EQ(header.dwEvaluated, 9u);
    EXPECT_EQ(Text(inks[0].Logo), L"ORVIK");
    EXPECT_EQ(Text(inks[4].Logo), L"OTHER");
    // In chip records, the OTHER logo gives byGenuine 1 and the ORVIK logo gives 0.
    EXPECT_EQ(inks[4].byGenuine, 1);
    EXPECT_EQ(inks[0].byGenuine, 0);
    EXPECT_EQ(Text(inks[5].szName), L"ORVIK ZV99 Cyan");
    EXPECT_EQ(Text(inks[0].szName), L"ORVIK ZV99 Light Ma") << "cut to 19 characters";
    EXPECT_EQ(inks[5].dwColorCode, 0x2u);
    EXPECT_EQ(inks[8].byYear, 0x25);
    EXPECT_EQ(inks[8].byMonth, 9);
    EXPECT_EQ(inks[3].wReserved2, 0);
    // One send per slot, nine chips read.
    EXPECT_EQ(Calls("BDSend").size(), 9u);
    EXPECT_FALSE(InkQueryMarkExists());

    // The printer answers as another model.
    WriteScenario(NineInkScenario("channel = 0x10000005 0x0007", "ZV4100"));
    // The library is reloaded before querying the printer that now reports another model.
    m_host.Unload();
    ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
    // The device ID names ZV4100 while the printer belongs to the nine-ink driver, so the query
    // fails with OTHER_MODEL.
    EXPECT_EQ(m_host->PrGetInkStatusEx(m_nine.c_str(), 1, &support, &header, &size), ZEV_INK_ERR_OTHER_MODEL);
}

TEST_F(InkQueryTest, AnInkQueryOfAnotherProcessHoldsTheMark) {
    WriteScenario(NineInkScenario());
    ZEV_INK_STATUS_HEADER header{};
    DWORD size = kHeaderSize;
    {
        // The holder's process keeps the named mutex for as long as the holder object lives.
        InkQueryMarkHolder holder;
        ASSERT_TRUE(holder.Held());
        // Both queries give up with BUSY and never ask the printer for its device ID.
        EXPECT_EQ(InkStatus(m_nine, &header, &size), ZEV_INK_ERR_BUSY);
        DWORD support = 0;
        EXPECT_EQ(m_host->PrGetInkStatusEx(m_nine.c_str(), 1, &support, &header, &size), ZEV_INK_ERR_BUSY);
    }
    EXPECT_TRUE(Calls("BDGetDeviceID").empty());
    // The call now gets past the mark to the null check, so the mark is free again.
    EXPECT_EQ(InkStatus(m_nine, nullptr, &size), ZEV_INK_ERR_NULL) << "the mark can be had again";
}

TEST_F(InkQueryTest, AFaultInsideTheLibraryIsReportedAndTheMarkGivenBack) {
    // The simulator raises an access violation inside BDGetDeviceID.
    WriteScenario(NineInkScenario() + "\n[inject]\ncall = BDGetDeviceID\nfault = access_violation\n");
    ZEV_INK_STATUS_HEADER header{};
    DWORD size = kHeaderSize;
    // The fault is reported as ZEV_ERR_FAULT, and the mark is released on that path too.
    EXPECT_EQ(InkStatus(m_nine, &header, &size), ZEV_ERR_FAULT);
    EXPECT_FALSE(InkQueryMarkExists());
    DWORD support = 0;
    size = kHeaderExSize;
    EXPECT_EQ(m_host->PrGetInkStatusEx(m_nine.c_str(), 1, &support, &header, &size), ZEV_ERR_FAULT);
    EXPECT_FALSE(InkQueryMarkExists());
    // The status is never requested after the faulting call.
    EXPECT_TRUE(Calls("BDGetStatus").empty());
}

TEST_F(InkQueryTest, EachQueryAsksItsOwnPrinter) {
    // The four-ink printer answers on the command channel; the nine-ink one only on a status
    // channel of its own and with its own model: a query about the second after the first must
    // use neither the first's channels nor its device ID.
    const std::string four = "[printer four]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = MFG:ORVIK;MDL:ZV4100;\n"
                             "channel = 0x10000005 0x0007\n[step four]\nstatus = 4\nink = 1 0 50\n\n";
    WriteScenario(four + NineInkScenario("channel = 0x10010003 0x0004"));
    ZEV_INK_STATUS_HEADER header{};
    ZEV_IC_STATUS inks[ZEV_INK_SLOTS];
    uint8_t mainte[6];
    header.dwIcStatusSize = 432;
    header.pIcStatus = inks;
    header.dwMainteSize = 6;
    header.pMainte = mainte;
    DWORD size = kHeaderSize;
    // The four-ink printer's query fails with -63.
    EXPECT_EQ(InkStatus(m_printer.printerName, &header, &size), -63) << "four inks";
    // The maintenance size is set back because the failed call may have rewritten it.
    header.dwMainteSize = 6;
    EXPECT_EQ(InkStatus(m_nine, &header, &size), 0);
    // A nine-record result from the nine-ink printer's own status channel.
    EXPECT_EQ(inks[8].dwColorCode, 0x8u);
}

TEST_F(InkQueryTest, StaticInkInfoNamesAndModelFacts) {
    DWORD support = 0;
    ZEV_STATIC_INK inks[ZEV_INK_SLOTS + 1];
    std::memset(inks, 0xCD, sizeof(inks));
    // One record short. The needed size is 396, nine records of 44 bytes.
    DWORD size = ZEV_STATIC_INK_SIZE - 1;
    EXPECT_EQ(m_host->PrGetStaticInkInfo(m_nine.c_str(), 1, &support, inks, &size), ZEV_INK_ERR_TOO_SMALL);
    EXPECT_EQ(size, 396u);
    // With the size now right, the missing buffer fails with NULL.
    EXPECT_EQ(m_host->PrGetStaticInkInfo(m_nine.c_str(), 1, &support, nullptr, &size), ZEV_INK_ERR_NULL);
    ASSERT_EQ(m_host->PrGetStaticInkInfo(m_nine.c_str(), 1, &support, inks, &size), 0);
    EXPECT_EQ(Text(inks[2].szName), L"ZV99 Matte/Black");
    EXPECT_EQ(inks[2].dwColorCode, 0x100u);
    EXPECT_EQ(inks[3].dwColorCode, 0x80u);
    // Only nine records are written, and the tenth keeps its 0xCD fill.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&inks[9])[0], 0xCD) << "nine records, not more";
    // The four-ink model's data file names no Light Magenta.
    ASSERT_EQ(m_host->PrGetStaticInkInfo(m_printer.printerName.c_str(), 1, &support, inks, &size), 0);
    // The four-ink model has no Light Magenta, so slot 0's name is empty.
    EXPECT_EQ(Text(inks[0].szName), L"");
    EXPECT_EQ(Text(inks[7].szName), L"ZV41 Photo/Black");

    ZEV_SPEC facts;
    std::memset(&facts, 0xCD, sizeof(facts));
    size = sizeof(ZEV_SPEC) - 1;
    EXPECT_EQ(m_host->PrGetZevSpec(m_nine.c_str(), 1, &support, &facts, &size), ZEV_INK_ERR_TOO_SMALL);
    // 560 is the full size of ZEV_SPEC.
    EXPECT_EQ(size, 560u);
    EXPECT_EQ(m_host->PrGetZevSpec(m_nine.c_str(), 1, &support, nullptr, &size), ZEV_INK_ERR_NULL);
    ASSERT_EQ(m_host->PrGetZevSpec(m_nine.c_str(), 1, &support, &facts, &size), 0);
    EXPECT_EQ(facts.dwTimeOut, 20u);
    EXPECT_EQ(Text(facts.Ovwver), L"4.10");
    EXPECT_EQ(Text(facts.Driver), L"ORVIK ZV-9900 Series");
    EXPECT_EQ(facts.bCsic, 1);
    // The nine-ink model reports CSIC support, nine inks and three tanks.
    EXPECT_EQ(facts.IInum, 9);
    EXPECT_EQ(facts.MainteTankNum, 3);
    EXPECT_EQ(facts.byReserved, 0);
    ASSERT_EQ(m_host->PrGetZevSpec(m_printer.printerName.c_str(), 1, &support, &facts, &size), 0);
    // The four-ink model reports no CSIC, an ink count of 0 and one tank.
    EXPECT_EQ(facts.bCsic, 0);
    EXPECT_EQ(facts.IInum, 0);
    EXPECT_EQ(facts.MainteTankNum, 1);
    EXPECT_EQ(Text(facts.Ovwver), L"4.00");
    EXPECT_TRUE(Calls("BDGetDeviceID").empty()) << "the model's facts need no printer";
}

TEST_F(InkQueryTest, InkNamesOfColourBits) {
    wchar_t name[64];
    // A size of 4 characters cannot hold "Black/Cyan" with its terminator.
    DWORD size = 4;
    EXPECT_EQ(m_host->PrGetInkName(m_nine.c_str(), 0x3, name, &size), ZEV_INK_ERR_TOO_SMALL);
    const std::wstring expected = L"Black/Cyan";
    // The needed size counts characters, including the terminator: 10 + 1 = 11.
    EXPECT_EQ(size, expected.size() + 1);
    EXPECT_EQ(m_host->PrGetInkName(m_nine.c_str(), 0x3, nullptr, &size), ZEV_INK_ERR_NULL);
    ASSERT_EQ(m_host->PrGetInkName(m_nine.c_str(), 0x3, name, &size), 0);
    EXPECT_EQ(std::wstring(name), expected);
    size = 64;
    // Both 0, which has no bits, and 0x4000 map to no colour name.
    EXPECT_EQ(m_host->PrGetInkName(m_nine.c_str(), 0, name, &size), ZEV_INK_ERR_NO_COLOUR_NAME);
    EXPECT_EQ(m_host->PrGetInkName(m_nine.c_str(), 0x4000, name, &size), ZEV_INK_ERR_NO_COLOUR_NAME);
}

}  // namespace
}  // namespace zev::test
