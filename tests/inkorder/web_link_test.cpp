// Web addresses through the export PrGetGoOrvikUrl of the installed core library: the driver's
// registry settings, the web-link stand-in (its call log), and the size protocol.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "api/zevcore_host.h"
#include "foundation/ink_order_url.h"
#include "inkorder/web_link.h"
#include "foundation/text_util.h"
#include "support/machine_key.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev {
namespace {

using test::MachineKey;

// The web-link stand-in's settings for one test; its log is read back.
class WebLinkEnv {
public:
    WebLinkEnv()
        : m_log(test::TempPath((L"zev_weblink_" + std::to_wstring(::GetCurrentProcessId()) + L".log").c_str())) {
        ::DeleteFileW(m_log.c_str());
        ::SetEnvironmentVariableW(L"ZEV_WEBLINK_LOG", m_log.c_str());
    }
    ~WebLinkEnv() {
        for (const wchar_t* name : {L"ZEV_WEBLINK_LOG", L"ZEV_WEBLINK_URL", L"ZEV_WEBLINK_LENGTH", L"ZEV_WEBLINK_FAIL",
                                    L"ZEV_WEBLINK_FAULT"})
            ::SetEnvironmentVariableW(name, nullptr);
        ::DeleteFileW(m_log.c_str());
    }
    std::string Log() const { return test::ReadAll(m_log); }
    // Used between cases so each case compares only its own calls.
    void Clear() const { ::DeleteFileW(m_log.c_str()); }

private:
    std::wstring m_log;
};

class WebLinks : public ::testing::Test {
protected:
    // Loads the installed core library and opens the driver's ink order key and its " TS_URL"
    // support key; resetting m_support removes that key again, which the support test relies on.
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
        m_printer = installed.fourInk;
        ASSERT_TRUE(m_core.LoadInstalled()) << m_core.Error();
        m_inkOrder = std::make_unique<MachineKey>(InkOrderKeyPath(m_printer.driverName));
        m_support = std::make_unique<MachineKey>(L"software\\ORVIK\\" + m_printer.driverName + L" TS_URL");
    }

    struct Answer {
        int result;
        DWORD size;
        std::wstring url;
    };
    // Size is in bytes. The buffer holds size/2+2 characters filled with '#', e.g. 64 bytes gives
    // 34 characters; the URL is read back only when the call returns 0, and a.size keeps whatever
    // size the call reports.
    Answer Ask(DWORD category, const wchar_t* data, DWORD size, const wchar_t* printer = nullptr) {
        std::vector<wchar_t> buffer(size / 2 + 2, L'#');
        Answer a{0, size, {}};
        a.result = m_core->PrGetGoOrvikUrl(printer ? printer : m_printer.printerName.c_str(),
                                           m_printer.driverName.c_str(), m_printer.portName.c_str(),
                                           m_printer.modelId.c_str(), category, data, &a.size, buffer.data());
        if (a.result == 0) a.url = buffer.data();
        return a;
    }

    test::SamplePrinter m_printer;
    test::ZevCoreHost m_core;
    WebLinkEnv m_env;
    std::unique_ptr<MachineKey> m_inkOrder;
    std::unique_ptr<MachineKey> m_support;
};

TEST_F(WebLinks, AddressesFromTheSettingsWithTheSizeProtocol) {
    // The expected address is 29 characters, so needed is (29+1)*2 = 60 bytes including the
    // terminator.
    m_inkOrder->Text(L"INK_OrderURL", L"shop.example/zv/order");  // after the prefix "https://" (string 31085)
    m_inkOrder->Text(L"INK_IntroURL", L"https://intro.example/zv");
    m_support->Text(L"TSupportURL", L"https://support.example/zv", L"E");
    const std::wstring order = L"https://shop.example/zv/order";
    const DWORD needed = static_cast<DWORD>((order.size() + 1) * 2);

    struct Case {
        DWORD category;
        DWORD size;
        int result;
        DWORD sizeAfter;
        std::wstring url;
    };
    // Category 0x102 has 2 in its low 8 bits and so takes the order branch. The intro address has
    // 24 characters, giving 50 bytes; the support address has 26, giving 54. With no smart
    // address, result 1 leaves the size as given.
    const Case cases[] = {
        {2, needed - 1, 2, needed, L""},   // one byte too small: nothing copied
        {2, needed, 0, needed, order},     // exact
        {2, 4096, 0, needed, order},       // larger: the size becomes what was used
        {0x102, 4096, 0, needed, order},   // the low 8 bits choose the branch
        {11, 4096, 0, 50, L"https://intro.example/zv"},
        {6, 4096, 0, 54, L"https://support.example/zv"},
        {7, 4096, 1, 4096, L""},           // no smart ordering address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " size " << c.size);
        const Answer a = Ask(c.category, L"", c.size);
        EXPECT_EQ(a.result, c.result);
        EXPECT_EQ(a.size, c.sizeAfter);
        EXPECT_EQ(a.url, c.url);
    }
    // Every address came straight from the settings, so the library logged no call.
    EXPECT_EQ(m_env.Log(), "");  // the library was never asked

    // A null size pointer gives 1 and leaves the output as it was.
    DWORD* noSize = nullptr;
    wchar_t out[64] = L"untouched";
    EXPECT_EQ(m_core->PrGetGoOrvikUrl(m_printer.printerName.c_str(), m_printer.driverName.c_str(),
                                      m_printer.portName.c_str(), m_printer.modelId.c_str(), 2, L"", noSize, out),
              1);
    EXPECT_STREQ(out, L"untouched");
    DWORD size = 64;
    // An empty printer identity gives -1.
    EXPECT_EQ(m_core->PrGetGoOrvikUrl(L"", L"", L"", L"", 2, L"", &size, out), -1);
}

TEST_F(WebLinks, SupportSubkeysWithoutAddressGiveAnEmptyOne) {
    // The "A" subkey has a value but no TSupportURL, which yields an empty address of 2 bytes,
    // just the terminator.
    m_support->Text(L"Other", L"x", L"A");
    const Answer a = Ask(6, L"", 64);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.size, 2u);
    EXPECT_EQ(a.url, L"");
    // The support key itself missing: no address.
    m_support.reset();
    EXPECT_EQ(Ask(6, L"", 64).result, 1);
}

TEST_F(WebLinks, TheMarkerAndOtherCategoriesAskTheLibrary) {
    // The GOORVIK marker in place of an address makes the core ask the library instead.
    m_inkOrder->Text(L"INK_SmartURL", L"GOORVIK");
    m_support->Text(L"TSupportURL", L"GOORVIK", L"E");
    struct Case {
        DWORD category;
        const wchar_t* data;
        std::string call;
    };
    const Case cases[] = {
        {7, L"extra", "WX_GetURLW|7|ZV-4100|extra"},
        {262, L"", "WX_GetURLW|262|ZV-4100|(null)"},  // the support branch, passed on unchanged
        {40, nullptr, "WX_GetURLW|40|ZV-4100|(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        m_env.Clear();
        const Answer a = Ask(c.category, c.data, 4096);
        const std::wstring expected = L"https://links.example/" + std::to_wstring(c.category) + L"/ZV-4100";
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(a.url, expected);
        EXPECT_EQ(a.size, (expected.size() + 1) * 2);
        const std::string text(expected.begin(), expected.end());
        EXPECT_EQ(m_env.Log(), c.call + "\r\nWX_freeW|" + text + "\r\n");
    }
}

TEST_F(WebLinks, TheLibrarysAnswerIsChecked) {
    const std::wstring address = L"https://links.example/lying";
    ::SetEnvironmentVariableW(L"ZEV_WEBLINK_URL", address.c_str());
    struct Case {
        const wchar_t* variable;
        const wchar_t* value;
        int result;
        DWORD size;
    };
    // The address has 27 characters. A reported length of 100000 is cut back to the text, giving
    // 56 bytes; a length of 5 gives (5+1)*2 = 12 bytes and the URL "https". A failure or a fault
    // gives 1 and leaves the size at 4096.
    const Case cases[] = {
        {L"ZEV_WEBLINK_LENGTH", L"100000", 0, static_cast<DWORD>((address.size() + 1) * 2)},  // longer than its text
        {L"ZEV_WEBLINK_LENGTH", L"5", 0, 12},                                                   // shorter: taken as is
        {L"ZEV_WEBLINK_FAIL", L"1", 1, 4096},
        {L"ZEV_WEBLINK_FAULT", L"1", 1, 4096},  // a fault inside the library: no address, the process lives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ToUtf8(c.variable));
        ::SetEnvironmentVariableW(c.variable, c.value);
        // Each variable is cleared right after its call so the next case starts from the plain
        // answer.
        const Answer a = Ask(40, L"", 4096);
        ::SetEnvironmentVariableW(c.variable, nullptr);
        EXPECT_EQ(a.result, c.result);
        EXPECT_EQ(a.size, c.size);
        if (c.result == 0) {
            // size/2-1 is the number of characters without the terminator, e.g. 12 bytes gives 5.
            EXPECT_EQ(a.url, address.substr(0, c.size / 2 - 1));
        }
    }
}

// The library's file: plain names in the data file's folder; the second name when the first does
// not load (64-bit build); the text freed as global memory when the library has no WX_freeW.
TEST(WebLinkLibrary, NamesAndRelease) {
    test::ScratchFolder folder(L"zevweblink_");
    ASSERT_TRUE(folder.Created());
    ASSERT_TRUE(folder.CopyFromBin(L"weblink.dll", L"LINK64.DLL"));
    ASSERT_TRUE(folder.CopyFromBin(L"weblink_nofree.dll", L"NOFREE.DLL"));
    const std::wstring dataFile = folder.File(L"DRIVER.INI");
    struct Case {
        const char* keys;
        bool loads;
        std::wstring file;
    };
    // The first case loads LINK64.DLL only in a 64-bit build; a 32-bit build uses the missing
    // LINK32.DLL. A name that leaves the folder or an absolute path is refused without falling
    // back to the other key, and an empty section loads nothing.
    const Case cases[] = {
        {"GoOrvikModuleI32=LINK32.DLL\nGoOrvikModuleI=LINK64.DLL\n", sizeof(void*) == 8, L"LINK64.DLL"},
        {"GoOrvikModuleI=LINK64.DLL\n", true, L"LINK64.DLL"},
        {"GoOrvikModuleI32=..\\LINK64.DLL\nGoOrvikModuleI=LINK64.DLL\n", false, L""},
        {"GoOrvikModuleI32=C:\\windows\\system32\\kernel32.dll\n", false, L""},
        {"", false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(test::WriteRaw(dataFile, std::string("[User Mode Printer Driver Information]\n") + c.keys));
        ScopedLibrary library;
        std::wstring path;
        EXPECT_EQ(LoadWebLinkLibrary(dataFile, library, path), c.loads);
        if (c.loads) {
            EXPECT_EQ(path, folder.File(c.file));
        }
    }

    // NOFREE.DLL has no WX_freeW, so the log holds only the WX_GetURLW line; size is the 256 bytes
    // of out.
    WebLinkEnv env;
    ASSERT_TRUE(test::WriteRaw(dataFile, "[User Mode Printer Driver Information]\nGoOrvikModuleI=NOFREE.DLL\n"));
    CGoOrvikUrl link(L"any printer", L"ZV-X", dataFile);
    wchar_t out[128] = {};
    DWORD size = sizeof out;
    EXPECT_EQ(link.GetGoOrvikUrl(out, nullptr, 9, &size), 0);
    EXPECT_STREQ(out, L"https://links.example/9/ZV-X");
    EXPECT_EQ(env.Log(), "WX_GetURLW|9|ZV-X|(null)\r\n");  // no WX_freeW to call
    // Without a model name or a library nothing is asked.
    CGoOrvikUrl noModel(L"any printer", L"", dataFile);
    EXPECT_EQ(noModel.GetGoOrvikUrl(out, nullptr, 9, &size), 1);
    CGoOrvikUrl noLibrary(L"any printer", L"ZV-X", folder.File(L"MISSING.INI"));
    EXPECT_EQ(noLibrary.GetGoOrvikUrl(out, nullptr, 9, &size), 1);
}

}  // namespace
}  // namespace zev
