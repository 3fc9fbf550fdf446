// Reader of a file's version resource block (the VS_VERSIONINFO tree that the version functions
// hand out): the product version text of the block's first translation. The block comes from
// another file and so is outside input: every length in it is checked against the block and its
// parent, and a malformed tree gives no version. Portable: no windows.h.
//
//   std::u16string version;
//   if (zev::ReadProductVersion(block, size, version)) ... u"1.2.0.0" ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev {

// Longest version text taken; a longer one gives no version.
constexpr size_t kMaxVersionText = 259;

// The first entry of "\VarFileInfo\Translation": language and code page. None when the value is
// missing or shorter than one entry (4 bytes).
struct VersionTranslation {
    uint16_t language = 0;
    uint16_t codePage = 0;
};
std::optional<VersionTranslation> ReadVersionTranslation(const uint8_t* block, size_t size);

// The text of "\StringFileInfo\<table>\<name>" (table names compared without regard to case, as
// the system's version query does); none when missing, malformed or longer than kMaxVersionText.
std::optional<std::u16string> ReadVersionString(const uint8_t* block, size_t size, std::u16string_view table,
                                                std::u16string_view name);

// "\StringFileInfo\<language><code page>\ProductVersion" of the first translation, both as four
// upper-case hexadecimal digits; false (out empty) when any step fails.
bool ReadProductVersion(const uint8_t* block, size_t size, std::u16string& out);

// The table name of a translation: eight upper-case hexadecimal digits.
std::u16string VersionTableName(VersionTranslation translation);

}  // namespace zev
