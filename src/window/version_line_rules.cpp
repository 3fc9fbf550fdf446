#include "window/version_line_rules.h"

#include <iterator>

namespace zev {

namespace {

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

enum class LineKind : uint8_t {
    Hidden,  // never shown
    Plain,   // shown; the version may come from the specific value alone
    Agent,   // decided by the sharing agent settings of the driver key
};

// One row per library version range (and, for version 0, per file name): the kind of line and
// the BDAPIInfo value that holds this generation's own version. The first matching row counts.
struct LineRow {
    uint32_t versionMin;
    uint32_t versionMax;
    const char16_t* fileName;        // null: any file name
    LineKind kind;
    const char16_t* specificValue;   // null: none
};

constexpr uint32_t kAnyVersion = 0xFFFFFFFFu;
constexpr char16_t kVersion4[] = u"BDAPI4Version";
constexpr char16_t kVersion2[] = u"BDAPI2Version";

constexpr LineRow kLineRows[] = {
    {1, 1, nullptr, LineKind::Plain, nullptr},
    {2, 2, nullptr, LineKind::Plain, kVersion2},
    {3, 3, nullptr, LineKind::Hidden, nullptr},
    {4, kAnyVersion, nullptr, LineKind::Agent, kVersion4},
    {0, 0, u"BDAPI3.DLL", LineKind::Hidden, nullptr},
    {0, 0, u"BDAPI4.DLL", LineKind::Agent, kVersion4},
    {0, 0, u"BDAPI2.DLL", LineKind::Plain, kVersion2},
    {0, 0, nullptr, LineKind::Plain, nullptr},
};

const LineRow& FindRow(uint32_t version, std::u16string_view fileName) {
    for (const LineRow& row : kLineRows) {
        if (version >= row.versionMin && version <= row.versionMax &&
            (row.fileName == nullptr || SameName(fileName, row.fileName))) {
            return row;
        }
    }
    return kLineRows[std::size(kLineRows) - 1];  // not reached: the last row takes any name
}

}  // namespace

std::u16string VersionLibraryFileName(std::u16string_view registryValue) {
    return registryValue.empty() ? std::u16string(u"BDAPI.DLL") : std::u16string(registryValue);
}

bool HidesReceiverLine(std::u16string_view libraryFileName) { return SameName(libraryFileName, u"BDAPI3.DLL"); }

bool MayShowEnvironmentNotice(std::u16string_view libraryFileName) {
    return SameName(libraryFileName, u"BDAPI.DLL");
}

VersionLine DecideVersionLine(uint32_t libraryVersion, std::u16string_view libraryFileName,
                              const VersionLineSource& source) {
    const LineRow& row = FindRow(libraryVersion, libraryFileName);
    bool plain = row.kind == LineKind::Plain;
    if (row.kind == LineKind::Hidden) return {};
    if (row.kind == LineKind::Agent) {
        // A driver without a sharing agent shows the plain line; with one, the line belongs to
        // the network variant of the library only.
        plain = !source.driverKeyOpen || source.agentType == 0;
        if (!plain && source.networkName.empty()) return {};
    }
    if (!source.infoKeyOpen || !source.infoValue) return {false, plain, {}};

    std::u16string base = source.infoValue(u"BDAPIVersion");
    if (base.empty()) base = source.infoValue(u"Version");
    if (base.empty() && !plain) return {false, plain, {}};

    const bool network = !source.networkName.empty();
    std::u16string shown;
    if (row.specificValue == nullptr) {
        shown = base;
    } else {
        const std::u16string specific = source.infoValue(row.specificValue);
        if (!specific.empty()) {
            shown = network && !base.empty() ? specific + u" / " + base : specific;
        } else if (network) {
            shown = base;
        }
    }
    VersionLine line{true, plain, {}};
    if (!shown.empty()) line.text = kVersionPrefix + shown;
    return line;
}

}  // namespace zev
