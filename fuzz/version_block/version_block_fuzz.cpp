// Version resource reader fed with arbitrary blocks: it must never crash or read past the block,
// must keep its text limit, and the product version it finds must be the text of the table that
// the first translation names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "window/version_block.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string version;
    const bool found = zev::ReadProductVersion(data, size, version);
    Check(version.size() <= zev::kMaxVersionText);
    Check(found || version.empty());
    const std::optional<zev::VersionTranslation> translation = zev::ReadVersionTranslation(data, size);
    if (found) {
        Check(translation.has_value());
        const std::optional<std::u16string> again =
            zev::ReadVersionString(data, size, zev::VersionTableName(*translation), u"ProductVersion");
        Check(again.has_value() && *again == version);
        Check(version.find(u'\0') == std::u16string::npos);
    }
    // Any other name of any table stays within its limit too.
    if (translation) {
        const std::optional<std::u16string> other =
            zev::ReadVersionString(data, size, zev::VersionTableName(*translation), u"FileVersion");
        Check(!other || other->size() <= zev::kMaxVersionText);
    }
    return 0;
}
