// Stand-in for the driver's web-link library. Settings (environment):
//   ZEV_WEBLINK_LOG     file that receives one line per call:
//                       "WX_GetURLW|<category>|<model>|<additional or (null)>" and "WX_freeW|<text>"
//   ZEV_WEBLINK_URL     the address given (default "https://links.example/<category>/<model>")
//   ZEV_WEBLINK_LENGTH  the length reported instead of the address's own (a lying library)
//   ZEV_WEBLINK_FAIL    when set, WX_GetURLW gives 0 and no text
//   ZEV_WEBLINK_FAULT   when set, WX_GetURLW raises an access violation
// Address texts are global memory blocks, so that a caller of the variant without WX_freeW can
// release them as such.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "inkorder/web_link_api.h"
#include "sim_log.h"

namespace {

constexpr wchar_t kLog[] = L"ZEV_WEBLINK_LOG";

bool IsSet(const wchar_t* name) {
    return !zev::sim::EnvText(name).empty();
}

}  // namespace

extern "C" int WINAPI WX_GetURLW(DWORD category, LPCWSTR model, LPCWSTR additional, LPWSTR* url) {
    zev::sim::AppendLogLine(kLog, L"WX_GetURLW|" + std::to_wstring(category) + L"|" +
                                      (model != nullptr ? model : L"(null)") + L"|" +
                                      (additional != nullptr ? additional : L"(null)"));
    if (IsSet(L"ZEV_WEBLINK_FAULT")) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    if (url == nullptr || IsSet(L"ZEV_WEBLINK_FAIL")) return 0;
    std::wstring address = zev::sim::EnvText(L"ZEV_WEBLINK_URL");
    if (address.empty()) address = L"https://links.example/" + std::to_wstring(category) + L"/" + (model ? model : L"");
    const size_t bytes = (address.size() + 1) * sizeof(wchar_t);
    auto* text = static_cast<wchar_t*>(::GlobalAlloc(GPTR, bytes));
    if (text == nullptr) return 0;
    std::memcpy(text, address.c_str(), bytes);
    *url = text;
    const std::wstring length = zev::sim::EnvText(L"ZEV_WEBLINK_LENGTH");
    return length.empty() ? static_cast<int>(address.size()) : _wtoi(length.c_str());
}

extern "C" void WINAPI WX_freeW(LPWSTR url) {
    zev::sim::AppendLogLine(kLog, std::wstring(L"WX_freeW|") + (url != nullptr ? url : L"(null)"));
    if (url != nullptr) ::GlobalFree(url);
}

namespace {
[[maybe_unused]] constexpr zev::WxGetUrlWFn kCheckGet = &WX_GetURLW;
[[maybe_unused]] constexpr zev::WxFreeWFn kCheckFree = &WX_freeW;
}  // namespace
