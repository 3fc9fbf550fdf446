// The tray agent's command line: switches given directly or in command files ("/FU"), read with
// the parameter-file reader. Files read are deleted afterwards unless "/EF" was given (an entry of
// a start-up list keeps its file), and only when they are this system's own temporary files.
#pragma once

#include <string>

namespace zev {

// Which start-up list started the agent ("/EF").
constexpr int kIconFromNone = 0;
constexpr int kIconFromUser = 1;     // "HKCU"
constexpr int kIconFromMachine = 2;  // "HKLM"

struct TrayOptions {
    std::wstring printerName;  // /P
    std::wstring driverName;   // /D
    std::wstring portName;     // /O
    std::wstring modelId;      // /M
    bool remove = false;       // /R
    bool iconInstall = false;  // /I
    int iconFrom = kIconFromNone;
    std::wstring commandFile;       // the first "/FU" path, as given
    bool commandFileUnreadable = false;  // a "/FU" file could not be read
    bool malformed = false;              // the text broke off at a malformed value
};

// Parses the command line (without the program name) and reads its command files. A command file
// is opened by its path, or else by the path inside the temporary folder.
TrayOptions ParseTrayCommandLine(const wchar_t* commandLine);

// Deletes a command file the agent was given when it is one of this system's own temporary files
// (by its path or inside the temporary folder); other files are never touched.
void DeleteGivenCommandFile(const std::wstring& path);

}  // namespace zev
