// Rules of the version dialog that need no window: the name of the communication library file,
// whether its version line is shown and what it says, and the lines that follow from the file
// name. Portable: no windows.h; the registry reads come in through VersionLineSource.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zev {

// Prefix of every version text the dialog writes.
constexpr char16_t kVersionPrefix[] = u"Ver. ";
// The profile value that means "no driver version".
constexpr char16_t kNoDriverVersion[] = u"N/A";

// The communication library's file name of the driver key's BDAPI32 value: "BDAPI.DLL" when the
// value is missing or empty.
std::u16string VersionLibraryFileName(std::u16string_view registryValue);

// The receiver program's line (and its label) is hidden for a third-generation library file.
bool HidesReceiverLine(std::u16string_view libraryFileName);

// The environment notice lines are shown only for the first-generation library file (and only
// when that library loads and lacks its environment-information function).
bool MayShowEnvironmentNotice(std::u16string_view libraryFileName);

// What the communication library line reads from the registry.
struct VersionLineSource {
    bool driverKeyOpen = false;          // HKLM driver key of the driver, opened for reading
    uint32_t agentType = 0;              // its SAgentType (0 when missing)
    std::u16string networkName;          // its ADDNETWORK_NAME ("" when missing)
    bool infoKeyOpen = false;            // HKLM Software\ORVIK\BDAPIInfo, opened for reading
    // A text value of BDAPIInfo; "" when missing. Asked only when infoKeyOpen.
    std::function<std::u16string(std::u16string_view name)> infoValue;
};

// The communication library line: hidden (with its label), or shown with a text; an empty text
// keeps the template's text.
struct VersionLine {
    bool shown = false;
    bool plain = false;  // the version may come from the generation's own value alone
    std::u16string text;
    bool operator==(const VersionLine&) const = default;
};

// The line for library version libraryVersion (the driver's BDAPI_VERSION, 0 when absent) and
// the library file name (as VersionLibraryFileName gives it).
VersionLine DecideVersionLine(uint32_t libraryVersion, std::u16string_view libraryFileName,
                              const VersionLineSource& source);

}  // namespace zev
