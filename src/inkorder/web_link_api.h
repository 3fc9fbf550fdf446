// Entry points of the driver's web-link library, which builds web addresses from a category, the
// printer's model name and an additional text. Shared by the core library and the stand-in.
#pragma once

#include <windows.h>

namespace zev {

// The address of category for model into *url (the library's text); its length in characters,
// 0 or less on failure. additional may be null.
using WxGetUrlWFn = int(WINAPI*)(DWORD category, LPCWSTR model, LPCWSTR additional, LPWSTR* url);
// Releases an address text of WX_GetURLW; without it the text is a global memory block.
using WxFreeWFn = void(WINAPI*)(LPWSTR url);

constexpr char kWxGetUrlW[] = "WX_GetURLW";
constexpr char kWxFreeW[] = "WX_freeW";

}  // namespace zev
