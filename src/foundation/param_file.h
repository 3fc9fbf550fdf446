// Parameter files and command texts of companion programs: the data model, the reader and the
// ordered writer. Portable: no windows.h; texts are UTF-16 (char16_t).
//
// A command text is a sequence of switches: "/" + name (letters, any case), optionally the value's
// length in UTF-16 units written directly after the name, then optionally a blank and the value in
// double quotes. A value with a length may hold quotes and slashes; one without ends at its
// closing quote. Files hold one switch per line ("\n"), as UTF-16LE with one NUL and no BOM.
//
//   zev::ParamValues v;
//   v.Set(zev::ParamSwitch::P, u"ORVIK ZV-4100");
//   v.SetFlag(zev::ParamSwitch::TD);
//   zev::ParamText t = zev::WriteParamText(v);          // "/P13 \"ORVIK ZV-4100\"\n/TD\n"
//
//   zev::ParamValues read;
//   zev::ParamReadResult r = zev::ReadParamText(commandLine, loader, read);  // follows "/FU"
//   if (!zev::ParamReadFailed(r.status)) ... read.Value(zev::ParamSwitch::P) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

// The switches of the system, in the order the ordered writer emits them; FU and EF belong to
// command lines only and are never written into a file.
enum class ParamSwitch : uint8_t {
    P, D, O, M, J, S, R, E, U, C, OVM, I, HWND, SPL, DP, A, T, L, N, IC, CN, ASMRT, TC, PPOP, X, PS, BSR, RP,
    TD, FU, EF,
};
inline constexpr size_t kParamSwitchCount = static_cast<size_t>(ParamSwitch::EF) + 1;

// Values hold at most this many characters (a fixed buffer of 260 with its terminator).
inline constexpr size_t kMaxParamValue = 259;
// At most this many "/FU" files are read for one command text.
inline constexpr size_t kMaxParamFiles = 4;
// A command file larger than this is not read.
inline constexpr size_t kMaxParamFileBytes = 64 * 1024;

// The switch's name as written ("P", "HWND", ...).
std::u16string_view ParamSwitchName(ParamSwitch s);
// The switch of a name, compared ignoring case; none for an unknown name.
std::optional<ParamSwitch> FindParamSwitch(std::u16string_view name);

// The switches present in a command text, each with its value when it had one.
class ParamValues {
public:
    void Set(ParamSwitch s, std::u16string_view value);
    void SetFlag(ParamSwitch s);
    void Clear(ParamSwitch s);
    bool Has(ParamSwitch s) const { return Entry(s).present; }
    bool HasValue(ParamSwitch s) const { return Entry(s).hasValue; }
    // The value; empty when the switch is absent or has none.
    const std::u16string& Value(ParamSwitch s) const { return Entry(s).value; }

    friend bool operator==(const ParamValues&, const ParamValues&) = default;

private:
    struct Item {
        bool present = false;
        bool hasValue = false;
        std::u16string value;
        friend bool operator==(const Item&, const Item&) = default;
    };
    const Item& Entry(ParamSwitch s) const { return m_items[static_cast<size_t>(s)]; }
    Item& Entry(ParamSwitch s) { return m_items[static_cast<size_t>(s)]; }

    std::array<Item, kParamSwitchCount> m_items;
};

// A text built for a parameter file or a command line. When a value could not be written safely
// (a quote, CR, LF or NUL where the form has no length, or more than 259 characters), the text
// stays empty and refused names the switch or part that was refused.
struct ParamText {
    std::u16string text;
    std::u16string refused;
    bool Ok() const { return refused.empty(); }
};

// True when value can stand between quotes without a length: no quote, CR, LF or NUL.
bool IsSafeUnprefixedValue(std::u16string_view value);

// The ordered writer: every present switch except FU and EF, in enum order, one per line ended by
// "\n"; values with their length ("/P13 \"ORVIK ZV-4100\""), flags alone ("/TD").
ParamText WriteParamText(const ParamValues& values);

enum class ParamReadStatus : uint8_t {
    Ok,
    FileUnreadable,  // a "/FU" file could not be read; the other switches were taken
    ValueTooLong,    // a value of more than 259 characters
    LengthPastEnd,   // a length reaching past the end of the text
    Unterminated,    // a value without its closing quote
    FileLoop,        // a "/FU" file that was read already (a file naming itself, or a cycle)
    TooManyFiles,    // more than kMaxParamFiles "/FU" files
};
// Every status but Ok and FileUnreadable means the text was malformed and reading stopped there.
constexpr bool ParamReadFailed(ParamReadStatus s) {
    return s != ParamReadStatus::Ok && s != ParamReadStatus::FileUnreadable;
}

// What the loader gives for a "/FU" path: the path it actually read (used to recognise a file
// read twice) and the file's text.
struct ParamFileText {
    std::u16string path;
    std::u16string text;
};
// Reads the file a "/FU" switch names; none when it cannot be read.
using ParamFileLoader = std::function<std::optional<ParamFileText>(std::u16string_view path)>;

struct ParamReadResult {
    ParamReadStatus status = ParamReadStatus::Ok;
    std::vector<std::u16string> filesRead;  // paths of the "/FU" files read, in order (as the loader gave them)
    std::u16string unreadableFile;          // the "/FU" path that could not be read, as given
};

// Parses text into values. A "/FU" value is read through loader and its text parsed at that point
// (it may hold "/FU" again); later switches replace earlier ones. A "/" inside a quoted value does
// not start a switch. Unknown switches are skipped with their values. The loader may be empty:
// then "/FU" is only recorded.
ParamReadResult ReadParamText(std::u16string_view text, const ParamFileLoader& loader, ParamValues& values);

// The bytes of a command file for text: UTF-16LE, one terminating NUL, no byte-order mark.
std::string EncodeParamFile(std::u16string_view text);
// The text of a command file's bytes: up to the first NUL (or to the end without one); an odd
// last byte is ignored and a leading byte-order mark skipped.
std::u16string DecodeParamFile(std::string_view bytes);

}  // namespace zev
