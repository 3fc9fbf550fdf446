// The identity of the printer a process serves, as the windows, the settings and the cartridge and
// ink-order code need it: names from the caller, files and folders from the driver's
// configuration. A plain value: the core library fills it, and whoever needs it keeps a copy.
#pragma once

#include "foundation/text_util.h"

namespace zev {

struct PrinterIdentity {
    wchar_t printerName[kMaxText] = {};
    wchar_t driverName[kMaxText] = {};
    wchar_t portName[kMaxText] = {};
    wchar_t modelId[kMaxText] = {};
    wchar_t datFile[kMaxText] = {};         // the driver's profile of the model
    wchar_t driverKey[kMaxText] = {};       // Software\ORVIK\ZEVA\Driver\<driver name>
    wchar_t installPath[kMaxText] = {};
    wchar_t utilityPath[kMaxText] = {};     // install path + the profile's UTILITY library
    wchar_t resourceModule[kMaxText] = {};  // status monitor resource module (full path)
    wchar_t bitmapModule[kMaxText] = {};    // picture module (full path); empty when the model has none
    wchar_t targetKey[kMaxText] = {};       // the printer's registration below HKEY_CURRENT_USER
    bool networkTarget = false;             // registered by port name

    // The printer is addressed by its printer name, or by its port name when that is empty.
    bool ByPrinterName() const { return printerName[0] != L'\0'; }
    const wchar_t* AddressName() const { return ByPrinterName() ? printerName : portName; }
};

}  // namespace zev
