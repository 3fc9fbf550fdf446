// Test support: the sample driver package (ORVIK ZV-4100 and ZV-6200 printers) installed into the
// spooler of the current Wine prefix, once per test program.
//
// Usage in a test:
//     const zev::test::SampleInstall& installed = zev::test::InstallSamplePrinters();
//     ASSERT_TRUE(installed.ok) << zev::ToUtf8(installed.error);
//     OpenPrinterW(const_cast<wchar_t*>(installed.fourInk.printerName.c_str()), ...);
// or simply ZEV_REQUIRE_SAMPLE_PRINTERS(installed); at the top of a test body.
//
// The install is idempotent and shares the prefix with other test programs: drivers and printers
// that are already there are left as they are. Nothing is removed at exit unless the program asks
// with RemoveSamplePrinters(), which only removes what this program itself added.
// Link the static library zev_test_support (Windows builds only) and include
// "support/sample_printers.h"; the macro below needs <gtest/gtest.h> first.
#pragma once

#include <string>
#include <vector>

#include "foundation/text_util.h"

namespace zev::test {

// One sample printer with the driver and the model it is bound to. The names are fixed:
//   "ORVIK ZV-4100" / driver "ORVIK ZV-4100 Series" / model "ZV4100" / port "LPT1:" / 4 inks
//     data file "ZV4100.INI", setup data "ZV4100.DAT"
//   "ORVIK ZV-6200" / driver "ORVIK ZV-6200 Series" / model "ZV6200" / port "LPT2:" / 6 inks
//     data file "ZV6200.INI", setup data "ZV6200.DAT"
struct SamplePrinter {
    std::wstring printerName;    // spooler printer name
    std::wstring driverName;     // spooler driver name; the driver key is Software\ORVIK\ZEVA\Driver\<driverName>
    std::wstring modelId;        // ModelID of the driver key and section name in the profile
    std::wstring portName;       // spooler port the printer is bound to
    std::wstring dataFile;       // file name of the driver's data file (SADatI names the setup data)
    std::wstring setupDataFile;  // file name of the driver's setup data
    int inkCount = 0;            // 4 or 6
};

// The two models of the package; available without installing anything.
const SamplePrinter& SampleFourInk();
const SamplePrinter& SampleSixInk();
// The nine-ink model with chip cartridges: "ORVIK ZV-9900" / driver "ORVIK ZV-9900 Series" /
// model "ZV9900" / port "COM1:"; its profile is "ZV9PROF.INI" (not the shared one).
const SamplePrinter& SampleNineInk();

// File names shared by both drivers of the package.
struct SampleFiles {
    std::wstring profile;         // the profile (INI) both setup datas name, "ZVPROF.INI"
    std::wstring resourceEnglish; // status monitor resource module, English, "ZVRESENU.DLL"
    std::wstring resourceGerman;  // same IDs, German, "ZVRESDEU.DLL"
    std::wstring bitmaps;         // bitmap module, "ZVBMP.DLL"
    std::wstring bdapi;           // the printer simulator as the package ships it, "ZVBDAPI3.DLL"
};
const SampleFiles& SampleFileNames();

// Folder of the package files beside the test program ("<bin>\sample"); the installer copies
// from here.
std::wstring SamplePackageDir();

// Result of the once-per-program install.
struct SampleInstall {
    bool ok = false;
    std::wstring error;          // what failed, when !ok
    std::wstring packageDir;     // as SamplePackageDir()
    std::wstring driverDir;      // spooler folder holding the installed driver files, without a
                                 // trailing '\'; InstallPath (DRIVERDIR) of both drivers
    SamplePrinter fourInk;       // printer "ORVIK ZV-4100"
    SamplePrinter sixInk;        // printer "ORVIK ZV-6200"
    SamplePrinter nineInk;       // printer "ORVIK ZV-9900" (not in printers: another profile)
    std::vector<SamplePrinter> printers;  // the four- and six-ink printers (shared profile)
};

// Installs the package (drivers, files, one printer per driver) on first use; later calls give
// the same result. Thread-safe.
const SampleInstall& InstallSamplePrinters();

// Removes the printers, drivers and copied files that this program's install added; what was
// there before the program started is left alone. Printers added with AddSamplePrinter are
// removed as well.
void RemoveSamplePrinters();

// An extra printer of the model's driver under a name of the caller's choosing (make it unique to
// the test program, e.g. "ZV window test 1"), on portName or, when that is empty, on the model's
// port; installs the package first. An existing printer of that name is rebound to the model's
// driver and the port. True when the printer exists afterwards.
bool AddSamplePrinter(const std::wstring& printerName, const SamplePrinter& model,
                      const std::wstring& portName = std::wstring());
// Deletes a printer added with AddSamplePrinter; true when it is gone afterwards.
bool DeleteSamplePrinter(const std::wstring& printerName);
// Sets or clears the spooler's work-offline attribute of a printer; true when it was set.
bool SetPrinterWorkOffline(const std::wstring& printerName, bool offline);

}  // namespace zev::test

// Installs the package and fails the current test when that did not work; `var` names the
// resulting const SampleInstall&.
#define ZEV_REQUIRE_SAMPLE_PRINTERS(var)                            \
    const ::zev::test::SampleInstall& var = ::zev::test::InstallSamplePrinters(); \
    ASSERT_TRUE(var.ok) << ::zev::ToUtf8(var.error)
