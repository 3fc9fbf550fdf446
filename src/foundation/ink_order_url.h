// The driver's ink-ordering key HKEY_LOCAL_MACHINE\Software\ORVIK\<driver name> IO_URL: order,
// smart-ordering and introduction addresses, the notice switches and the custom texts of the ink
// order dialog. The key is read in the normal registry view and, when it cannot be opened there,
// through the driver add-on library's view (when the process has bound one).
//
//   wchar_t url[zev::kMaxText];
//   if (zev::GetNewInkOrderURL(L"INK_OrderURL", driver, zev::kInkOrderByDriver, url, std::size(url))) ...
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace zev {

// How GetNewInkOrderURL's name is meant.
constexpr int kInkOrderByPrinter = 1;  // any kind but 2: a printer name, its driver from the spooler
constexpr int kInkOrderByDriver = 2;

// "Software\ORVIK\<driver name> IO_URL".
std::wstring InkOrderKeyPath(const std::wstring& driverName);

// Text value valueName of the driver's IO_URL key into out[outChars] (at most outChars - 1
// characters, a longer value counts as missing). True when a non-empty value was read; out is
// empty otherwise.
bool GetNewInkOrderURL(const wchar_t* valueName, const wchar_t* name, int nameKind, wchar_t* out, size_t outChars);

// The same under the name the introduction address is read with.
inline bool GetSmrtSoraviIntroURL(const wchar_t* valueName, const wchar_t* name, int nameKind, wchar_t* out,
                                  size_t outChars) {
    return GetNewInkOrderURL(valueName, name, nameKind, out, outChars);
}

// Text value of the driver's IO_URL key (at most 259 characters); empty when absent.
std::wstring ReadInkOrderText(const std::wstring& driverName, const wchar_t* valueName);

// DWORD value of the driver's IO_URL key; defaultValue when absent or not a DWORD.
DWORD ReadInkOrderDword(const std::wstring& driverName, const wchar_t* valueName, DWORD defaultValue);

}  // namespace zev
