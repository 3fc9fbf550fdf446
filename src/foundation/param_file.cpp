/*
 * Reads and writes the switch texts that companion programs exchange, and converts them to and
 * from the bytes of a command file. A Reader walks a text once and turns each "/" outside quotes
 * into a switch looked up in kNames, storing it in the caller's ParamValues. A "/FU" value goes to
 * the loader, and the same Reader parses the loaded text at that point, so later switches
 * overwrite earlier ones and one files-read list is shared across nesting. WriteParamText goes the
 * other way, in enum order, and EncodeParamFile and DecodeParamFile handle the UTF-16LE byte form.
 */
#include "foundation/param_file.h"

namespace zev {

namespace {

// Indexed by the ParamSwitch value, so the entries must stay in enum order: ParamSwitchName reads
// kNames[s], and FindParamSwitch casts the matching index back to the enum.
constexpr std::array<std::u16string_view, kParamSwitchCount> kNames = {
    u"P",  u"D",  u"O",  u"M",  u"J",  u"S",  u"R",     u"E",  u"U",    u"C", u"OVM", u"I",  u"HWND", u"SPL", u"DP", u"A",
    u"T",  u"L",  u"N",  u"IC", u"CN", u"ASMRT", u"TC", u"PPOP", u"X", u"PS", u"BSR", u"RP", u"TD",   u"FU",  u"EF",
};

// Only ASCII letters are folded, so in EqualsIgnoringCase every other unit, including non-ASCII
// letters, must match exactly.
constexpr char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

constexpr bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A switch name ends at a digit, a blank, a tab, CR, LF, a quote or the next "/".
constexpr bool EndsName(char16_t c) {
    return IsDigit(c) || c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"' || c == u'/';
}

// Collects digits least significant first and copies them out in reverse: 13 collects '3','1' and
// appends "13". The do-while gives "0" for zero.
void AppendDecimal(std::u16string& out, size_t n) {
    char16_t digits[24];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) out += digits[--count];
}

// Holds the loader and values by reference, so both must outlive it. Run moves the result out, so
// each Reader serves a single Run, as ReadParamText does with a temporary.
class Reader {
public:
    Reader(const ParamFileLoader& loader, ParamValues& values) : m_loader(loader), m_values(values) {}

    ParamReadResult Run(std::u16string_view text) {
        m_result.status = Parse(text);
        // An unreadable "/FU" file does not stop reading, so it only shows here once the whole
        // text parsed without a harder failure. A later unreadable path replaces an earlier one.
        if (m_result.status == ParamReadStatus::Ok && !m_result.unreadableFile.empty()) {
            m_result.status = ParamReadStatus::FileUnreadable;
        }
        return std::move(m_result);
    }

private:
    ParamReadStatus Parse(std::u16string_view t) {
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == u'"') {  // quoted text outside a switch: a "/" in it starts nothing
                const size_t close = t.find(u'"', i + 1);
                // A quote left open outside a switch ends the reading with Ok, and whatever
                // follows it is ignored.
                if (close == std::u16string_view::npos) return ParamReadStatus::Ok;
                i = close + 1;
            } else if (t[i] == u'/') {
                const ParamReadStatus s = Switch(t, i);
                if (ParamReadFailed(s)) return s;
            } else {
                ++i;
            }
        }
        return ParamReadStatus::Ok;
    }

    // One switch starting at t[i] == '/'; i moves past it.
    ParamReadStatus Switch(std::u16string_view t, size_t& i) {
        // The name runs from after the "/" to the first EndsName character, so "/P13" gives name
        // "P". A bare "/" gives an empty name, which no switch matches.
        size_t k = i + 1;
        while (k < t.size() && !EndsName(t[k])) ++k;
        const std::u16string_view name = t.substr(i + 1, k - i - 1);

        size_t length = 0;
        while (k < t.size() && IsDigit(t[k])) {
            // Any length past the limit is refused below, so stop growing there.
            if (length <= kMaxParamValue) length = length * 10 + static_cast<size_t>(t[k] - u'0');
            ++k;
        }
        while (k < t.size() && t[k] != u'"' && t[k] != u'/' && t[k] != u'\n') ++k;

        // Reaching a "/" or a line break before any quote leaves value empty, and the switch is
        // taken as a flag.
        std::optional<std::u16string_view> value;
        if (k < t.size() && t[k] == u'"') {
            const size_t start = k + 1;
            // With a length the value is exactly that many units, quotes and slashes included. In
            // "/P13 \"ORVIK ZV-4100\"", start points at 'O', the value takes 13 units, and k steps
            // over the closing quote when one is there. A written length of 0 takes the other
            // branch.
            if (length > 0) {
                if (length > kMaxParamValue) return ParamReadStatus::ValueTooLong;
                if (length > t.size() - start) return ParamReadStatus::LengthPastEnd;
                value = t.substr(start, length);
                k = start + length;
                if (k < t.size() && t[k] == u'"') ++k;
            } else {
                // Without a length the value ends at the next quote: "/M \"abc\"" gives "abc", and
                // "/M \"\"" gives an empty value.
                const size_t close = t.find(u'"', start);
                if (close == std::u16string_view::npos) return ParamReadStatus::Unterminated;
                if (close - start > kMaxParamValue) return ParamReadStatus::ValueTooLong;
                value = t.substr(start, close - start);
                k = close + 1;
            }
        }
        i = k;

        // The switch's text is consumed before the lookup, so an unknown switch is skipped
        // together with its value.
        const std::optional<ParamSwitch> s = FindParamSwitch(name);
        if (!s) return ParamReadStatus::Ok;
        if (!value) {
            m_values.SetFlag(*s);
            return ParamReadStatus::Ok;
        }
        m_values.Set(*s, *value);
        // Only "/FU" with a value leads to another file; a "/FU" flag is merely recorded.
        return *s == ParamSwitch::FU ? Follow(*value) : ParamReadStatus::Ok;
    }

    ParamReadStatus Follow(std::u16string_view path) {
        if (!m_loader || path.empty()) return ParamReadStatus::Ok;
        // The limit counts files already read, so a fifth "/FU" fails before the loader is called.
        // Each nested Parse follows a push_back, so this also bounds the recursion depth.
        if (m_result.filesRead.size() >= kMaxParamFiles) return ParamReadStatus::TooManyFiles;
        std::optional<ParamFileText> file = m_loader(path);
        if (!file) {
            m_result.unreadableFile = std::u16string(path);  // not a failure: the rest is still read
            return ParamReadStatus::Ok;
        }
        // A loop is recognised by the path the loader reports, compared ignoring ASCII case, not
        // by the path as written in the switch.
        for (const std::u16string& read : m_result.filesRead) {
            if (EqualsIgnoringCase(read, file->path)) return ParamReadStatus::FileLoop;
        }
        m_result.filesRead.push_back(file->path);
        // The file's switches are applied here, before the rest of the outer text, so switches
        // after "/FU" in the outer text win over the file's.
        return Parse(file->text);
    }

    const ParamFileLoader& m_loader;
    ParamValues& m_values;
    ParamReadResult m_result;
};

}  // namespace

std::u16string_view ParamSwitchName(ParamSwitch s) {
    return kNames[static_cast<size_t>(s)];
}

std::optional<ParamSwitch> FindParamSwitch(std::u16string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (EqualsIgnoringCase(kNames[i], name)) return static_cast<ParamSwitch>(i);
    }
    return std::nullopt;
}

void ParamValues::Set(ParamSwitch s, std::u16string_view value) {
    Item& item = Entry(s);
    item.present = true;
    item.hasValue = true;
    item.value.assign(value);
}

void ParamValues::SetFlag(ParamSwitch s) {
    Item& item = Entry(s);
    item.present = true;
    item.hasValue = false;
    item.value.clear();
}

void ParamValues::Clear(ParamSwitch s) {
    Entry(s) = Item{};
}

bool IsSafeUnprefixedValue(std::u16string_view value) {
    // The set is built with an explicit length of 4 so that its NUL is included; a view built from
    // the literal alone would stop before it.
    return value.find_first_of(std::u16string_view(u"\"\r\n\0", 4)) == std::u16string_view::npos;
}

ParamText WriteParamText(const ParamValues& values) {
    ParamText out;
    // FU and EF are the last two enum values, so stopping before FU leaves both out of every
    // written text.
    for (size_t i = 0; i < static_cast<size_t>(ParamSwitch::FU); ++i) {
        const auto s = static_cast<ParamSwitch>(i);
        if (!values.Has(s)) continue;
        out.text += u'/';
        out.text += kNames[i];
        if (values.HasValue(s)) {
            const std::u16string& v = values.Value(s);
            // The length carries quotes and slashes; a NUL would end the file's text early.
            if (v.size() > kMaxParamValue || v.find(u'\0') != std::u16string::npos) {
                // The first value that cannot be written ends the whole text: the result has no
                // text, and refused names the switch, e.g. "/P".
                return ParamText{{}, u"/" + std::u16string(kNames[i])};
            }
            AppendDecimal(out.text, v.size());
            out.text += u" \"";
            out.text += v;
            out.text += u'"';
        }
        out.text += u'\n';
    }
    return out;
}

ParamReadResult ReadParamText(std::u16string_view text, const ParamFileLoader& loader, ParamValues& values) {
    return Reader(loader, values).Run(text);
}

std::string EncodeParamFile(std::u16string_view text) {
    std::string bytes;
    // Each unit becomes two bytes, low byte first, followed by two zero bytes for the terminating
    // NUL: u"AB" gives 41 00 42 00 00 00.
    bytes.reserve((text.size() + 1) * 2);
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    bytes.append(2, '\0');
    return bytes;
}

std::u16string DecodeParamFile(std::string_view bytes) {
    std::u16string text;
    // Six bytes 41 00 00 00 42 00 give 3 units and decode to "A", because the NUL at unit 1 ends
    // the loop.
    const size_t units = bytes.size() / 2;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const auto c = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                             (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        if (c == u'\0') break;
        if (c == 0xFEFF && i == 0) continue;
        text += c;
    }
    return text;
}

}  // namespace zev
