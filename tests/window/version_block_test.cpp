// The checked reader of version resource blocks: blocks built here node by node, well formed and
// broken in the ways a file from outside may be.
#include "window/version_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zev {
namespace {

// Bytes of a block under construction.
using Bytes = std::string;

void PutWord(Bytes& b, uint16_t w) {
    b += static_cast<char>(w & 0xFF);
    b += static_cast<char>(w >> 8);
}
void Pad(Bytes& b) {
    while (b.size() % 4 != 0) b += '\0';
}

// One node: header, terminated key, padding, value, padding, children (each padded). wLength is
// the node's size without the padding after its last child, unless length overrides it.
Bytes Node(std::u16string_view key, uint16_t type, const Bytes& value, uint16_t valueLength,
           const std::vector<Bytes>& children = {}, int length = -1) {
    Bytes b;
    PutWord(b, 0);
    PutWord(b, valueLength);
    PutWord(b, type);
    for (const char16_t c : key) PutWord(b, c);
    PutWord(b, 0);
    Pad(b);
    b += value;
    for (const Bytes& child : children) {
        Pad(b);
        b += child;
    }
    const auto size = static_cast<uint16_t>(length >= 0 ? length : static_cast<int>(b.size()));
    b[0] = static_cast<char>(size & 0xFF);
    b[1] = static_cast<char>(size >> 8);
    return b;
}

Bytes Text(std::u16string_view key, std::u16string_view text) {
    Bytes value;
    for (const char16_t c : text) PutWord(value, c);
    PutWord(value, 0);
    return Node(key, 1, value, static_cast<uint16_t>(text.size() + 1));
}

Bytes Translation(std::vector<uint16_t> words) {
    Bytes value;
    for (const uint16_t w : words) PutWord(value, w);
    return Node(u"Translation", 0, value, static_cast<uint16_t>(value.size()));
}

Bytes Block(const std::vector<Bytes>& tables, const Bytes& translation, std::u16string_view rootKey = u"VS_VERSION_INFO") {
    const Bytes fixed(52, '\x01');
    std::vector<Bytes> children;
    children.push_back(Node(u"StringFileInfo", 1, {}, 0, tables));
    if (!translation.empty()) children.push_back(Node(u"VarFileInfo", 1, {}, 0, {translation}));
    return Node(rootKey, 0, fixed, 52, children);
}

Bytes Table(std::u16string_view name, std::u16string_view version) {
    return Node(name, 1, {}, 0, {Text(u"CompanyName", u"ORVIK"), Text(u"ProductVersion", version)});
}

struct Read {
    bool found;
    std::u16string version;
};
Read ReadOf(const Bytes& block) {
    Read r{};
    r.found = ReadProductVersion(reinterpret_cast<const uint8_t*>(block.data()), block.size(), r.version);
    return r;
}

TEST(VersionBlock, ProductVersionOfTheFirstTranslation) {
    const Bytes english = Table(u"040904B0", u"4.2.1.0");
    const Bytes german = Table(u"040704B0", u"4.2.1.7");
    struct Case {
        const char* what;
        Bytes block;
        bool found;
        std::u16string version;
    };
    const std::u16string longest(kMaxVersionText, u'9');
    const Case cases[] = {
        {"one table", Block({english}, Translation({0x0409, 0x04B0})), true, u"4.2.1.0"},
        {"first translation counts", Block({english, german}, Translation({0x0407, 0x04B0, 0x0409, 0x04B0})), true,
         u"4.2.1.7"},
        {"table name in lower case", Block({Table(u"040904b0", u"1.0")}, Translation({0x0409, 0x04B0})), true, u"1.0"},
        {"longest text", Block({Table(u"040904B0", longest)}, Translation({0x0409, 0x04B0})), true, longest},
        {"text too long", Block({Table(u"040904B0", longest + u"9")}, Translation({0x0409, 0x04B0})), false, u""},
        {"no translation", Block({english}, {}), false, u""},
        {"translation shorter than an entry", Block({english}, Translation({0x0409})), false, u""},
        {"empty translation", Block({english}, Translation({})), false, u""},
        {"translation names a missing table", Block({english}, Translation({0x0411, 0x04B0})), false, u""},
        {"table without the value", Block({Node(u"040904B0", 1, {}, 0, {Text(u"FileVersion", u"1.0")})},
                                          Translation({0x0409, 0x04B0})),
         false, u""},
        {"another root", Block({english}, Translation({0x0409, 0x04B0}), u"VS_VERSION_INFX"), false, u""},
    };
    for (const Case& c : cases) {
        const Read r = ReadOf(c.block);
        EXPECT_EQ(r.found, c.found) << c.what;
        EXPECT_EQ(r.version, c.version) << c.what;
    }
    EXPECT_EQ(VersionTableName({0x0409, 0x04B0}), u"040904B0");
    EXPECT_EQ(VersionTableName({0xABCD, 0x0012}), u"ABCD0012");
}

// Lengths from the file are checked against the block and against the parent node: a block cut
// anywhere, a child longer than its parent and a key without its end give no version.
TEST(VersionBlock, BrokenLengthsGiveNoVersion) {
    const Bytes whole = Block({Table(u"040904B0", u"4.2.1.0")}, Translation({0x0409, 0x04B0}));
    ASSERT_TRUE(ReadOf(whole).found);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_FALSE(ReadOf(whole.substr(0, cut)).found) << "cut at " << cut;
    }
    std::u16string none;
    EXPECT_FALSE(ReadProductVersion(nullptr, 100, none));

    const Bytes overlong = Node(u"StringFileInfo", 1, {}, 0, {Table(u"040904B0", u"4.2.1.0")}, 0x7FF0);
    const Bytes root = Node(u"VS_VERSION_INFO", 0, Bytes(52, '\x01'), 52,
                            {overlong, Node(u"VarFileInfo", 1, {}, 0, {Translation({0x0409, 0x04B0})})});
    EXPECT_FALSE(ReadOf(root).found);

    // A zero length would make the search stand still; it ends the search instead.
    const Bytes zero = Node(u"StringFileInfo", 1, {}, 0, {Node(u"040904B0", 1, {}, 0, {}, 0)});
    EXPECT_FALSE(ReadOf(Node(u"VS_VERSION_INFO", 0, Bytes(52, '\x01'), 52,
                             {zero, Node(u"VarFileInfo", 1, {}, 0, {Translation({0x0409, 0x04B0})})}))
                     .found);

    Bytes unterminated;
    PutWord(unterminated, 12);
    PutWord(unterminated, 0);
    PutWord(unterminated, 0);
    for (const char16_t c : std::u16string_view(u"VS_")) PutWord(unterminated, c);
    EXPECT_FALSE(ReadOf(unterminated).found);
}

// A text value whose stated length passes its node is cut at the node's end; a value without a
// terminator ends there too.
TEST(VersionBlock, TextValueEndsWithItsNode) {
    Bytes value;
    for (const char16_t c : std::u16string_view(u"7.0")) PutWord(value, c);
    const Bytes overstated = Node(u"ProductVersion", 1, value, 200);
    const Bytes block = Block({Node(u"040904B0", 1, {}, 0, {overstated})}, Translation({0x0409, 0x04B0}));
    const Read r = ReadOf(block);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.version, u"7.0");
}

}  // namespace
}  // namespace zev
