// The status channel of a chip check: the one-shot status channel of the printer (by printer
// name) with a start pause the check's settings give, which also reports when its thread has
// returned, so that a thread that ends without a status cannot leave the check waiting.
#pragma once

#include <windows.h>

#include "comm/bd_stat_channel.h"

namespace zev {

class CCsicStatChannel : public CBdStatChannel {
public:
    CCsicStatChannel(const wchar_t* printerName, DWORD startDelayMs, CBdApiBase& base)
        : CBdStatChannel(kBdKindPrinter, printerName, base) {
        m_startDelayMs = startDelayMs;
    }
    ~CCsicStatChannel() override { EndStatusThread(1); }

protected:
    void BdStatusThreadMain() override;
};

}  // namespace zev
