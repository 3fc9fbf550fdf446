// Stand-in for the driver's smart ink-ordering library. FY07SoraviCloseExW, which the tray agent
// calls when it gives a printer up, appends "FY07SoraviCloseExW|<printer>" to the file named by
// ZEV_SMARTORDER_LOG.
#include <windows.h>

#include <string>

#include "tray/utility_api.h"

#include "sim_log.h"

extern "C" int WINAPI FY07SoraviCloseExW(LPCWSTR printer) {
    zev::sim::AppendLogLine(L"ZEV_SMARTORDER_LOG",
                            std::wstring(L"FY07SoraviCloseExW|") + (printer != nullptr ? printer : L"(null)"));
    return 1;
}

namespace {
[[maybe_unused]] constexpr zev::SoraviCloseExWFn kCheckClose = &FY07SoraviCloseExW;
}  // namespace
