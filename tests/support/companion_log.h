// Readers of the companion stand-in's log: a line "program <path>" starts one recorded program
// start, followed by its "cmdline <text>" and "file <text>" lines.
#pragma once

#include <string>
#include <vector>

namespace zev::test {

// One program start in the log: its lines by their first word.
struct CompanionStart {
    std::string program;
    std::string cmdline;
    std::string file;
};

// The starts recorded in the log file at logPath, in order (none when it cannot be read).
std::vector<CompanionStart> CompanionStarts(const std::wstring& logPath);

// The text of the first log line that starts with key and a blank; "<key missing>" without one.
std::string LineOf(const std::string& log, const std::string& key);

}  // namespace zev::test
