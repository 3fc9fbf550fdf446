#include "status/status_text.h"

#include "foundation/text_util.h"

namespace zev {

bool LoadResourceText(HMODULE module, UINT id, std::wstring& out) {
    out.clear();
    if (module == nullptr) return false;
    // Asked with no buffer, LoadStringW points at the text inside the module and gives its length.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return false;
    out.assign(text, static_cast<size_t>(length));
    return true;
}

std::wstring LoadStatusText(HMODULE module, const StatusText& text) {
    std::wstring templ;
    if (text.Empty() || !LoadResourceText(module, text.stringId, templ)) return std::wstring();
    if (!text.hasValue) return templ;
    return FillTemplate(templ, std::wstring(text.value.begin(), text.value.end()));
}

}  // namespace zev
