// Parser of driver setup data: the [Install] section of an INI-like 8-bit text file whose
// REGPATH lines declare registry keys and whose REGENTER lines declare their values, with
// conditions on the Windows version. Portable: bytes in, tables of keys and values out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/os_version.h"

namespace zev {

// Converts the file's 8-bit text (the system code page on Windows) to UTF-16.
using SetupTextDecoder = std::u16string (*)(std::string_view bytes);

// Each byte as the character of the same number (ISO 8859-1).
std::u16string DecodeLatin1(std::string_view bytes);

// Bitness of this build: the condition BUILD32 or BUILD64 that holds here.
constexpr unsigned kThisBuildBits = sizeof(void*) * 8;

// What conditions and folder words are resolved against.
struct SetupDataContext {
    OsVersion os;
    unsigned buildBits = kThisBuildBits;
    std::u16string driverDir;  // DRIVERDIR: folder of the driver file, without trailing "\"
    std::u16string systemDir;  // SYSTEMDIR

    friend bool operator==(const SetupDataContext&, const SetupDataContext&) = default;
};

// REGPATH: a path name bound to a key below HKEY_LOCAL_MACHINE.
struct SetupPath {
    std::u16string name;
    std::u16string path;  // without the "HKEY_LOCAL_MACHINE\" root
};

enum class SetupValueType : uint8_t {
    String,  // REG_SZ
    Number,  // REG_DWORD
};

// REGENTER: one value of the key named by pathName.
struct SetupValue {
    std::u16string pathName;
    std::u16string valueName;
    SetupValueType type = SetupValueType::String;
    std::u16string text;  // String
    uint32_t number = 0;  // Number
};

struct SetupDataTables {
    std::vector<SetupPath> paths;
    std::vector<SetupValue> values;
};

// Parses the text of a setup data file. The text ends at its first NUL byte. False (and the
// tables empty) unless both tables have at least one entry.
bool ParseSetupData(std::string_view bytes, SetupTextDecoder decode, const SetupDataContext& context,
                    SetupDataTables& out);
bool ParseSetupDataText(std::u16string_view text, const SetupDataContext& context, SetupDataTables& out);

// The value valueName of key keyPath (without root): the first path entry whose path equals
// keyPath gives the path name, then the first value entry of that path name and value name.
// Names compare ignoring the case of ASCII letters; other characters must match exactly.
const SetupValue* FindSetupValue(const SetupDataTables& tables, std::u16string_view keyPath,
                                 std::u16string_view valueName);

// The string of that value; "" when it is missing or a number.
std::u16string LookupSetupString(const SetupDataTables& tables, std::u16string_view keyPath,
                                 std::u16string_view valueName);
// The number of that value; nothing when it is missing or a string.
std::optional<uint32_t> LookupSetupNumber(const SetupDataTables& tables, std::u16string_view keyPath,
                                          std::u16string_view valueName);

// The comma-separated fields of an entry's value, each trimmed. Commas inside double quotes do
// not split; inside quotes two double quotes in a row stand for one. Fields keep their quotes.
std::vector<std::u16string> SplitSetupFields(std::u16string_view value);
// Removes one double quote at each end when both are there.
std::u16string_view UnquoteSetupField(std::u16string_view field);

// Whether one condition of a REGENTER line holds (compared ignoring case; unknown words never hold).
bool SetupConditionHolds(std::u16string_view condition, const OsVersion& os, unsigned buildBits);

// Equality ignoring the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace zev
