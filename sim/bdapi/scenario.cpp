/*
 * Turns scenario text into a Scenario and builds the byte strings the simulator answers with.
 * Parser::Run reads the text line by line. A "[type name]" header closes the open section through
 * EndSection and starts a new one, and each "key = value" line goes through Key to the handler of
 * the open section, which fills pending members. EndSection checks the pending values and then
 * either queues a step, reply rule or injection or reports why it is dropped. Queued items are
 * matched to printers by id only after the last line. Problems never stop parsing; they are
 * collected as numbered diagnostics.
 */
#include "scenario.h"

#include "status_encoder.h"

#include <array>

namespace zev::bdsim {
namespace {

// Indexed by the Call value. CallName and CallFromName both cast between index and Call, so this
// order must match the Call enumeration.
constexpr std::array<const char*, kCallCount> kCallNames = {
    "BDInitialize", "BDRelease",       "BDGetAvailableChannel", "BDGetDeviceID", "BDOpenChannel",
    "BDCloseChannel", "BDGetStatus",   "BDSend",                "BDReceive",     "BDReceiveCancel",
    "BDSetOption",  "BDGetOption",     "BDGetEnvInfo",
};

// A file full of garbage must not flood the log.
constexpr size_t kMaxDiagnostics = 200;

// Lowers only ASCII letters and does not depend on the locale.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    }
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerChar(c);
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Applied to every line, key and value, so the carriage return of CRLF text disappears here.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Returns -1 for any character that is not a hex digit; every caller treats that as a parse
// failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Values are separated by blanks or commas.
std::vector<std::string_view> Tokens(std::string_view s) {
    // Runs of separators collapse, and empty tokens are never produced. For example, " 1,,2  3 "
    // gives "1", "2" and "3". The views point into s, which must outlive them.
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (IsSpace(s[i]) || s[i] == ',')) ++i;
        const size_t start = i;
        while (i < s.size() && !IsSpace(s[i]) && s[i] != ',') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// A decimal number with an optional sign, or a hexadecimal one written 0x...; at most 32 bits
// of magnitude.
std::optional<int64_t> ParseInt(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" has size 2, so it stays decimal and then fails on the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    uint64_t value = 0;
    // Digits are checked against the base, so "0x1F" is 31 while "1F" fails. The bound is checked
    // after each digit, so "4294967296" is rejected before the value can grow further.
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0 || d >= base) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    const auto result = static_cast<int64_t>(value);
    // The sign negates the whole magnitude, so "-0x10" gives -16 and both -4294967295 and
    // 4294967295 parse. Callers narrow the range with ParseIntIn.
    return negative ? -result : result;
}

// The range is inclusive at both ends. An out-of-range number fails just like unparsable text.
std::optional<int64_t> ParseIntIn(std::string_view s, int64_t lo, int64_t hi) {
    auto v = ParseInt(s);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

template <typename T>
std::optional<std::vector<T>> ParseIntList(std::string_view s, int64_t lo, int64_t hi) {
    // All or nothing: one bad token rejects the whole list, while an empty value gives an empty
    // list. The cast does not check, so T must hold every value in [lo, hi].
    std::vector<T> out;
    for (std::string_view token : Tokens(s)) {
        auto v = ParseIntIn(token, lo, hi);
        if (!v) return std::nullopt;
        out.push_back(static_cast<T>(*v));
    }
    return out;
}

// Hexadecimal bytes: pairs of digits, with or without blanks, commas or 0x prefixes between them.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view s) {
    // Each token is split into digit pairs, so "0x1A2B, 3c" gives 1A 2B 3C. A token with an odd
    // digit count, such as "abc", fails, and an empty value gives no bytes.
    std::vector<uint8_t> out;
    for (std::string_view token : Tokens(s)) {
        if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) token.remove_prefix(2);
        if (token.size() % 2 != 0) return std::nullopt;
        for (size_t i = 0; i < token.size(); i += 2) {
            const int hi = HexDigit(token[i]);
            const int lo = HexDigit(token[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
    }
    return out;
}

// "text" with the escapes \\ \" \r \n \t \0 \xNN.
std::optional<std::string> ParseQuoted(std::string_view s) {
    s = Trim(s);
    // Both ends must be quotes after trimming. A lone quote character is too short and fails.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    s = s.substr(1, s.size() - 2);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') return std::nullopt;  // an inner quote must be escaped
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash at the very end has nothing to escape and fails.
        if (++i >= s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            case 'r': out.push_back('\r'); break;
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case '0': out.push_back('\0'); break;
            case 'x': {
                // \x needs two more characters before the closing quote. For example, "\x0c" adds
                // byte 12, and i += 2 then skips both digits.
                if (i + 2 >= s.size()) return std::nullopt;
                const int hi = HexDigit(s[i + 1]);
                const int lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

// A text value: quoted with escapes, or the rest of the line as it stands.
std::optional<std::string> ParseText(std::string_view s) {
    s = Trim(s);
    // Only a leading quote turns on escape handling. Unquoted text is kept as it stands,
    // backslashes included, and an empty value gives an empty string, not a failure.
    if (!s.empty() && s.front() == '"') return ParseQuoted(s);
    return std::string(s);
}

std::optional<bool> ParseBool(std::string_view s) {
    s = Trim(s);
    // Case-insensitive. Anything outside the two word sets, an empty value included, is rejected.
    for (const char* yes : {"yes", "true", "on", "1"}) {
        if (EqualsNoCase(s, yes)) return true;
    }
    for (const char* no : {"no", "false", "off", "0"}) {
        if (EqualsNoCase(s, no)) return false;
    }
    return std::nullopt;
}

// A remaining-ink value: a number 0..255, or a letter the printer sends instead of a level.
std::optional<uint8_t> ParseInkRemain(std::string_view s) {
    struct Letter {
        const char* text;
        uint8_t value;
    };
    // The letters are tried before numbers, so "n" or "ci" never reaches ParseIntIn. Their byte
    // values come from the kInkRemain constants.
    static constexpr Letter kLetters[] = {
        {"n", kInkRemainNa}, {"na", kInkRemainNa}, {"r", kInkRemainRe}, {"re", kInkRemainRe},
        {"w", kInkRemainWe}, {"we", kInkRemainWe}, {"i", kInkRemainCi}, {"ci", kInkRemainCi},
    };
    for (const Letter& letter : kLetters) {
        if (EqualsNoCase(s, letter.text)) return letter.value;
    }
    auto v = ParseIntIn(s, 0, 255);
    if (!v) return std::nullopt;
    return static_cast<uint8_t>(*v);
}

// A step while its section is read.
struct PendingStep {
    std::string printer;
    StatusStep step;
    // Chooses EncodeAsciiStatus over EncodeBinaryStatus when the step has fields. On its own it
    // does not count as a field.
    bool ascii = false;
    PrinterFields fields;
    // Set once any field key parses, and counted in EndSection as one of the three ways a step can
    // answer.
    bool hasFields = false;
    // hex and text together count as one kind in EndSection, but they are rejected when both are
    // given.
    std::optional<std::vector<uint8_t>> hex;
    std::optional<std::string> text;
    // A result makes the step answer with that code instead of reply bytes.
    std::optional<int> result;
};

// Keys of a step that describe printer fields. Each returns false when the value is bad.
using FieldSetter = bool (*)(PrinterFields&, std::string_view);

std::optional<uint8_t> Byte(std::string_view s) {
    auto v = ParseIntIn(s, 0, 255);
    if (!v) return std::nullopt;
    return static_cast<uint8_t>(*v);
}

std::optional<uint32_t> Dword(std::string_view s) {
    // The full unsigned 32-bit range. Negative text such as "-1" fails the range check.
    auto v = ParseIntIn(s, 0, 0xFFFFFFFFll);
    if (!v) return std::nullopt;
    return static_cast<uint32_t>(*v);
}

bool SetByteList(std::vector<uint8_t>& out, std::string_view s) {
    auto v = ParseIntList<uint8_t>(s, 0, 255);
    // On failure out keeps its old list; on success the list replaces it rather than adding to it.
    if (!v) return false;
    out = std::move(*v);
    return true;
}

template <typename T, typename Parse>
bool SetOptional(std::optional<T>& out, std::string_view s, Parse parse) {
    // parse is Byte, Dword or ParseBool. On failure out keeps its previous value.
    auto v = parse(s);
    if (!v) return false;
    out = *v;
    return true;
}

struct FieldKey {
    const char* key;
    FieldSetter set;
};

// StepKey looks these up by exact lower-case name. A repeated key overwrites its field, except
// "ink" and "field", which append, so a step can carry several inks or raw fields.
constexpr FieldKey kFieldKeys[] = {
    {"status", [](PrinterFields& f, std::string_view s) {
         auto v = Byte(s);
         if (v) f.status = *v;
         return v.has_value();
     }},
    {"error", [](PrinterFields& f, std::string_view s) { return SetOptional(f.error, s, Byte); }},
    {"warnings", [](PrinterFields& f, std::string_view s) { return SetByteList(f.warnings, s); }},
    {"ink", [](PrinterFields& f, std::string_view s) {
         // Three or four tokens: code, colour, remain and an optional extra. For example, "1 2 re"
         // takes remain from the letter table and leaves extra as InkReport has it.
         const auto t = Tokens(s);
         if (t.size() != 3 && t.size() != 4) return false;
         auto code = Byte(t[0]);
         auto colour = Byte(t[1]);
         auto remain = ParseInkRemain(t[2]);
         if (!code || !colour || !remain) return false;
         InkReport ink;
         ink.code = *code;
         ink.colour = *colour;
         ink.remain = *remain;
         if (t.size() == 4) {
             auto extra = Byte(t[3]);
             if (!extra) return false;
             ink.extra = *extra;
         }
         f.inks.push_back(ink);
         return true;
     }},
    {"maintenance", [](PrinterFields& f, std::string_view s) { return SetByteList(f.maintenance, s); }},
    {"job", [](PrinterFields& f, std::string_view s) {
         const auto t = Tokens(s);
         // Subtype and job id come first, and every later token becomes a data byte. For example,
         // "2 100 7 8" gives data {7, 8}.
         if (t.size() < 2) return false;
         auto sub = Byte(t[0]);
         auto id = Dword(t[1]);
         if (!sub || !id) return false;
         JobReport job;
         job.subType = *sub;
         job.jobId = *id;
         for (size_t i = 2; i < t.size(); ++i) {
             auto b = Byte(t[i]);
             if (!b) return false;
             job.data.push_back(*b);
         }
         f.job = std::move(job);
         return true;
     }},
    {"cancel", [](PrinterFields& f, std::string_view s) { return SetOptional(f.cancel, s, ParseBool); }},
    {"paper", [](PrinterFields& f, std::string_view s) {
         const auto t = Tokens(s);
         // Exactly a state byte and an amount of up to 16 bits.
         if (t.size() != 2) return false;
         auto state = Byte(t[0]);
         auto amount = ParseIntIn(t[1], 0, 0xFFFF);
         if (!state || !amount) return false;
         f.paper = PaperReport{*state, static_cast<uint16_t>(*amount)};
         return true;
     }},
    {"data06", [](PrinterFields& f, std::string_view s) { return SetByteList(f.data06, s); }},
    {"data28", [](PrinterFields& f, std::string_view s) { return SetOptional(f.data28, s, Byte); }},
    {"data24", [](PrinterFields& f, std::string_view s) { return SetOptional(f.data24, s, Dword); }},
    {"data0e", [](PrinterFields& f, std::string_view s) { return SetOptional(f.data0E, s, Dword); }},
    {"data29", [](PrinterFields& f, std::string_view s) { return SetOptional(f.data29, s, Dword); }},
    {"data2a", [](PrinterFields& f, std::string_view s) { return SetOptional(f.data2A, s, Dword); }},
    {"media_type", [](PrinterFields& f, std::string_view s) { return SetByteList(f.mediaType, s); }},
    {"media_size", [](PrinterFields& f, std::string_view s) { return SetByteList(f.mediaSize, s); }},
    {"rc", [](PrinterFields& f, std::string_view s) { return SetOptional(f.rc, s, Byte); }},
    {"ink_words", [](PrinterFields& f, std::string_view s) {
         auto v = ParseIntList<uint16_t>(s, 0, 0xFFFF);
         if (v) f.asciiInkWords = std::move(*v);
         return v.has_value();
     }},
    {"field", [](PrinterFields& f, std::string_view s) {
         auto v = ParseIntList<uint8_t>(s, 0, 255);
         // The first number is the field type and the rest is its data. For example, "5 1 2" adds
         // type 5 with data {1, 2}; an empty list fails.
         if (!v || v->empty()) return false;
         RawField field;
         field.type = v->front();
         field.data.assign(v->begin() + 1, v->end());
         f.extraFields.push_back(std::move(field));
         return true;
     }},
};

// Holds the pending values of one section at a time. A Parser serves one Run, because Run moves
// m_scenario out.
class Parser {
public:
    Scenario Run(std::string_view text);

private:
    enum class Section { None, Options, Printer, Step, Reply, Chip, Inject, Ignored };

    void Report(int line, const std::string& problem);
    void BeginSection(int line, std::string_view header);
    void EndSection();
    void Key(int line, std::string_view key, std::string_view value);
    void OptionKey(int line, const std::string& key, std::string_view value);
    void PrinterKey(int line, const std::string& key, std::string_view value);
    void StepKey(int line, const std::string& key, std::string_view value);
    void ReplyKey(int line, const std::string& key, std::string_view value);
    void ChipKey(int line, const std::string& key, std::string_view value);
    void InjectKey(int line, const std::string& key, std::string_view value);
    void BadValue(int line, const std::string& key) { Report(line, "bad value for \"" + key + "\""); }
    std::optional<size_t> FindPrinter(std::string_view id) const;

    Scenario m_scenario;
    // Counts every problem, including those past kMaxDiagnostics, so Report writes the overflow
    // note exactly once.
    size_t m_reported = 0;
    Section m_section = Section::None;
    // The header line of the open section, used for problems that are found only when EndSection
    // checks it.
    int m_sectionLine = 0;

    PendingStep m_step;
    std::string m_rulePrinter;
    CommandRule m_rule;
    // How many of match, prefix and contains were given; more than one drops the rule.
    int m_ruleMatchKeys = 0;
    std::optional<std::vector<uint8_t>> m_replyHex;
    std::optional<std::string> m_replyText;
    std::optional<uint8_t> m_chipSlot;
    ChipFields m_chipFields;
    bool m_chipHasFields = false;
    // Set by a printer key and resolved to an index after parsing. If unset, the queued rule keeps
    // whatever printer value InjectionRule starts with.
    std::optional<std::string> m_injectPrinter;
    InjectionRule m_inject;
    bool m_injectHasCall = false;

    // Steps and rules name their printer by id; they are attached once every printer is known.
    std::vector<std::pair<std::string, StatusStep>> m_steps;
    // Paired with the printer id as written, because the printer may be defined later in the file.
    std::vector<std::pair<std::string, CommandRule>> m_rules;
    std::vector<std::pair<std::optional<std::string>, InjectionRule>> m_injections;
};

void Parser::Report(int line, const std::string& problem) {
    // Problems 1 to 200 are listed, the 201st is replaced by one overflow note, and later ones are
    // only counted.
    if (m_reported < kMaxDiagnostics) {
        m_scenario.diagnostics.push_back("line " + std::to_string(line) + ": " + problem);
    } else if (m_reported == kMaxDiagnostics) {
        m_scenario.diagnostics.push_back("further problems are not listed");
    }
    ++m_reported;
}

std::optional<size_t> Parser::FindPrinter(std::string_view id) const {
    // Case-insensitive, so [printer A] and [step a] name the same printer. BeginSection refuses
    // duplicates, so the first match is the only one.
    for (size_t i = 0; i < m_scenario.printers.size(); ++i) {
        if (EqualsNoCase(m_scenario.printers[i].id, id)) return i;
    }
    return std::nullopt;
}

Scenario Parser::Run(std::string_view text) {
    // A UTF-8 byte order mark is skipped so that the first line is read as written.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets a final line without a newline be read. Text that ends in a newline yields one
    // extra empty line, which is skipped.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // A broken header still closes the previous section. The keys up to the next good
            // header are dropped silently.
            if (line.back() != ']') {
                Report(lineNo, "section header without \"]\"");
                EndSection();
                m_section = Section::Ignored;
                continue;
            }
            BeginSection(lineNo, Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // Split at the first '=', so a value may itself contain '='.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            Report(lineNo, "expected \"key = value\"");
            continue;
        }
        Key(lineNo, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    // Closes the last section, because no later header will.
    EndSection();

    // Attaching happens only now, so sections may come in any order. Each printer's steps keep
    // their file order.
    for (auto& [id, step] : m_steps) {
        if (auto p = FindPrinter(id)) {
            m_scenario.printers[*p].steps.push_back(std::move(step));
        } else {
            Report(step.line, "step for unknown printer \"" + id + "\"");
        }
    }
    for (auto& [id, rule] : m_rules) {
        if (auto p = FindPrinter(id)) {
            // Rules store the printer's index. It stays valid because no printer is added after
            // parsing.
            rule.printer = *p;
            m_scenario.rules.push_back(std::move(rule));
        } else {
            Report(rule.line, "reply for unknown printer \"" + id + "\"");
        }
    }
    for (auto& [id, rule] : m_injections) {
        // An injection with no printer key is kept without a lookup or a report.
        if (id) {
            rule.printer = FindPrinter(*id);
            if (!rule.printer) {
                Report(rule.line, "injection for unknown printer \"" + *id + "\"");
                continue;
            }
        }
        m_scenario.injections.push_back(rule);
    }
    // After this move the Parser cannot serve another Run.
    return std::move(m_scenario);
}

void Parser::BeginSection(int line, std::string_view header) {
    // Closing first commits or reports the previous section before the pending members are reset
    // below.
    EndSection();
    m_sectionLine = line;
    size_t split = 0;
    while (split < header.size() && !IsSpace(header[split])) ++split;
    const std::string type = Lower(header.substr(0, split));
    const std::string name(Trim(header.substr(split)));

    if (type == "options") {
        m_section = Section::Options;
    } else if (type == "inject") {
        m_section = Section::Inject;
        m_inject = InjectionRule{};
        m_inject.line = line;
        m_injectPrinter.reset();
        m_injectHasCall = false;
    } else if (type == "printer" || type == "step" || type == "reply" || type == "chip") {
        if (name.empty()) {
            Report(line, "[" + type + "] needs a printer name");
            m_section = Section::Ignored;
        } else if (type == "printer") {
            // The second definition is dropped whole. Its keys fall into Ignored and never touch
            // the first printer.
            if (FindPrinter(name)) {
                Report(line, "printer \"" + name + "\" is defined twice; the second is ignored");
                m_section = Section::Ignored;
                return;
            }
            PrinterDef printer;
            printer.id = name;
            // The display name starts as the id and can be replaced by a name key.
            printer.name = name;
            m_scenario.printers.push_back(std::move(printer));
            m_section = Section::Printer;
        } else if (type == "step") {
            m_step = PendingStep{};
            m_step.printer = name;
            m_step.step.line = line;
            m_section = Section::Step;
        } else {
            // Reply and chip sections share the rule and reply members, so each of these headers
            // clears all of them, chip members included.
            m_rule = CommandRule{};
            m_rule.line = line;
            m_rulePrinter = name;
            m_ruleMatchKeys = 0;
            m_replyHex.reset();
            m_replyText.reset();
            m_chipSlot.reset();
            m_chipFields = ChipFields{};
            m_chipHasFields = false;
            m_section = type == "chip" ? Section::Chip : Section::Reply;
        }
    } else {
        Report(line, "unknown section \"" + type + "\"");
        m_section = Section::Ignored;
    }
}

void Parser::EndSection() {
    const Section ended = m_section;
    // Reset before the checks so that every return below leaves no section open.
    m_section = Section::None;
    switch (ended) {
        case Section::Step: {
            // Counts the ways a step can answer: a result, raw bytes from hex or text, or printer
            // fields. Exactly one is accepted.
            const int kinds = (m_step.result ? 1 : 0) + ((m_step.hex || m_step.text) ? 1 : 0) + (m_step.hasFields ? 1 : 0);
            if (kinds == 0) {
                Report(m_sectionLine, "step without a reply, a result or printer fields; ignored");
                return;
            }
            // hex and text count as one kind in the sum above, so their combination is checked
            // separately.
            if (kinds > 1 || (m_step.hex && m_step.text)) {
                Report(m_sectionLine, "step mixes result, raw bytes and printer fields; ignored");
                return;
            }
            StatusStep step = m_step.step;
            if (m_step.result) {
                step.result = *m_step.result;
            } else if (m_step.hex) {
                step.hasReply = true;
                step.reply = *m_step.hex;
            } else if (m_step.text) {
                step.hasReply = true;
                step.reply.assign(m_step.text->begin(), m_step.text->end());
            } else {
                // Fields are encoded here, so a step's reply bytes are fixed when parsing ends.
                step.hasReply = true;
                step.reply = m_step.ascii ? EncodeAsciiStatus(m_step.fields) : EncodeBinaryStatus(m_step.fields);
            }
            // For example, hex with no digits or text = "" parses to no bytes and is rejected
            // here.
            if (step.hasReply && step.reply.empty()) {
                Report(m_sectionLine, "step with an empty reply; ignored");
                return;
            }
            m_steps.emplace_back(m_step.printer, std::move(step));
            return;
        }
        case Section::Reply: {
            if (m_ruleMatchKeys > 1) {
                Report(m_sectionLine, "reply takes one of match, prefix and contains; ignored");
                return;
            }
            if (m_replyHex && m_replyText) {
                Report(m_sectionLine, "reply takes one of reply and reply_hex; ignored");
                return;
            }
            // A reply section with neither reply nor reply_hex is still queued, with hasReply left
            // as CommandRule starts it.
            if (m_replyHex) {
                m_rule.hasReply = true;
                m_rule.reply = *m_replyHex;
            } else if (m_replyText) {
                m_rule.hasReply = true;
                m_rule.reply.assign(m_replyText->begin(), m_replyText->end());
            }
            m_rules.emplace_back(m_rulePrinter, m_rule);
            return;
        }
        case Section::Chip: {
            // A slot alone is enough; without reply or fields, the reply is encoded from default
            // ChipFields.
            if (!m_chipSlot) {
                Report(m_sectionLine, "chip reply without \"slot\"; ignored");
                return;
            }
            if ((m_replyHex ? 1 : 0) + (m_replyText ? 1 : 0) + (m_chipHasFields ? 1 : 0) > 1) {
                Report(m_sectionLine, "chip reply takes one of reply, reply_hex and chip fields; ignored");
                return;
            }
            // The pattern is always the request for the slot, which is why match, prefix and
            // contains are unknown keys in a chip section.
            m_rule.kind = MatchKind::Exact;
            m_rule.pattern = ChipRequest(*m_chipSlot);
            m_rule.snmpCarriage = true;
            m_rule.hasReply = true;
            if (m_replyHex) {
                m_rule.reply = *m_replyHex;
            } else if (m_replyText) {
                m_rule.reply.assign(m_replyText->begin(), m_replyText->end());
            } else {
                m_rule.reply = EncodeChipReply(m_chipFields);
            }
            m_rules.emplace_back(m_rulePrinter, m_rule);
            return;
        }
        case Section::Inject: {
            if (!m_injectHasCall) {
                Report(m_sectionLine, "injection without \"call\"; ignored");
                return;
            }
            // An injection must do something: return a result, hang for a non-zero time or fault.
            if (!m_inject.result && m_inject.hangMs == 0 && !m_inject.fault) {
                Report(m_sectionLine, "injection without result, hang or fault; ignored");
                return;
            }
            // nth without times fires once. For example, nth = 3 alone becomes nth 3, times 1.
            if (m_inject.nth != 0 && m_inject.times == 0) m_inject.times = 1;
            m_injections.emplace_back(m_injectPrinter, m_inject);
            return;
        }
        default:
            return;
    }
}

void Parser::Key(int line, std::string_view key, std::string_view value) {
    // Keys are lowered here so that the handlers compare against lower-case literals. Values keep
    // their case.
    const std::string k = Lower(key);
    switch (m_section) {
        case Section::None: Report(line, "key outside a section"); return;
        case Section::Ignored: return;
        case Section::Options: OptionKey(line, k, value); return;
        case Section::Printer: PrinterKey(line, k, value); return;
        case Section::Step: StepKey(line, k, value); return;
        case Section::Reply: ReplyKey(line, k, value); return;
        case Section::Chip: ChipKey(line, k, value); return;
        case Section::Inject: InjectKey(line, k, value); return;
    }
}

void Parser::OptionKey(int line, const std::string& key, std::string_view value) {
    if (key == "log") {
        auto text = ParseText(value);
        if (!text) return BadValue(line, key);
        m_scenario.logPath = *text;
    } else if (key == "probe") {
        // Compared without regard to case. Any other value is reported and leaves the setting
        // unchanged.
        if (EqualsNoCase(value, "size")) {
            m_scenario.probeAnswersSize = true;
        } else if (EqualsNoCase(value, "more_data")) {
            m_scenario.probeAnswersSize = false;
        } else {
            BadValue(line, key);
        }
    } else if (key == "receive_wait_limit") {
        auto v = Dword(value);
        if (!v) return BadValue(line, key);
        m_scenario.receiveWaitLimitMs = *v;
    } else {
        Report(line, "unknown key \"" + key + "\" in [options]");
    }
}

void Parser::PrinterKey(int line, const std::string& key, std::string_view value) {
    // Valid because Section::Printer is entered only right after a printer is appended.
    PrinterDef& printer = m_scenario.printers.back();
    if (key == "name" || key == "port" || key == "device_id") {
        auto text = ParseText(value);
        if (!text) return BadValue(line, key);
        (key == "name" ? printer.name : key == "port" ? printer.port : printer.deviceId) = *text;
    } else if (key == "channel") {
        const auto t = Tokens(value);
        std::optional<uint32_t> id;
        std::optional<int64_t> mode;
        // Exactly an id and a mode. Any other token count leaves both unset and is reported as a
        // bad value.
        if (t.size() == 2) {
            id = Dword(t[0]);
            mode = ParseIntIn(t[1], 0, 0xFFFF);
        }
        if (!id || !mode) return BadValue(line, key);
        // Channels are appended in file order, and repeated ids are not merged.
        printer.channels.push_back(ChannelDef{*id, static_cast<uint16_t>(*mode)});
    } else if (key == "loop") {
        auto v = ParseBool(value);
        if (!v) return BadValue(line, key);
        printer.loop = *v;
    } else {
        Report(line, "unknown key \"" + key + "\" in [printer]");
    }
}

void Parser::StepKey(int line, const std::string& key, std::string_view value) {
    if (key == "calls" || key == "ms") {
        auto v = Dword(value);
        if (!v) return BadValue(line, key);
        (key == "calls" ? m_step.step.calls : m_step.step.ms) = *v;
    } else if (key == "format") {
        if (EqualsNoCase(value, "binary")) {
            m_step.ascii = false;
        } else if (EqualsNoCase(value, "ascii")) {
            m_step.ascii = true;
        } else {
            BadValue(line, key);
        }
    } else if (key == "hex") {
        auto bytes = ParseHexBytes(value);
        if (!bytes) return BadValue(line, key);
        m_step.hex = std::move(*bytes);
    } else if (key == "text") {
        auto text = ParseQuoted(value);
        if (!text) return BadValue(line, key);
        m_step.text = std::move(*text);
    } else if (key == "result") {
        // A step result must be zero or negative, down to -0x7FFFFFFF.
        auto v = ParseIntIn(value, -0x7FFFFFFF, 0);
        if (!v) return BadValue(line, key);
        m_step.result = static_cast<int>(*v);
    } else {
        // Any other key is looked up in kFieldKeys. A value that fails to parse is reported and
        // does not set hasFields.
        for (const FieldKey& field : kFieldKeys) {
            if (key == field.key) {
                if (!field.set(m_step.fields, value)) return BadValue(line, key);
                m_step.hasFields = true;
                return;
            }
        }
        Report(line, "unknown key \"" + key + "\" in [step]");
    }
}

void Parser::ReplyKey(int line, const std::string& key, std::string_view value) {
    if (key == "match" || key == "prefix" || key == "contains") {
        auto bytes = ParseHexBytes(value);
        // An empty pattern is reported as a bad value and does not count as a match key.
        if (!bytes || bytes->empty()) return BadValue(line, key);
        // The last of these keys sets kind and pattern, but EndSection drops the rule if more than
        // one was given.
        m_rule.kind = key == "match" ? MatchKind::Exact : key == "prefix" ? MatchKind::Prefix : MatchKind::Contains;
        m_rule.pattern = std::move(*bytes);
        ++m_ruleMatchKeys;
    } else if (key == "channel") {
        auto v = Dword(value);
        if (!v) return BadValue(line, key);
        m_rule.channel = *v;
    } else if (key == "reply") {
        auto text = ParseQuoted(value);
        if (!text) return BadValue(line, key);
        m_replyText = std::move(*text);
    } else if (key == "reply_hex") {
        auto bytes = ParseHexBytes(value);
        if (!bytes) return BadValue(line, key);
        m_replyHex = std::move(*bytes);
    } else if (key == "times" || key == "delay") {
        auto v = Dword(value);
        if (!v) return BadValue(line, key);
        (key == "times" ? m_rule.times : m_rule.delayMs) = *v;
    } else {
        Report(line, "unknown key \"" + key + "\" in [reply]");
    }
}

void Parser::ChipKey(int line, const std::string& key, std::string_view value) {
    struct ByteKey {
        const char* key;
        std::optional<uint8_t> ChipFields::*member;
    };
    static constexpr ByteKey kByteKeys[] = {
        {"year", &ChipFields::year}, {"month", &ChipFields::month}, {"ik1", &ChipFields::ik1}, {"ik2", &ChipFields::ik2}};
    if (key == "slot") {
        // Slots 0 to 8. ChipRequest adds one, so the request carries 1 to 9.
        auto v = ParseIntIn(value, 0, 8);
        if (!v) return BadValue(line, key);
        m_chipSlot = static_cast<uint8_t>(*v);
        return;
    }
    // Shared keys go to ReplyKey and return before m_chipHasFields is set, so they never count as
    // chip fields.
    if (key == "channel" || key == "times" || key == "delay" || key == "reply" || key == "reply_hex") {
        return ReplyKey(line, key, value);
    }
    if (key == "version") {
        auto v = ParseIntIn(value, 0, 255);
        if (!v) return BadValue(line, key);
        m_chipFields.version = static_cast<uint8_t>(*v);
    } else if (key == "ic1" || key == "ic2") {
        auto v = ParseIntIn(value, 0, 0xFFFF);
        if (!v) return BadValue(line, key);
        (key == "ic1" ? m_chipFields.ic1 : m_chipFields.ic2) = static_cast<uint16_t>(*v);
    } else if (key == "logo") {
        auto text = ParseText(value);
        // EncodeChipReply ends each field with ';', so a logo containing one is refused.
        if (!text || text->find(';') != std::string::npos) return BadValue(line, key);
        m_chipFields.logo = std::move(*text);
    } else if (key == "end") {
        auto v = ParseBool(value);
        if (!v) return BadValue(line, key);
        m_chipFields.endByte = *v;
    } else {
        const ByteKey* byteKey = nullptr;
        for (const ByteKey& k : kByteKeys) {
            if (key == k.key) byteKey = &k;
        }
        // year, month, ik1 and ik2 share one range check through a member pointer.
        if (byteKey == nullptr) return Report(line, "unknown key \"" + key + "\" in [chip]");
        auto v = ParseIntIn(value, 0, 255);
        if (!v) return BadValue(line, key);
        m_chipFields.*(byteKey->member) = static_cast<uint8_t>(*v);
    }
    // Reached only after a chip field key parses, because every failure above returns.
    m_chipHasFields = true;
}

void Parser::InjectKey(int line, const std::string& key, std::string_view value) {
    if (key == "call") {
        auto call = CallFromName(value);
        // The call stays as it was, so EndSection drops the injection unless another call key
        // succeeds.
        if (!call) return Report(line, "unknown call \"" + std::string(value) + "\"");
        m_inject.call = *call;
        m_injectHasCall = true;
    } else if (key == "printer") {
        if (value.empty()) return BadValue(line, key);
        m_injectPrinter = std::string(value);
    } else if (key == "nth" || key == "times" || key == "hang") {
        auto v = Dword(value);
        // nth counts from 1, so zero is refused; times and hang accept zero.
        if (!v || (key == "nth" && *v == 0)) return BadValue(line, key);
        (key == "nth" ? m_inject.nth : key == "times" ? m_inject.times : m_inject.hangMs) = *v;
    } else if (key == "release") {
        if (value.empty()) return BadValue(line, key);
        m_inject.releaseEvent = std::string(value);
    } else if (key == "result") {
        // Unlike a step result, an injected result may be positive.
        auto v = ParseIntIn(value, -0x7FFFFFFF, 0x7FFFFFFF);
        if (!v) return BadValue(line, key);
        m_inject.result = static_cast<int>(*v);
    } else if (key == "fault") {
        // access_violation, compared without regard to case, is the only accepted fault.
        if (!EqualsNoCase(value, "access_violation")) return BadValue(line, key);
        m_inject.fault = true;
    } else {
        Report(line, "unknown key \"" + key + "\" in [inject]");
    }
}

}  // namespace

const char* CallName(Call call) {
    const auto index = static_cast<size_t>(call);
    // Out-of-range values give "BD?" instead of reading past the table.
    return index < kCallNames.size() ? kCallNames[index] : "BD?";
}

std::optional<Call> CallFromName(std::string_view name) {
    // Trimmed and compared without case, so " bdsend " matches "BDSend".
    name = Trim(name);
    for (size_t i = 0; i < kCallNames.size(); ++i) {
        if (EqualsNoCase(name, kCallNames[i])) return static_cast<Call>(i);
    }
    return std::nullopt;
}

// Uses a fresh Parser for each call, because Run moves its result out.
Scenario ParseScenario(std::string_view text) { return Parser().Run(text); }

std::vector<uint8_t> ChipRequest(uint8_t slot) {
    // The slot byte is offset by one; for example, slot 0 ends the request with 1.
    return {0x69, 0x69, 0x02, 0x00, 0x01, static_cast<uint8_t>(slot + 1)};
}

std::vector<uint8_t> EncodeChipReply(const ChipFields& fields) {
    static const char digits[] = "0123456789ABCDEF";
    // The header and version come first, then only the fields that are set, each as "TAG:hex;".
    // For example, version 1 with only ic1 = 0x2A gives "ii:01;IC1:002A;" after the header.
    std::string text = "@BDC PS\r\nii:";
    // Writes the lowest count hex digits in upper case, most significant first; higher bits are
    // dropped.
    auto hex = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) text += digits[(value >> (4 * i)) & 15];
    };
    hex(fields.version, 2);
    text += ';';
    auto field = [&](const char* tag, const auto& value, int count) {
        if (!value) return;
        text += tag;
        hex(*value, count);
        text += ';';
    };
    field("PDY:", fields.year, 2);
    field("PDM:", fields.month, 2);
    field("IC1:", fields.ic1, 4);
    field("IC2:", fields.ic2, 4);
    field("IK1:", fields.ik1, 2);
    field("IK2:", fields.ik2, 2);
    if (fields.logo) text += "LOG:" + *fields.logo + ";";
    // endByte appends a form feed after the last field.
    if (fields.endByte) text += '\x0C';
    return std::vector<uint8_t>(text.begin(), text.end());
}

namespace {
// One BER element: tag, definite length (short or long form) and content.
void AppendElement(std::vector<uint8_t>& out, uint8_t tag, const std::vector<uint8_t>& content) {
    out.push_back(tag);
    const size_t n = content.size();
    // A length of 0x7F or less takes one byte; for example, 200 gives 81 C8 and 300 gives 82 01
    // 2C.
    if (n < 0x80) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x100) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    }
    out.insert(out.end(), content.begin(), content.end());
}
}  // namespace

std::vector<uint8_t> EncodeSnmpResponse(const std::vector<uint8_t>& oid, const std::vector<uint8_t>& answer) {
    // The answer bytes follow a leading 0x00 inside the octet string.
    std::vector<uint8_t> value{0x00};
    value.insert(value.end(), answer.begin(), answer.end());
    std::vector<uint8_t> binding;
    AppendElement(binding, 0x06, oid);
    AppendElement(binding, 0x04, value);
    std::vector<uint8_t> bindings;
    AppendElement(bindings, 0x30, binding);
    // Three one-byte INTEGER elements with values 1, 0 and 0 open the PDU, ahead of the binding
    // list.
    std::vector<uint8_t> pdu{0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00};
    AppendElement(pdu, 0x30, bindings);
    // Built from the inside out: binding, binding list and PDU, then version 0, the community
    // "public" and the PDU under tag 0xA2, all wrapped in one outer SEQUENCE.
    std::vector<uint8_t> message{0x02, 0x01, 0x00};
    AppendElement(message, 0x04, {'p', 'u', 'b', 'l', 'i', 'c'});
    AppendElement(message, 0xA2, pdu);
    std::vector<uint8_t> out;
    AppendElement(out, 0x30, message);
    return out;
}

}  // namespace zev::bdsim
