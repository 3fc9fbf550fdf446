// Stand-in for the driver's maintenance utility library. Every call is appended to the file named
// by ZEV_MAINTUTIL_LOG ("<function>|<printer>|<driver>|<port or support type>|..."), so a test sees
// which entry points were asked. UtIsSupportTypeW answers 1 for the support types listed in
// ZEV_MAINTUTIL_SUPPORTED (digits, e.g. "34"), else 0. The windows and utilities do nothing.
#include <windows.h>

#include <string>

#include "status/maint_utility_api.h"

#include "sim_log.h"

namespace {

using zev::sim::EnvText;
using zev::sim::Utf8;

std::wstring Text(LPCWSTR s) { return s != nullptr ? std::wstring(s) : std::wstring(L"(null)"); }

void Log(const std::wstring& line) { zev::sim::AppendLogLine(L"ZEV_MAINTUTIL_LOG", line); }

int LogCall(const wchar_t* function, LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model,
            const std::wstring& extra = std::wstring()) {
    std::wstring line = std::wstring(function) + L"|" + Text(printer) + L"|" + Text(driver) + L"|" + Text(port) +
                        L"|" + Text(model);
    if (!extra.empty()) line += L"|" + extra;
    Log(line);
    return 1;
}

}  // namespace

extern "C" {

int WINAPI UtInkReplacementW(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model) {
    return LogCall(L"UtInkReplacementW", printer, driver, port, model);
}

int WINAPI WndInkReplacementW(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model, DWORD utilityKind) {
    return LogCall(L"WndInkReplacementW", printer, driver, port, model, std::to_wstring(utilityKind));
}

int WINAPI UtSetupfromZevW(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model) {
    return LogCall(L"UtSetupfromZevW", printer, driver, port, model);
}

int WINAPI WndMethodPaperJamW(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model) {
    return LogCall(L"WndMethodPaperJamW", printer, driver, port, model);
}

int WINAPI WndMaintenanceTankReplacementW(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model) {
    return LogCall(L"WndMaintenanceTankReplacementW", printer, driver, port, model);
}

int WINAPI UtIsSupportTypeW(LPCWSTR printer, LPCWSTR driver, DWORD supportType) {
    Log(L"UtIsSupportTypeW|" + Text(printer) + L"|" + Text(driver) + L"|" + std::to_wstring(supportType));
    const std::wstring supported = EnvText(L"ZEV_MAINTUTIL_SUPPORTED");
    return supportType <= 9 && supported.find(static_cast<wchar_t>(L'0' + supportType)) != std::wstring::npos ? 1 : 0;
}

}  // extern "C"

// Keep the entry points in step with the types the system calls them through.
namespace {
[[maybe_unused]] constexpr zev::UtInkReplacementWFn kCheckUt = &UtInkReplacementW;
[[maybe_unused]] constexpr zev::WndInkReplacementWFn kCheckWnd = &WndInkReplacementW;
[[maybe_unused]] constexpr zev::UtSetupfromZevWFn kCheckSetup = &UtSetupfromZevW;
[[maybe_unused]] constexpr zev::WndMethodPaperJamWFn kCheckJam = &WndMethodPaperJamW;
[[maybe_unused]] constexpr zev::WndMaintenanceTankReplacementWFn kCheckTank = &WndMaintenanceTankReplacementW;
[[maybe_unused]] constexpr zev::UtIsSupportTypeWFn kCheckSupport = &UtIsSupportTypeW;
}  // namespace
