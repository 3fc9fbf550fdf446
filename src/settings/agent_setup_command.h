// The command line of the sharing agent's setup program ("bdapiset.exe"): switch the agent on or
// off and report completion by posting a message to a window. Portable.
//
//   "\"C:\BD\bdapiset.exe\" /Act=Ch /BDP=A:NC /Ret=WM:1A2B;40A /Agt=On"
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/param_file.h"

namespace zev {

inline constexpr char16_t kAgentSetupProgram[] = u"bdapiset.exe";

// installDir + "\" (unless it ends with one) + "bdapiset.exe"; empty for an empty folder.
std::u16string AgentSetupProgramPath(std::u16string_view installDir);

// The command line for state 1 (on) or 0 (off), the window handle and message number in upper-case
// hexadecimal. Refused (ParamText::refused) for any other state and for a program path that cannot
// be quoted.
ParamText AgentSetupCommandLine(std::u16string_view program, uint64_t window, uint32_t message, int state);

}  // namespace zev
