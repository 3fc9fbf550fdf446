// Helpers shared by the stand-ins: a setting from the environment and one line appended to the
// call log that an environment variable names.
#pragma once

#include <string>

#include "foundation/text_util.h"

namespace zev::sim {

// The value of an environment variable; empty when unset or longer than a path.
std::wstring EnvText(const wchar_t* name);

// Appends line and CR LF to the file named by the environment variable logVariable (nothing when
// it is unset). Lines of concurrent callers of one module never mix.
void AppendLogLine(const wchar_t* logVariable, const std::string& line);
inline void AppendLogLine(const wchar_t* logVariable, const std::wstring& line) {
    AppendLogLine(logVariable, ToUtf8(line));
}

}  // namespace zev::sim
