/*
 * Builds each companion program's parameter file or command line from fixed pieces and caller
 * values. Most functions create a TextBuilder and append raw fixed text and values in one of
 * several forms: quoted, length-prefixed, quoted path or quoted argument. They then call Done,
 * which returns either the whole text or, after any refusal, an empty text naming the first
 * refused part. Values are checked as they are appended, and appending goes on after a refusal, so
 * the order of calls only decides which part gets named. AppendNumber supplies the padded decimal
 * and hexadecimal numbers, and CommandFileOfStartupCommand reads a file path back out of a
 * start-up command.
 */
#include "foundation/param_texts.h"

#include <algorithm>

namespace zev {

namespace {

// Writes n in the given base, padded with leading zeros to minDigits. With n=10, base 16 and
// minDigits 2, it collects 'A', pads '0' and appends "0A". With n=5 in base 10 it gives "05", and
// 123 keeps all three digits. Callers pass minDigits of at most 2.
void AppendNumber(std::u16string& out, uint32_t n, size_t minDigits, uint32_t base) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t digits[16];
    size_t count = 0;
    do {
        digits[count++] = kDigits[n % base];
        n /= base;
    } while (n != 0);
    while (count < minDigits) digits[count++] = u'0';
    while (count > 0) out += digits[--count];
}

// Builds a text piece by piece; the first refused value empties it and names its part.
class TextBuilder {
public:
    TextBuilder& Raw(std::u16string_view s) {
        m_text += s;
        return *this;
    }
    // "\"value\"" without a length.
    TextBuilder& Quoted(std::u16string_view part, std::u16string_view value) {
        // A refused value is still appended; Done drops the whole text, so the builder need not
        // stop early.
        if (!IsSafeUnprefixedValue(value) || value.size() > kMaxParamValue) Refuse(part);
        return Raw(u"\"").Raw(value).Raw(u"\"");
    }
    // "<length> \"value\"".
    TextBuilder& WithLength(std::u16string_view part, std::u16string_view value) {
        if (value.size() > kMaxParamValue || value.find(u'\0') != std::u16string_view::npos) Refuse(part);
        // The length written is clamped to kMaxParamValue, and a refused value's text is discarded
        // by Done anyway. For "ORVIK ZV-4100" this appends "13 \"ORVIK ZV-4100\"".
        AppendNumber(m_text, static_cast<uint32_t>(std::min(value.size(), kMaxParamValue)), 1, 10);
        return Raw(u" \"").Raw(value).Raw(u"\"");
    }
    // A program or file path in quotes: refused when the receiver's argument rules could read it
    // differently (a quote, a line break, or a trailing "\" that escapes the closing quote).
    TextBuilder& Path(std::u16string_view part, std::u16string_view path) {
        // An empty path is refused as well as one ending in a backslash.
        if (path.empty() || path.back() == u'\\') Refuse(part);
        return Quoted(part, path);
    }
    // A whole line: its lead (the switch with its spaces), the value and a line break. The part a
    // refusal names is the switch.
    TextBuilder& QuotedLine(std::u16string_view lead, std::u16string_view value) {
        return Raw(lead).Quoted(SwitchOf(lead), value).Raw(u"\n");
    }
    // An argument of a command line in quotes: refused as a quoted value, and when it ends in "\"
    // (which would escape the closing quote for the receiver's argument rules).
    TextBuilder& Argument(std::u16string_view part, std::u16string_view value) {
        if (!value.empty() && value.back() == u'\\') Refuse(part);
        return Quoted(part, value);
    }
    TextBuilder& LengthLine(std::u16string_view lead, std::u16string_view value) {
        return Raw(lead).WithLength(SwitchOf(lead), value).Raw(u"\n");
    }
    // After any refusal the text is dropped entirely and only the first refused part is returned,
    // so callers never get a partial text.
    ParamText Done() {
        if (!m_refused.empty()) return ParamText{{}, std::move(m_refused)};
        return ParamText{std::move(m_text), {}};
    }

private:
    // Trims the blanks around a line's lead to get the part name: " /T " gives "/T", and " /p"
    // gives "/p". A lead of blanks only is returned unchanged.
    static std::u16string_view SwitchOf(std::u16string_view lead) {
        const size_t first = lead.find_first_not_of(u' ');
        const size_t last = lead.find_last_not_of(u' ');
        return first == std::u16string_view::npos ? lead : lead.substr(first, last - first + 1);
    }
    void Refuse(std::u16string_view part) {
        // Only the first refusal is kept, so the part named is the earliest one appended.
        if (m_refused.empty()) m_refused = part;
    }

    std::u16string m_text;
    std::u16string m_refused;
};

}  // namespace

ParamText InkOrderText(std::u16string_view noticeType, std::u16string_view printer, std::u16string_view driver,
                       std::u16string_view model, std::u16string_view port, std::span<const InkOrderInk> inks) {
    // Inks beyond the ninth are ignored. Each ink adds its level as at least two hex digits and
    // its colour and code as at least two decimals, all run together: levels 0x0A and 0x64 give
    // "0A64".
    inks = inks.first(std::min<size_t>(inks.size(), 9));
    std::u16string levels, colours, codes;
    for (const InkOrderInk& ink : inks) {
        AppendNumber(levels, ink.level, 2, 16);
        AppendNumber(colours, ink.meterColour, 2, 10);
        AppendNumber(codes, ink.inkCode, 2, 10);
    }
    TextBuilder b;
    b.Raw(u" /A\n");
    b.QuotedLine(u" /T ", noticeType);
    b.QuotedLine(u" /P ", printer);
    b.QuotedLine(u" /D ", driver);
    b.QuotedLine(u" /M ", model);
    b.QuotedLine(u" /O ", port);
    b.QuotedLine(u"/L ", levels);
    b.QuotedLine(u"/N ", colours);
    b.QuotedLine(u"/IC ", codes);
    return b.Done();
}

ParamText InkMonitorText(std::u16string_view printer, std::u16string_view driver, std::u16string_view port,
                         std::u16string_view model, std::u16string_view kind, uint32_t slot) {
    std::u16string slotText;
    AppendNumber(slotText, slot, 2, 10);
    TextBuilder b;
    b.Raw(u"/PPOP\n");
    // These four leads have no blank before the quote, so the value follows directly, and SwitchOf
    // names the part "/p", "/d", "/o" or "/m" on refusal.
    b.QuotedLine(u" /p", printer);
    b.QuotedLine(u" /d", driver);
    b.QuotedLine(u" /o", port);
    b.QuotedLine(u" /m", model);
    b.QuotedLine(u" /PS ", kind);
    b.QuotedLine(u" /X ", slotText);
    return b.Done();
}

ParamText TrayEntryDialogText(std::u16string_view printer) {
    TextBuilder b;
    // "/P" is raw text and WithLength adds only the number and the quoted value, so this text ends
    // without a line break.
    b.Raw(u"/TD\n/P").WithLength(u"/P", printer);
    return b.Done();
}

ParamText StartupEntryText(std::u16string_view printer, std::u16string_view port, std::u16string_view model) {
    TextBuilder b;
    b.LengthLine(u"/P", printer);
    b.LengthLine(u"/O", port);
    // Only the model is written without a length, so unlike printer and port it is refused for a
    // quote, CR, LF or NUL, and the last line has no line break.
    b.Raw(u"/M ").Quoted(u"/M", model);
    return b.Done();
}

ParamText TrayStartText(std::u16string_view printer, std::u16string_view model, bool remove, bool install) {
    TextBuilder b;
    b.LengthLine(u"/P", printer);
    b.LengthLine(u"/M", model);
    if (remove) b.Raw(u"/R\n");
    if (install) b.Raw(u"/I\n");
    return b.Done();
}

ParamText TrayIconExeText(std::u16string_view printer, std::u16string_view port, std::u16string_view model,
                          bool remove) {
    TextBuilder b;
    b.LengthLine(u"/P", printer);
    b.LengthLine(u"/O", port);
    b.LengthLine(u"/M", model);
    if (remove) b.Raw(u"/R\n");
    return b.Done();
}

ParamText TrayFallbackCommandLine(std::u16string_view trayPath, std::u16string_view printer,
                                  std::u16string_view port, std::u16string_view model, bool remove) {
    TextBuilder b;
    b.Path(u"program", trayPath);
    b.Raw(u" /P").WithLength(u"/P", printer);
    b.Raw(u" /O").WithLength(u"/O", port);
    // Printer and port carry lengths, but the model is quoted only, and the whole command stays on
    // one line.
    b.Raw(u" /M ").Quoted(u"/M", model);
    if (remove) b.Raw(u" /R");
    return b.Done();
}

ParamText StatusProgramText(std::u16string_view printer, std::u16string_view port, std::u16string_view model,
                            bool preferences) {
    TextBuilder b;
    b.LengthLine(u"/P", printer);
    b.LengthLine(u"/O", port);
    b.LengthLine(u"/M", model);
    // The "/E" line, like "/SPL" in UtilityCommandText, has no trailing line break.
    if (preferences) b.Raw(u"/E");
    return b.Done();
}

ParamText UtilityCommandText(std::u16string_view printer, std::u16string_view driver, std::u16string_view model,
                             uint64_t window) {
    std::u16string handle;
    // Each decimal digit is prepended, so 1234 inserts '4','3','2','1' at the front to give
    // "1234"; a window of 0 gives "0".
    do {
        handle.insert(handle.begin(), static_cast<char16_t>(u'0' + window % 10));
        window /= 10;
    } while (window != 0);
    TextBuilder b;
    b.LengthLine(u"/P", printer);
    b.LengthLine(u"/D", driver);
    b.LengthLine(u"/M", model);
    b.QuotedLine(u"/HWND ", handle);
    b.Raw(u"/SPL");
    return b.Done();
}

ParamText MenuProgramText(std::u16string_view firstLine, std::u16string_view printer, std::u16string_view model,
                          std::u16string_view driver, std::u16string_view port) {
    TextBuilder b;
    // The first line is checked before anything is built and refused on its own; the view has
    // length 3 so that NUL is in the set. Quotes are allowed here because the line is not quoted.
    if (firstLine.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos) {
        return ParamText{{}, u"first line"};
    }
    b.Raw(firstLine).Raw(u"\n");
    b.QuotedLine(u"/P ", printer);
    b.QuotedLine(u"/M ", model);
    b.QuotedLine(u"/D ", driver);
    b.Raw(u"/O ").Quoted(u"/O", port);
    return b.Done();
}

ParamText FileCommandLine(std::u16string_view program, std::u16string_view file) {
    TextBuilder b;
    // Both paths go through Path, so the refused part is "program" or "/FU", whichever is appended
    // first.
    b.Path(u"program", program).Raw(u" /FU ").Path(u"/FU", file);
    return b.Done();
}

ParamText ProgramCommandLine(std::u16string_view program, std::u16string_view arguments) {
    TextBuilder b;
    b.Path(u"program", program);
    // The arguments are appended as given, without any check.
    if (!arguments.empty()) b.Raw(u" ").Raw(arguments);
    return b.Done();
}

ParamText StartupCommandLine(std::u16string_view trayPath, std::u16string_view file) {
    TextBuilder b;
    b.Path(u"program", trayPath).Raw(u" /FU ").Path(u"/FU", file).Raw(u" /EF \"HKCU\"");
    return b.Done();
}

std::u16string CommandFileOfStartupCommand(std::u16string_view data) {
    // The search is for "/F", so it also matches "/FU". In "\"t.exe\" /FU \"c.txt\" /EF \"HKCU\""
    // the result is c.txt.
    const size_t f = data.find(u"/F");
    if (f == std::u16string_view::npos) return {};
    const size_t open = data.find(u'"', f);
    if (open == std::u16string_view::npos) return {};
    const size_t close = data.find(u'"', open + 1);
    if (close == std::u16string_view::npos) return {};
    return std::u16string(data.substr(open + 1, close - open - 1));
}

ParamText UtilityProgramCommandLine(std::u16string_view program, std::u16string_view printer,
                                    std::u16string_view driver, std::u16string_view port, std::u16string_view model,
                                    std::u16string_view options, uint64_t window) {
    TextBuilder b;
    b.Path(u"program", program);
    // Each value goes through Argument, so a trailing backslash is refused along with a quote, CR,
    // LF, NUL or more than 259 characters. The options below are appended raw.
    b.Raw(u" /P ").Argument(u"/P", printer);
    b.Raw(u" /D ").Argument(u"/D", driver);
    b.Raw(u" /O ").Argument(u"/O", port);
    b.Raw(u" /M ").Argument(u"/M", model);
    b.Raw(u" ").Raw(options);
    std::u16string handle;
    // The handle in full: a 64-bit handle value is not cut to 32 bits.
    do {
        handle.insert(handle.begin(), static_cast<char16_t>(u'0' + window % 10));
        window /= 10;
    } while (window != 0);
    // The handle's quotes are raw text, since the digits built above need no check.
    b.Raw(u" /H \"").Raw(handle).Raw(u"\"");
    return b.Done();
}

}  // namespace zev
