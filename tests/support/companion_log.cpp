/*
 * Splits the companion log, read whole, into program starts, and finds single keyed lines in log
 * text.
 */
#include "support/companion_log.h"

#include "support/test_files.h"

namespace zev::test {

std::vector<CompanionStart> CompanionStarts(const std::wstring& logPath) {
    std::vector<CompanionStart> starts;
    const std::string text = ReadAll(logPath);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // Skips the CRLF; on a last line without one, pos passes the size and ends the loop.
        pos = end + 2;
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        // cmdline and file lines before the first program line are ignored; later ones overwrite,
        // so the last wins. A line without a blank is all word, with an empty rest.
        if (word == "program") starts.push_back({rest, {}, {}});
        if (starts.empty()) continue;
        if (word == "cmdline") starts.back().cmdline = rest;
        if (word == "file") starts.back().file = rest;
    }
    return starts;
}

std::string LineOf(const std::string& log, const std::string& key) {
    // A plain substring search, so a match may begin mid-line.
    const size_t start = log.find(key + " ");
    if (start == std::string::npos) return "<" + key + " missing>";
    const size_t end = log.find("\r\n", start);
    const size_t from = start + key.size() + 1;
    // Example: log "file a.txt\r\n", key "file": from is 5, end 10, giving "a.txt"; without a CRLF
    // the rest of the log is taken.
    return log.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace zev::test
