// Stand-in for the driver's maintenance utility library. Every call is appended to the file named
// by ZEV_MAINTUTIL_LOG ("<function>|<printer>|<driver>|<port or support type>|..."), so a test sees
// which entry points were asked. UtIsSupportTypeW answers 1 for the support types listed in
// ZEV_MAINTUTIL_SUPPORTED (digits, e.g. "34"), else 0. The windows and utilities do nothing;
// ZEV_MAINTUTIL_FAULT=1 makes them raise an access violation after their line.
//
// The four utilities that the tray menu runs (nozzle check, head cleaning, gap alignment,
// automatic head cleaning) log "<function>|<printer>|<buffer 1>|<buffer 2>|<buffer 3>" when they
// start. When ZEV_MAINTUTIL_BLOCK names an event, such a call then waits (at most a minute) until
// that event is set and logs "<function>|done"; ZEV_MAINTUTIL_FAULT=1 makes it raise an access
// violation after the first line instead.
#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "status/maint_utility_api.h"
#include "tray/utility_api.h"

#include "sim_log.h"

namespace {

using zev::sim::EnvText;

std::wstring Text(LPCWSTR s) { return s != nullptr ? std::wstring(s) : std::wstring(L"(null)"); }

void Log(const std::wstring& line) { zev::sim::AppendLogLine(L"ZEV_MAINTUTIL_LOG", line); }

int LogCall(const wchar_t* function, LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model,
            const std::wstring& extra = std::wstring()) {
    std::wstring line = std::wstring(function) + L"|" + Text(printer) + L"|" + Text(driver) + L"|" + Text(port) +
                        L"|" + Text(model);
    if (!extra.empty()) line += L"|" + extra;
    Log(line);
    if (EnvText(L"ZEV_MAINTUTIL_FAULT") == L"1") {
        ::RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    }
    return 1;
}

constexpr DWORD kBlockLimitMs = 60000;

int RunUtility(const wchar_t* function, LPCWSTR printer, LPWSTR buffer1, LPWSTR buffer2, LPWSTR buffer3) {
    Log(std::wstring(function) + L"|" + Text(printer) + L"|" + Text(buffer1) + L"|" + Text(buffer2) + L"|" +
        Text(buffer3));
    if (EnvText(L"ZEV_MAINTUTIL_FAULT") == L"1") {
        ::RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
    }
    const std::wstring block = EnvText(L"ZEV_MAINTUTIL_BLOCK");
    if (!block.empty()) {
        zev::ScopedHandle event(::OpenEventW(SYNCHRONIZE, FALSE, block.c_str()));
        if (event) ::WaitForSingleObject(event.Get(), kBlockLimitMs);
    }
    Log(std::wstring(function) + L"|done");
    return 1;
}

}  // namespace

extern "C" {

int WINAPI UtPrintNozzleTestPatternW(LPCWSTR printer, LPWSTR buffer1, LPWSTR buffer2, LPWSTR buffer3) {
    return RunUtility(L"UtPrintNozzleTestPatternW", printer, buffer1, buffer2, buffer3);
}

int WINAPI UtCleanHeadW(LPCWSTR printer, LPWSTR buffer1, LPWSTR buffer2, LPWSTR buffer3) {
    return RunUtility(L"UtCleanHeadW", printer, buffer1, buffer2, buffer3);
}

int WINAPI UtAlignGapW(LPCWSTR printer, LPWSTR buffer1, LPWSTR buffer2, LPWSTR buffer3) {
    return RunUtility(L"UtAlignGapW", printer, buffer1, buffer2, buffer3);
}

int WINAPI UtAutoCleanHeadW(LPCWSTR printer, LPWSTR buffer1, LPWSTR buffer2, LPWSTR buffer3) {
    return RunUtility(L"UtAutoCleanHeadW", printer, buffer1, buffer2, buffer3);
}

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
[[maybe_unused]] constexpr zev::UtilityCallFn kCheckNozzle = &UtPrintNozzleTestPatternW;
[[maybe_unused]] constexpr zev::UtilityCallFn kCheckClean = &UtCleanHeadW;
[[maybe_unused]] constexpr zev::UtilityCallFn kCheckGap = &UtAlignGapW;
[[maybe_unused]] constexpr zev::UtilityCallFn kCheckAutoClean = &UtAutoCleanHeadW;
}  // namespace
