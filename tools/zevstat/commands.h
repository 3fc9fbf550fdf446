// Subcommands of zevstat. Each takes the arguments after its name and returns the exit code:
// 0 done, 1 a negative answer (nothing decoded, nothing found), 2 bad usage or unreadable input.
#pragma once

namespace zevstat {

struct Command {
    const wchar_t* name;
    const wchar_t* usage;
    const wchar_t* summary;  // what the command does, one or a few lines
    int (*run)(int argc, wchar_t** argv);
};

// Prints "zevstat: " + message to stderr and returns 2.
int UsageError(const wchar_t* message);

}  // namespace zevstat
