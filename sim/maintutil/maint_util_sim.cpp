// Stand-in for the driver's maintenance utility library. Every call is appended to the file named
// by ZEV_MAINTUTIL_LOG ("<function>|<printer>|<driver>|<port or support type>|..."), so a test sees
// which entry points were asked. UtIsSupportTypeW answers 1 for the support types listed in
// ZEV_MAINTUTIL_SUPPORTED (digits, e.g. "34"), else 0. The windows and utilities do nothing.
#include <windows.h>

#include <string>

#include "status/maint_utility_api.h"

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

std::wstring Text(LPCWSTR s) { return s != nullptr ? std::wstring(s) : std::wstring(L"(null)"); }

void Log(const std::wstring& line) {
    const std::wstring path = Env(L"ZEV_MAINTUTIL_LOG");
    if (path.empty()) return;
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::wstring text = line + L"\r\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr,
                          nullptr);
    DWORD written = 0;
    ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    ::CloseHandle(file);
}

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
    const std::wstring supported = Env(L"ZEV_MAINTUTIL_SUPPORTED");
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
