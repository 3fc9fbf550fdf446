/*
 * Loads a status text from the resource module by string ID, giving the plain string, or its
 * template filled with the one value.
 */
#include "status/status_text.h"

#include "foundation/text_util.h"

namespace zev {

std::wstring LoadStatusText(HMODULE module, const StatusText& text) {
    std::wstring templ;
    if (text.Empty() || !LoadResourceText(module, text.stringId, templ)) return std::wstring();
    if (!text.hasValue) return templ;
    return FillTemplate(templ, std::wstring(text.value.begin(), text.value.end()));
}

}  // namespace zev
