// The printer's own inks for a menu request, read from the printer simulator: the model check,
// the nine-ink rule and the texts handed to the dialog.
#include "inkorder/ink_order_status.h"

#include <gtest/gtest.h>

#include "comm/bdapi_base.h"
#include "support/sample_printers.h"
#include "support/simulator_test_base.h"

namespace zev {
namespace {

const char kScenario[] = R"(
[printer nine]
name = ORVIK ZV-9900
port = COM1:
device_id = MFG:ORVIK;CMD:BDC;MDL:ZV9900;
channel = 0x10000005 0x0007

[step nine]
status = 4
ink = 0x07 0x05 60
ink = 0x0F 0x0C 9
ink = 0x0B 0x00 0
ink = 0x0A 0x08 100
ink = 0x06 0x04 80
ink = 0x03 0x01 20
ink = 0x04 0x02 40
ink = 0x01 0x00 90
ink = 0x05 0x03 70

[printer four]
name = ORVIK ZV-4100
port = LPT1:
device_id = MFG:ORVIK;CMD:BDC;MDL:ZV4100;
channel = 0x10000005 0x0007

[step four]
status = 4
ink = 0x01 0x00 80
ink = 0x03 0x01 31
ink = 0x04 0x02 60
ink = 0x05 0x03 70
)";

class InkOrderStatus : public test::SimulatorTestBase {
protected:
    InkOrderStatus() : SimulatorTestBase(L"zev_inkorder_status_") {}
    void SetUp() override {
        SimulatorTestBase::SetUp();
        CBdApiBase::Process().Destroy();  // the simulator reads the scenario when it is loaded
        WriteScenario(kScenario);
    }
    void TearDown() override {
        CBdApiBase::Process().Destroy();
        SimulatorTestBase::TearDown();
    }
};

TEST_F(InkOrderStatus, NineKnownInksOfTheDriversModel) {
    const test::SamplePrinter& nine = test::SampleNineInk();
    PrinterInkReading reading;
    ASSERT_TRUE(ReadPrinterInks(nine.printerName, nine.driverName, nine.modelId, reading));
    EXPECT_EQ(reading.levels, L"3C0900645014285A46");
    EXPECT_EQ(reading.notifyCodes, L"061201080502030104");
    EXPECT_EQ(reading.inkCodes, L"071511100603040105");

    // Another model, or a printer of four inks, gives nothing.
    EXPECT_FALSE(CheckModelID(nine.printerName.c_str(), nine.driverName.c_str(), L"zv9900"));
    EXPECT_FALSE(ReadPrinterInks(nine.printerName, nine.driverName, L"ZV9901", reading));
    EXPECT_FALSE(ReadPrinterInks(m_printer.printerName, m_printer.driverName, m_printer.modelId, reading));
    EXPECT_EQ(reading.levels, L"3C0900645014285A46");
}

}  // namespace
}  // namespace zev
