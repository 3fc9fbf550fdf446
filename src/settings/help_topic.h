// The topic of compiled help for a help id: "<file>::HTML\0X<id in 4 hex digits>.htm><window>",
// where "\" is a literal backslash. Portable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zev {

// Window type of the help topics of the preferences.
inline constexpr char16_t kHelpWindowType[] = u"ZevHH_Context";

std::u16string CompiledHelpTopic(std::u16string_view helpFile, uint32_t helpId, std::u16string_view windowType);

}  // namespace zev
