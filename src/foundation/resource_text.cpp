#include "foundation/resource_text.h"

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

}  // namespace zev
