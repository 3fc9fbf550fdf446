/*
 * Answers the pop-up's table questions: a fixed table maps a colour code to its ink index and
 * bitmap ID, a fixed table maps an ink status and dialog version to a kind text, and the
 * resource's package table is scanned six bytes at a time.
 */
#include "inkorder/package_table.h"

namespace zev {

namespace {

// Searched front to back by exact comparison, so the first row for a code wins, and row 0 is also
// the answer for an unknown code.
constexpr InkColourCode kColourCodes[] = {
    {u"BK", 0, 31200},  {u"C", 1, 31201},   {u"M", 2, 31202},    {u"Y", 3, 31203},   {u"LC", 4, 31204},
    {u"LM", 5, 31205},  {u"DY", 6, 31206},  {u"GR", 7, 31207},   {u"PH", 8, 31208},  {u"MB", 9, 31209},
    {u"RD", 10, 31210}, {u"BL", 11, 31221}, {u"CLR", 12, 31222}, {u"CL", 99, 31199}, {u"OR", 11, 31221},
    {u"LGY", 13, 31223},
};

struct KindRow {
    std::u16string_view status;  // empty: any other status
    std::u16string_view version1;
    std::u16string_view version2;
};
// Rows are tried in order and the empty status of the last row matches anything, so "L" and "LH"
// must stay above it.
constexpr KindRow kKinds[] = {
    {u"L", u"Low", u"Low"},
    {u"LH", u"End", u"Low2"},
    {u"", u"End", u"End"},
};

constexpr size_t kRecordBytes = 6;

uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

InkColourCode LookUpInkColour(std::u16string_view code, bool* known) {
    for (const InkColourCode& c : kColourCodes) {
        if (c.code == code) {
            if (known != nullptr) *known = true;
            return c;
        }
    }
    if (known != nullptr) *known = false;
    return kColourCodes[0];
}

std::u16string_view PackageKindText(std::u16string_view inkStatus, int version) {
    for (const KindRow& row : kKinds) {
        if (row.status.empty() || row.status == inkStatus) return version == 2 ? row.version2 : row.version1;
    }
    return u"End";
}

std::optional<InkPackageRecord> FindInkPackage(const uint8_t* data, size_t size, uint16_t inkIndex) {
    if (data == nullptr) return std::nullopt;
    std::optional<InkPackageRecord> first;
    // Testing size before subtracting keeps size - kRecordBytes from wrapping below six bytes, and
    // a trailing partial record is never read: size 14 reads offsets 0 and 6 only.
    for (size_t offset = 0; size >= kRecordBytes && offset <= size - kRecordBytes; offset += kRecordBytes) {
        const InkPackageRecord record{Word(data + offset), Word(data + offset + 2), Word(data + offset + 4)};
        if (record.inkIndex == kInkPackageEnd) break;
        if (record.inkIndex == inkIndex) return record;
        if (!first) first = record;
    }
    return first;
}

}  // namespace zev
