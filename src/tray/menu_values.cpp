/*
 * Implements the text rules of the tray menu's extension items over UTF-16 views, with no Windows
 * calls. Separator lists are parsed and merged into the item order, menu values are split in the
 * shell, driver-update, program and utility forms, and utility numbers are looked up in a fixed
 * table. Trimming and number parsing count only blank and tab as white space, and case folding
 * covers ASCII letters only. The functions keep no state.
 */
#include "tray/menu_values.h"

#include <array>
#include <cstdint>

namespace zev::tray {

namespace {

constexpr char16_t kBlank = u' ';

// Only a to z are folded, so "Menu" matches "MENU" but letters outside ASCII must match exactly.
char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool IsTrimmed(char16_t c) { return c == kBlank || c == u'\t'; }

// Text made only of blanks and tabs gives an empty string.
std::u16string Trim(std::u16string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) ++begin;
    while (end > begin && IsTrimmed(text[end - 1])) --end;
    return std::u16string(text.substr(begin, end - begin));
}

std::u16string TrimEnd(std::u16string_view text) {
    size_t end = text.size();
    while (end > 0 && IsTrimmed(text[end - 1])) --end;
    return std::u16string(text.substr(0, end));
}

// Leading blanks, then decimal digits; false without digits or on overflow of a 32-bit int.
bool ParseDecimal(std::u16string_view field, int& out) {
    size_t i = 0;
    while (i < field.size() && IsTrimmed(field[i])) ++i;
    const size_t first = i;
    int64_t value = 0;
    // Signs are not accepted, and digits stop at the first other character: " 12x" gives 12 and
    // true. The 64-bit sum is checked after each digit, so "2147483648" fails at its last digit.
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        value = value * 10 + (field[i] - u'0');
        if (value > INT32_MAX) return false;
    }
    out = static_cast<int>(value);
    return i > first;
}

constexpr std::array<UtilityFunction, 13> kUtilityFunctions{{
    {1, "UtPrintNozzleTestPatternW", true},
    {2, "UtCleanHeadW", true},
    {3, "UtAlignGapW", true},
    {4, "WndInkReplacementW", false},
    {5, "UtInkReplacementW", false},
    {6, "UtSetupW", false},
    {7, "UtAbsInkRepW", false},
    {8, "UtSetupfromZevW", false},
    {9, "UtAlignCutterW", false},
    {10, "UtCleanCutterW", false},
    {11, "UtAutoCleanHeadW", true},
    {12, "UtSetupAutoCleanHeadW", false},
    {13, "WndMaintenanceTankReplacementW", false},
}};

}  // namespace

std::vector<int> ParseSeparatorPositions(std::u16string_view text) {
    std::vector<int> positions;
    if (text.empty()) return positions;
    int fields = 0;
    size_t start = 0;
    // At most 79 fields are read, so text after the 79th comma is ignored. Example: "3, x,,7"
    // gives [3, 7], because " x" and the empty field give no number.
    while (fields < kExtensionSlots) {
        const size_t comma = text.find(u',', start);
        const std::u16string_view field = text.substr(start, comma == std::u16string_view::npos ? text.npos : comma - start);
        ++fields;
        int value = 0;
        if (ParseDecimal(field, value)) positions.push_back(value);
        if (comma == std::u16string_view::npos) break;
        start = comma + 1;
    }
    return positions;
}

std::vector<MenuEntry> PlanExtensionItems(const std::vector<int>& shownIds, const std::vector<int>& separators) {
    std::vector<MenuEntry> entries;
    size_t next = 0;
    int count = 0;
    for (int id : shownIds) {
        ++count;
        // Positions are consumed strictly in list order. With shown ids [920, 921, 922] and
        // separators [2], the result is 920, separator, 921, 922. With separators [3, 2], the 3
        // matches, but the 2 never does, and a position of 0 or one past the item count blocks
        // every later position.
        if (next < separators.size() && separators[next] == count) {
            entries.push_back({true, 0});
            ++next;
        }
        entries.push_back({false, id});
    }
    return entries;
}

std::u16string FileNamePart(std::u16string_view path) {
    const size_t slash = path.rfind(u'\\');
    // "C:\a\b.exe" gives "b.exe". "b.exe" gives an empty string, and so does a path ending in "\".
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(slash + 1));
}

std::u16string FolderPart(std::u16string_view path) {
    const size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash));
}

bool ContainsNoCase(std::u16string_view text, std::u16string_view part) {
    if (part.empty() || part.size() > text.size()) return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        size_t j = 0;
        while (j < part.size() && UpperAscii(text[i + j]) == UpperAscii(part[j])) ++j;
        if (j == part.size()) return true;
    }
    return false;
}

bool IsInkOrderValue(std::u16string_view value, std::u16string_view inkOrderFileName) {
    return ContainsNoCase(value, inkOrderFileName) && ContainsNoCase(value, u"MENU");
}

ShellLaunch SplitShellValue(std::u16string_view value) {
    size_t cut = value.find(u'|');
    // Used only when a "|" was found: the bar itself is dropped. A "/" instead stays at the start
    // of the parameters.
    size_t parametersFrom = cut + 1;
    if (cut == std::u16string_view::npos) {
        cut = value.find(u'/');
        parametersFrom = cut;
    }
    // "app.exe | -x" gives {"app.exe", "-x"}, and "app.exe /s" gives {"app.exe", "/s"}.
    if (cut == std::u16string_view::npos) return {Trim(value), {}};
    return {Trim(value.substr(0, cut)), Trim(value.substr(parametersFrom))};
}

ShellLaunch SplitDriverUpdate(std::u16string_view filled) {
    const size_t slash = filled.find(u'/');
    if (slash == std::u16string_view::npos) return {std::u16string(filled), {}};
    // Blanks before the program are kept: " upd.exe /q" gives {" upd.exe", "/q"}.
    return {TrimEnd(filled.substr(0, slash)), std::u16string(filled.substr(slash))};
}

ProgramValue SplitProgramValue(std::u16string_view value) {
    ProgramValue out;
    size_t rest = 0;
    // "\"C:\p q\a.exe\" x y" gives the program C:\p q\a.exe and the first line "x y". A value that
    // starts with a blank gives an empty program and is not valid.
    if (!value.empty() && value[0] == u'"') {
        const size_t close = value.find(u'"', 1);
        if (close == std::u16string_view::npos) return out;
        out.program = std::u16string(value.substr(1, close - 1));
        rest = close + 1;
        if (rest < value.size() && value[rest] != kBlank) return out;  // text glued to the quote
    } else {
        rest = value.find(kBlank);
        out.program = std::u16string(value.substr(0, rest));
    }
    if (out.program.empty()) return out;
    out.valid = true;
    // "a.exe " still gets a command file, with an empty first line. "\"a.exe\"" ends at the
    // closing quote and gets none.
    if (rest != std::u16string_view::npos && rest < value.size()) {
        out.withCommandFile = true;
        out.firstLine = std::u16string(value.substr(rest + 1));
    }
    return out;
}

UtilityValue ParseUtilityValue(std::u16string_view value) {
    UtilityValue out;
    const size_t mark = value.find(u" /U");
    if (mark == std::u16string_view::npos || mark == 0) return out;
    out.libraryPath = std::u16string(value.substr(0, mark));
    int number = 0;
    if (ParseDecimal(value.substr(mark + 3), number)) out.number = number;
    out.valid = true;
    return out;
}

// A linear scan. Numbers outside 1 to 13 give null.
const UtilityFunction* FindUtilityFunction(int number) {
    for (const UtilityFunction& f : kUtilityFunctions) {
        if (f.number == number) return &f;
    }
    return nullptr;
}

}  // namespace zev::tray
