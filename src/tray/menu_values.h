// Rules of the tray menu's extension items that work on texts alone: where separators go, what a
// menu value of the driver's setup data starts and how, and which maintenance utility a value
// names. Portable: no windows.h; the tray agent hands its wide texts over as UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zev::tray {

// Extension item ids: 920 + slot, 79 slots. Ids below 950 may run a utility, the driver update or
// a program with a command file; ids from 950 are opened through the shell.
constexpr int kFirstExtensionId = 920;
constexpr int kExtensionSlots = 79;
constexpr int kLastExtensionId = kFirstExtensionId + kExtensionSlots - 1;  // 998
constexpr int kFirstShellId = 950;

constexpr bool IsExtensionId(int id) { return id >= kFirstExtensionId && id <= kLastExtensionId; }

// "Separators": comma-separated decimal positions, at most 79 fields. A field that overflows or
// holds no number is left out but still uses up one of the 79.
std::vector<int> ParseSeparatorPositions(std::u16string_view text);

// One entry of the extension part of the menu, in order: a separator, or the item with this id.
struct MenuEntry {
    bool separator = false;
    int id = 0;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

// The extension part of the menu for the ids that have an item (ascending): a separator goes
// before the n-th item when n is the next listed position; the list is walked in its order.
std::vector<MenuEntry> PlanExtensionItems(const std::vector<int>& shownIds, const std::vector<int>& separators);

// The text after the last "\" (empty when there is none), for DepExe and DriverUpdateName.
std::u16string FileNamePart(std::u16string_view path);
// The text before the last "\" (empty when there is none).
std::u16string FolderPart(std::u16string_view path);

// True when text contains part, ignoring the case of ASCII letters. An empty part is never
// contained: an empty program or library name must not match every value.
bool ContainsNoCase(std::u16string_view text, std::u16string_view part);

// The ink-order item: the value contains the ink-order program's file name and "MENU".
bool IsInkOrderValue(std::u16string_view value, std::u16string_view inkOrderFileName);

// A program and its parameters for a shell open.
struct ShellLaunch {
    std::u16string program;
    std::u16string parameters;
    friend bool operator==(const ShellLaunch&, const ShellLaunch&) = default;
};

// Ids from 950: split at the first "|", or when there is none at the first "/" (the parameters
// keep it); both parts without blanks at either end.
ShellLaunch SplitShellValue(std::u16string_view value);

// The driver update after its template was filled: split at the first "/"; the program without
// blanks at its end, the parameters from the "/" on. No "/": all program.
ShellLaunch SplitDriverUpdate(std::u16string_view filled);

// Ids 920 to 949 that start a program: the program is the text before the first blank, or a
// leading double-quoted path; what follows the blank becomes the first line of a command file.
// A value without that blank is the program alone, started without a command file.
struct ProgramValue {
    bool valid = false;         // false: an opening quote without its closing one, or no program
    std::u16string program;     // without quotes
    bool withCommandFile = false;
    std::u16string firstLine;   // the command file's first line
};
ProgramValue SplitProgramValue(std::u16string_view value);

// A utility call "<library path> /U<number>": the library path before " /U", the decimal number
// after it (0, which names no utility, when no number follows).
struct UtilityValue {
    bool valid = false;  // false when the value has no " /U" or no path before it
    std::u16string libraryPath;
    int number = 0;
};
UtilityValue ParseUtilityValue(std::u16string_view value);

// The functions of the maintenance utility library by number. Only the entries with call set are
// invoked; for the others the library is loaded and unloaded without a call.
struct UtilityFunction {
    int number;
    const char* name;
    bool call;
};
// The entry of a number, or null when the table has none.
const UtilityFunction* FindUtilityFunction(int number);

}  // namespace zev::tray
