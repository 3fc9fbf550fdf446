// The fixed parameter-file texts and command lines that the system writes for its companion
// programs, byte for byte. Portable: no windows.h.
//
// Values written without a length (between quotes only) are refused when they hold a quote, CR,
// LF or NUL, and every value over 259 characters is refused: the result's refused names the part
// and its text stays empty, so that no file is written and nothing is started. Length-prefixed
// values need no such refusal.
//
//   zev::ParamText t = zev::TrayEntryDialogText(u"ORVIK ZV-4100");   // "/TD\n/P13 \"ORVIK ZV-4100\""
//   zev::ParamText cmd = zev::FileCommandLine(program, commandFile);   // "\"prog\" /FU \"file\""
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/param_file.h"

namespace zev {

// One ink of the ink-order program's file.
struct InkOrderInk {
    uint8_t level = 0;         // remaining level, written "%02X"
    uint32_t meterColour = 0;  // meter colour of the ink code, written "%02d"
    uint32_t inkCode = 0;      // ink code, written "%02d"
};

// The ink-order program's file: " /A", " /T", " /P", " /D", " /M", " /O", "/L", "/N", "/IC",
// each line ended by "\n"; at most the first 9 inks.
ParamText InkOrderText(std::u16string_view noticeType, std::u16string_view printer, std::u16string_view driver,
                       std::u16string_view model, std::u16string_view port, std::span<const InkOrderInk> inks);

// The ink monitor program's file: "/PPOP", " /p\"printer\"", " /d", " /o", " /m", " /PS \"kind\"",
// " /X \"slot\"" (slot as at least two digits), each line ended by "\n".
ParamText InkMonitorText(std::u16string_view printer, std::u16string_view driver, std::u16string_view port,
                         std::u16string_view model, std::u16string_view kind, uint32_t slot);

// The tray entry dialog request for the status window program: "/TD\n/P<n> \"printer\"".
ParamText TrayEntryDialogText(std::u16string_view printer);

// The tray agent's file behind its start-up entry: "/P<n> \"printer\"\n/O<n> \"port\"\n/M \"model\"".
ParamText StartupEntryText(std::u16string_view printer, std::u16string_view port, std::u16string_view model);

// The tray agent's file when the registration starts it: "/P<n> \"printer\"\n/M<n> \"model\"\n",
// then "/R\n" when the icon is off and "/I\n" for an installation.
ParamText TrayStartText(std::u16string_view printer, std::u16string_view model, bool remove, bool install);

// The tray agent's file when the preferences or the entry question start it, and behind the
// start-up entry the preferences write: "/P<n> \"printer\"\n/O<n> \"port\"\n/M<n> \"model\"\n",
// then "/R\n" when the icon is off (the ordered writer's form).
ParamText TrayIconExeText(std::u16string_view printer, std::u16string_view port, std::u16string_view model,
                          bool remove);

// The tray agent's command line when its file cannot be written:
// "\"tray\" /P<n> \"printer\" /O<n> \"port\" /M \"model\"", and " /R" when the icon is off.
ParamText TrayFallbackCommandLine(std::u16string_view trayPath, std::u16string_view printer,
                                  std::u16string_view port, std::u16string_view model, bool remove);

// The status window program's file from the tray menu: "/P<n> \"printer\"\n/O<n> \"port\"\n
// /M<n> \"model\"\n" and a last line "/E" for the preferences (empty for the status window).
ParamText StatusProgramText(std::u16string_view printer, std::u16string_view port, std::u16string_view model,
                            bool preferences);

// The maintenance utility's file from the status window: "/P<n> \"printer\"\n/D<n> \"driver\"\n
// /M<n> \"model\"\n/HWND \"<window handle in decimal>\"\n/SPL".
ParamText UtilityCommandText(std::u16string_view printer, std::u16string_view driver, std::u16string_view model,
                             uint64_t window);

// A tray menu program's file: firstLine (the menu value after its first blank; CR and LF refused),
// then "/P \"printer\"", "/M \"model\"", "/D \"driver\"", "/O \"port\"", lines separated by "\n".
ParamText MenuProgramText(std::u16string_view firstLine, std::u16string_view printer, std::u16string_view model,
                          std::u16string_view driver, std::u16string_view port);

// "\"program\" /FU \"file\"". Paths holding a quote, CR, LF or NUL, or ending in "\" (which would
// escape the closing quote for the receiver's argument rules), are refused.
ParamText FileCommandLine(std::u16string_view program, std::u16string_view file);

// "\"program\"", and a blank and arguments when there are any (the program refused as above).
ParamText ProgramCommandLine(std::u16string_view program, std::u16string_view arguments);

// A start-up entry's data: "\"tray\" /FU \"file\" /EF \"HKCU\"".
ParamText StartupCommandLine(std::u16string_view trayPath, std::u16string_view file);

// The command file a start-up entry's data names: the text between the two quotes that follow its
// first "/F"; empty when there is none.
std::u16string CommandFileOfStartupCommand(std::u16string_view data);

// The maintenance utility program's command line from the status window's troubleshooting:
// "\"program\" /P \"printer\" /D \"driver\" /O \"port\" /M \"model\" options /H \"window\"", options
// written as given (they come from the system's own table) and the window handle in decimal at
// its full width. Values with a quote, CR, LF or NUL, or a trailing backslash, are refused.
ParamText UtilityProgramCommandLine(std::u16string_view program, std::u16string_view printer,
                                    std::u16string_view driver, std::u16string_view port, std::u16string_view model,
                                    std::u16string_view options, uint64_t window);

}  // namespace zev
