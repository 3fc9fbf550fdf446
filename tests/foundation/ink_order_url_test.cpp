// The driver's ink-ordering key: text values by driver and by printer name, and the values that
// count as missing.
#include "foundation/ink_order_url.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/machine_key.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

// A driver's ink-ordering key of the machine, deleted again at the end.
class InkOrderKey : public test::MachineKey {
public:
    // The machine key's path is derived from the driver name by InkOrderKeyPath, so each driver
    // gets a key of its own.
    explicit InkOrderKey(const std::wstring& driver) : MachineKey(InkOrderKeyPath(driver)) {}
};

TEST(InkOrderUrl, ReadsNonEmptyTextsByDriverName) {
    // Adding the process id keeps runs of this test in different processes from writing to the
    // same key.
    const std::wstring driver = L"ZV url test " + std::to_wstring(::GetCurrentProcessId());
    InkOrderKey key(driver);
    key.Text(L"INK_OrderURL", L"https://shop.example/order?m=");
    key.Text(L"INK_SmartURL", L"");
    // 300 characters is more than the 260-character buffer used below.
    key.Text(L"Long", std::wstring(300, L'x'));
    key.Dword(L"Number", 7);

    // Starting from text that is not empty shows that a successful read overwrites it, and the
    // failure cases reuse it to show the output is cleared.
    wchar_t out[260] = L"stale";
    EXPECT_TRUE(GetNewInkOrderURL(L"INK_OrderURL", driver.c_str(), kInkOrderByDriver, out, 260));
    EXPECT_STREQ(out, L"https://shop.example/order?m=");

    struct Case {
        const wchar_t* value;
        size_t outChars;
    };
    const Case missing[] = {
        {L"INK_SmartURL", 260},  // empty
        {L"INK_IntroURL", 260},  // absent
        {L"Long", 260},          // longer than the buffer
        {L"Number", 260},        // not a text
        {L"INK_OrderURL", 10},   // does not fit
    };
    // Every case has to fail and leave an empty string; the order URL has 29 characters and needs
    // 30 with its terminator, so a buffer of 10 is too small.
    for (const Case& c : missing) {
        wcscpy(out, L"stale");
        EXPECT_FALSE(GetNewInkOrderURL(c.value, driver.c_str(), kInkOrderByDriver, out, c.outChars)) << c.outChars;
        EXPECT_STREQ(out, L"");
    }
    EXPECT_FALSE(GetNewInkOrderURL(L"INK_OrderURL", L"no such driver", kInkOrderByDriver, out, 260));
    EXPECT_FALSE(GetNewInkOrderURL(L"INK_OrderURL", L"", kInkOrderByDriver, out, 260));

    EXPECT_EQ(ReadInkOrderText(driver, L"INK_OrderURL"), L"https://shop.example/order?m=");
    EXPECT_EQ(ReadInkOrderDword(driver, L"Number", 3), 7u);
    // The default 3 comes back when the value is text rather than a number, and also when the
    // driver's key does not exist.
    EXPECT_EQ(ReadInkOrderDword(driver, L"INK_OrderURL", 3), 3u);
    EXPECT_EQ(ReadInkOrderDword(L"no such driver", L"Number", 3), 3u);
}

TEST(InkOrderUrl, FindsTheDriverOfAPrinter) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    InkOrderKey key(installed.fourInk.driverName);
    key.Text(L"INK_OrderURL", L"https://shop.example/zv41");
    wchar_t out[260] = {};
    // Looked up by printer name, the call finds the printer's driver and reads the value written
    // under that driver's key.
    EXPECT_TRUE(GetNewInkOrderURL(L"INK_OrderURL", installed.fourInk.printerName.c_str(), kInkOrderByPrinter, out,
                                  260));
    EXPECT_STREQ(out, L"https://shop.example/zv41");
    EXPECT_FALSE(GetNewInkOrderURL(L"INK_OrderURL", L"ZV no such printer", kInkOrderByPrinter, out, 260));
}

}  // namespace
}  // namespace zev
