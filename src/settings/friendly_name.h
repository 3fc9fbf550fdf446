// The printer name in a printer option as installers give it ("Printer A,LPT1:"). Portable.
#pragma once

#include <string>
#include <string_view>

namespace zev {

// The name up to its first comma, without one trailing control or blank character.
std::u16string SplitPrinterFriendlyName(std::u16string_view name);

// The text after the last "\" ("\\server\Printer A" gives "Printer A"); empty when there is none.
std::u16string NameAfterLastBackslash(std::u16string_view name);

}  // namespace zev
