// The genuine cartridge check of drivers (PrCheckGenuineCartridgeW/A): finds the printer's driver,
// model and resource modules for itself, checks the model, and runs the check with its warning.
// It keeps its printer to itself: the process's printer identity, its current resource modules
// and the communication binding's printer are the same afterwards as before.
#pragma once

#include <windows.h>

#include "cartridge/csic_settings.h"
#include "zevcore.h"

namespace zev {

class CCheckGenuineCartridge {
public:
    // withWindow: show the warning when a chip is rejected (the exports); without, the check runs
    // windowless and never shows anything.
    explicit CCheckGenuineCartridge(bool withWindow = true, const CsicCheckSettings& settings = CsicCheckSettings())
        : m_bWithWindow(withWindow), m_settings(settings) {}

    // The whole check; see PrCheckGenuineCartridgeW. mainteFlags (may be null) receives the three
    // maintenance items' flags of the status when the result is 0.
    int ProcMain(const wchar_t* printerName, ZEV_GENUINE_RESULT* result, ZEV_GENUINE_DETAIL* detail, DWORD* size,
                 uint32_t (*mainteFlags)[3] = nullptr);

private:
    bool m_bWithWindow;
    CsicCheckSettings m_settings;
};

// The ANSI form: the name converted from the system's ANSI code page (-50 when it does not
// convert or is longer than a name of the system), then as ProcMain.
int CheckGenuineCartridgeAnsi(const char* printerName, ZEV_GENUINE_RESULT* result, ZEV_GENUINE_DETAIL* detail,
                              DWORD* size);

}  // namespace zev
