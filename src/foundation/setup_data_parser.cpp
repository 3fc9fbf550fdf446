/*
 * Turns the text of a setup data file into two tables and answers lookups in them. ParseSetupData
 * cuts the bytes at the first NUL and decodes them with the caller's decoder. It then reads only
 * the [Install] section, line by line, dropping ";" comments that are outside quotes. A REGPATH
 * line binds a path name to a key below HKEY_LOCAL_MACHINE\. A REGENTER line adds a typed value
 * under a path name when one of its conditions holds for the context's OS and build bits. A lookup
 * first finds the path name for a key path, then the first value with that path name and value
 * name, all compared ignoring ASCII case.
 */
#include "foundation/setup_data_parser.h"

#include <algorithm>

#include "foundation/hex_digit.h"

namespace zev {

namespace {

constexpr std::u16string_view kWhitespace = u" \t\r\n\v\f";
constexpr std::u16string_view kInstallHeader = u"[Install]";
constexpr std::u16string_view kRegPathKey = u"REGPATH";
constexpr std::u16string_view kRegEnterKey = u"REGENTER";
constexpr std::u16string_view kMachineRoot = u"HKEY_LOCAL_MACHINE\\";

// Folder words of a REGENTER data field and the folder each stands for.
struct FolderWord {
    std::u16string_view word;
    // Member pointer choosing which context string the word stands for.
    std::u16string SetupDataContext::*folder;
};
constexpr FolderWord kFolderWords[] = {
    {u"DRIVERDIR", &SetupDataContext::driverDir},
    {u"SYSTEMDIR", &SetupDataContext::systemDir},
};

// Conditions of a REGENTER line and when each holds.
struct Condition {
    std::u16string_view name;
    // The entry with the empty name makes a blank condition field always hold.
    bool (*holds)(const OsVersion& os, unsigned buildBits);
};
constexpr bool IsNt(const OsVersion& os) {
    return os.platform == OsPlatform::WinNT;
}
// On NT 5.0 only WIN2000 holds of the two; on 5.1 and on 6.0 or later both WIN2000 and WIN2KLATER
// hold.
constexpr Condition kConditions[] = {
    {u"", [](const OsVersion&, unsigned) { return true; }},
    {u"ALL", [](const OsVersion&, unsigned) { return true; }},
    {u"WIN9X", [](const OsVersion& os, unsigned) { return os.platform == OsPlatform::Win9x; }},
    {u"WINNT", [](const OsVersion& os, unsigned) { return IsNt(os); }},
    {u"WINNT40", [](const OsVersion& os, unsigned) { return IsNt(os) && os.major == 4; }},
    {u"WIN2000", [](const OsVersion& os, unsigned) { return IsNt(os) && os.major >= 5; }},
    {u"WIN2KLATER",
     [](const OsVersion& os, unsigned) { return IsNt(os) && ((os.major == 5 && os.minor > 0) || os.major >= 6); }},
    {u"BUILD32", [](const OsVersion&, unsigned bits) { return bits == 32; }},
    {u"BUILD64", [](const OsVersion&, unsigned bits) { return bits == 64; }},
};

constexpr char16_t FoldAscii(char16_t c) {
    // Only ASCII a to z are folded; every other character must match exactly.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::u16string_view Trim(std::u16string_view s) {
    const size_t first = s.find_first_not_of(kWhitespace);
    // An all-whitespace view trims to empty.
    if (first == std::u16string_view::npos) return {};
    const size_t last = s.find_last_not_of(kWhitespace);
    return s.substr(first, last - first + 1);
}

// The line that starts at pos, up to its comment (the first ";" that is not inside double
// quotes); pos moves past the line's end. One pass over the line's characters.
std::u16string_view NextLine(std::u16string_view text, size_t& pos) {
    const size_t start = pos;
    size_t comment = std::u16string_view::npos;
    bool quoted = false;
    size_t i = start;
    // Quotes keep toggling after the comment starts, but only the first unquoted ";" counts:
    // A="x;y" ;c keeps A="x;y".
    for (; i < text.size() && text[i] != u'\n'; ++i) {
        if (text[i] == u'"') {
            quoted = !quoted;
        } else if (text[i] == u';' && !quoted && comment == std::u16string_view::npos) {
            comment = i;
        }
    }
    // Steps past the '\n'. At the end of the text pos becomes size + 1, which ends the loop in
    // ParseSetupDataText.
    pos = i + 1;
    // Any "\r" before the '\n' stays in the line and is removed later by Trim.
    return text.substr(start, std::min(i, comment) - start);
}

size_t FindIgnoringAsciiCase(std::u16string_view haystack, std::u16string_view needle) {
    if (needle.size() > haystack.size()) return std::u16string_view::npos;
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
        if (EqualsIgnoringAsciiCase(haystack.substr(i, needle.size()), needle)) return i;
    }
    return std::u16string_view::npos;
}

constexpr int DigitValue(char16_t c, unsigned base) {
    const int v = HexDigitValue(c);
    // Digit values that are negative or not below the base count as non-digits.
    return (v >= 0 && static_cast<unsigned>(v) < base) ? v : -1;
}

// A DWORD: decimal (a leading "-" wraps as in the C library) or hexadecimal after "0x"/"0X".
// Anything else, and anything beyond 32 bits, is not a number.
std::optional<uint32_t> ParseNumber(std::u16string_view s) {
    unsigned base = 10;
    bool negative = false;
    // The hex prefix is tested first, so "-0x10" is not a number: after the "-", the 'x' fails as
    // a decimal digit.
    if (s.size() >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && s[0] == u'-') {
        negative = true;
        s.remove_prefix(1);
    }
    // "0x" or "-" on its own is not a number.
    if (s.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char16_t c : s) {
        const int d = DigitValue(c, base);
        if (d < 0) return std::nullopt;
        value = value * base + static_cast<unsigned>(d);
        // Checking after every digit keeps the 64-bit value from overflowing, since at most
        // 0xFFFFFFFF * 16 + 15 is reached.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (negative) {
        // "-1" gives 0xFFFFFFFF and "-2147483648" gives 0x80000000, while "-2147483649" is
        // refused.
        if (value > 0x80000000u) return std::nullopt;
        return static_cast<uint32_t>(0u - static_cast<uint32_t>(value));
    }
    return static_cast<uint32_t>(value);
}

// Type and value of a REGENTER data field; false when it has none.
bool ReadData(std::u16string_view data, const SetupDataContext& context, SetupValue& value) {
    // data is non-empty here because AddValue rejects an empty data field. A quoted empty string
    // "" gives no value.
    if (data.front() == u'"') {
        value.type = SetupValueType::String;
        value.text = UnquoteSetupField(data);
        return !value.text.empty();
    }
    for (const FolderWord& fw : kFolderWords) {
        const std::u16string& folder = context.*fw.folder;
        // The bare word, in any case, gives just the folder; an empty folder leaves the line
        // without a value.
        if (EqualsIgnoringAsciiCase(data, fw.word)) {
            value.type = SetupValueType::String;
            value.text = folder;
            return !value.text.empty();
        }
        // WORD+"text": recognised in upper case only.
        if (data.substr(0, fw.word.size()) != fw.word) continue;
        const std::u16string_view rest = Trim(data.substr(fw.word.size()));
        if (rest.empty() || rest.front() != u'+') continue;
        value.type = SetupValueType::String;
        value.text = folder;
        // The folder and text are joined without a separator: driverDir C:\d with
        // DRIVERDIR+"\x.dll" gives C:\d\x.dll.
        value.text += Trim(UnquoteSetupField(Trim(rest.substr(1))));
        return !value.text.empty();
    }
    const std::optional<uint32_t> number = ParseNumber(data);
    if (!number) return false;
    value.type = SetupValueType::Number;
    value.number = *number;
    return true;
}

// One field with each doubled quote inside quotes turned into one quote.
std::u16string CollapseDoubledQuotes(std::u16string_view raw) {
    std::u16string field;
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char16_t c = raw[i];
        // A doubled quote is collapsed only inside quotes; outside them, "" just toggles twice and
        // both quotes are kept.
        if (c == u'"' && quoted && i + 1 < raw.size() && raw[i + 1] == u'"') {
            field += u'"';
            ++i;
            continue;
        }
        if (c == u'"') quoted = !quoted;
        field += c;
    }
    return field;
}

void AddPath(std::u16string_view entry, SetupDataTables& out) {
    const std::vector<std::u16string> fields = SplitSetupFields(entry);
    if (fields.size() < 2) return;
    const std::u16string_view path = UnquoteSetupField(fields[1]);
    // The root may appear anywhere in the path and is matched ignoring case:
    // P1,"HKEY_LOCAL_MACHINE\Software\X" gives name P1 and key Software\X.
    const size_t root = FindIgnoringAsciiCase(path, kMachineRoot);
    if (root == std::u16string_view::npos) return;
    const std::u16string_view key = path.substr(root + kMachineRoot.size());
    if (fields[0].empty() || key.empty()) return;
    out.paths.push_back(SetupPath{fields[0], std::u16string(key)});
}

void AddValue(std::u16string_view entry, const SetupDataContext& context, SetupDataTables& out) {
    const std::vector<std::u16string> fields = SplitSetupFields(entry);
    // A line needs a path name, a value name and data; any further fields are conditions.
    if (fields.size() < 3) return;
    SetupValue value;
    value.pathName = fields[0];
    value.valueName = UnquoteSetupField(fields[1]);
    if (value.pathName.empty() || value.valueName.empty() || fields[2].empty()) return;
    if (!ReadData(fields[2], context, value)) return;
    if (fields.size() > 3) {
        // Any one condition is enough, and an unknown name never holds; a line with no conditions
        // always applies.
        const bool holds = std::any_of(fields.begin() + 3, fields.end(), [&](const std::u16string& c) {
            return SetupConditionHolds(c, context.os, context.buildBits);
        });
        if (!holds) return;
    }
    // A line for the same value right after another replaces it.
    if (!out.values.empty() && EqualsIgnoringAsciiCase(out.values.back().pathName, value.pathName) &&
        EqualsIgnoringAsciiCase(out.values.back().valueName, value.valueName)) {
        out.values.pop_back();
    }
    out.values.push_back(std::move(value));
}

}  // namespace

std::u16string DecodeLatin1(std::string_view bytes) {
    // Each byte becomes the code unit with the same number, so byte 0xE9 gives U+00E9.
    std::u16string text(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char b) { return static_cast<char16_t>(static_cast<unsigned char>(b)); });
    return text;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldAscii(x) == FoldAscii(y); });
}

std::vector<std::u16string> SplitSetupFields(std::u16string_view value) {
    // A field is copied once from its slice; only a field with a doubled quote is rebuilt.
    std::vector<std::u16string> fields;
    fields.reserve(4);  // path name, value name, data and usually at most one condition
    size_t start = 0;
    bool quoted = false;
    bool doubled = false;
    // The field is trimmed with its quotes kept; unquoting is left to callers.
    const auto finish = [&](size_t end) {
        const std::u16string_view raw = value.substr(start, end - start);
        if (!doubled) {
            fields.emplace_back(Trim(raw));
            return;
        }
        const std::u16string collapsed = CollapseDoubledQuotes(raw);
        fields.emplace_back(Trim(collapsed));
    };
    for (size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        if (c == u'"') {
            // A doubled quote inside quotes does not toggle quoted, so the commas that follow stay
            // inside the field. The field is marked to be rebuilt.
            if (quoted && i + 1 < value.size() && value[i + 1] == u'"') {
                doubled = true;
                ++i;
                continue;
            }
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            // A trailing comma yields a final empty field.
            finish(i);
            start = i + 1;
            doubled = false;
        }
    }
    // There is always at least one field, even for an empty value.
    finish(value.size());
    return fields;
}

std::u16string_view UnquoteSetupField(std::u16string_view field) {
    // Only one outer pair of quotes is removed, and a lone quote is left as it is.
    if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"') return field.substr(1, field.size() - 2);
    return field;
}

bool SetupConditionHolds(std::u16string_view condition, const OsVersion& os, unsigned buildBits) {
    condition = Trim(condition);
    for (const Condition& c : kConditions) {
        // The first entry whose name matches decides; no match gives false.
        if (EqualsIgnoringAsciiCase(condition, c.name)) return c.holds(os, buildBits);
    }
    return false;
}

bool ParseSetupDataText(std::u16string_view text, const SetupDataContext& context, SetupDataTables& out) {
    // out is reset, so a failed parse leaves empty tables.
    out = {};
    bool inInstall = false;
    size_t pos = 0;
    // Using <= lets the last line be read when it has no trailing newline.
    while (pos <= text.size()) {
        const std::u16string_view line = Trim(NextLine(text, pos));
        if (line.empty()) continue;
        const bool header = line.front() == u'[' && line.back() == u']';
        if (!inInstall) {
            // Every line before the [Install] header is skipped, including other sections.
            inInstall = header && EqualsIgnoringAsciiCase(line, kInstallHeader);
            continue;
        }
        // The next header ends reading, so a later second [Install] section is ignored.
        if (header) break;  // only [Install] is read
        // The line is split at its first '=', so the value may itself contain '='.
        const size_t eq = line.find(u'=');
        if (eq == std::u16string_view::npos) continue;
        const std::u16string_view key = Trim(line.substr(0, eq));
        const std::u16string_view value = Trim(line.substr(eq + 1));
        if (EqualsIgnoringAsciiCase(key, kRegPathKey)) {
            AddPath(value, out);
        } else if (EqualsIgnoringAsciiCase(key, kRegEnterKey)) {
            AddValue(value, context, out);
        }
    }
    // A file counts only if it yields at least one path and one value.
    if (out.paths.empty() || out.values.empty()) {
        out = {};
        return false;
    }
    return true;
}

bool ParseSetupData(std::string_view bytes, SetupTextDecoder decode, const SetupDataContext& context,
                    SetupDataTables& out) {
    out = {};
    if (decode == nullptr) return false;
    // The decoder gets only the bytes before the first NUL.
    bytes = bytes.substr(0, bytes.find('\0'));
    if (bytes.empty()) return false;
    return ParseSetupDataText(decode(bytes), context, out);
}

const SetupValue* FindSetupValue(const SetupDataTables& tables, std::u16string_view keyPath,
                                 std::u16string_view valueName) {
    const auto path = std::find_if(tables.paths.begin(), tables.paths.end(),
                                   [&](const SetupPath& p) { return EqualsIgnoringAsciiCase(p.path, keyPath); });
    if (path == tables.paths.end()) return nullptr;
    // Values are linked by path name, not by key, and the first matching path entry supplies that
    // name.
    const auto value = std::find_if(tables.values.begin(), tables.values.end(), [&](const SetupValue& v) {
        return EqualsIgnoringAsciiCase(v.pathName, path->name) && EqualsIgnoringAsciiCase(v.valueName, valueName);
    });
    return value == tables.values.end() ? nullptr : &*value;
}

std::u16string LookupSetupString(const SetupDataTables& tables, std::u16string_view keyPath,
                                 std::u16string_view valueName) {
    const SetupValue* v = FindSetupValue(tables, keyPath, valueName);
    return (v != nullptr && v->type == SetupValueType::String) ? v->text : std::u16string();
}

std::optional<uint32_t> LookupSetupNumber(const SetupDataTables& tables, std::u16string_view keyPath,
                                          std::u16string_view valueName) {
    const SetupValue* v = FindSetupValue(tables, keyPath, valueName);
    if (v == nullptr || v->type != SetupValueType::Number) return std::nullopt;
    return v->number;
}

}  // namespace zev
