#include "window/version_block.h"

#include <algorithm>

namespace zev {

namespace {

// One node of the tree: wLength, wValueLength, wType, a terminated UTF-16 key, padding to four
// bytes, the value, padding, the children. Offsets count from the block's start, which the
// padding is aligned to.
struct Node {
    size_t begin = 0;
    size_t end = 0;          // begin + wLength, within the parent
    size_t keyBegin = 0;
    size_t keyChars = 0;     // without the terminator
    size_t valueBegin = 0;
    size_t valueEnd = 0;     // clamped to the node
    size_t childrenBegin = 0;
};

class Block {
public:
    Block(const uint8_t* data, size_t size) : m_data(data), m_size(data != nullptr ? size : 0) {}

    // The node at offset within [.., limit); none when it does not fit or its header is malformed.
    std::optional<Node> NodeAt(size_t offset, size_t limit) const {
        if (limit > m_size || offset > limit || limit - offset < 6) return std::nullopt;
        const size_t length = Word(offset);
        const size_t valueLength = Word(offset + 2);
        const uint16_t type = Word(offset + 4);
        if (length < 6 || length > limit - offset) return std::nullopt;
        Node node;
        node.begin = offset;
        node.end = offset + length;
        node.keyBegin = offset + 6;
        size_t at = node.keyBegin;
        while (true) {
            if (node.end - at < 2) return std::nullopt;  // the key runs past the node
            if (Word(at) == 0) break;
            at += 2;
        }
        node.keyChars = (at - node.keyBegin) / 2;
        node.valueBegin = Align(at + 2, node.end);
        const size_t valueBytes = type == 1 ? valueLength * 2 : valueLength;
        node.valueEnd = node.valueBegin + std::min(valueBytes, node.end - node.valueBegin);
        node.childrenBegin = Align(node.valueEnd, node.end);
        return node;
    }

    // The child of parent whose key equals key (ignoring case); none when there is none.
    std::optional<Node> Child(const Node& parent, std::u16string_view key) const {
        size_t at = parent.childrenBegin;
        while (at < parent.end) {
            const std::optional<Node> child = NodeAt(at, parent.end);
            if (!child) return std::nullopt;
            if (KeyIs(*child, key)) return child;
            at = Align(child->end, parent.end);
        }
        return std::nullopt;
    }

    bool KeyIs(const Node& node, std::u16string_view key) const {
        if (node.keyChars != key.size()) return false;
        for (size_t i = 0; i < key.size(); ++i) {
            if (Lower(static_cast<char16_t>(Word(node.keyBegin + 2 * i))) != Lower(key[i])) return false;
        }
        return true;
    }

    uint16_t Word(size_t offset) const {
        return static_cast<uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
    }

    // The root: a VS_VERSION_INFO node within the block.
    std::optional<Node> Root() const {
        std::optional<Node> root = NodeAt(0, m_size);
        if (!root || !KeyIs(*root, u"VS_VERSION_INFO")) return std::nullopt;
        return root;
    }

private:
    static size_t Align(size_t offset, size_t limit) { return std::min((offset + 3) & ~static_cast<size_t>(3), limit); }
    static char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

    const uint8_t* m_data;
    size_t m_size;
};

}  // namespace

std::optional<VersionTranslation> ReadVersionTranslation(const uint8_t* block, size_t size) {
    const Block b(block, size);
    std::optional<Node> node = b.Root();
    if (node) node = b.Child(*node, u"VarFileInfo");
    if (node) node = b.Child(*node, u"Translation");
    // The value holds (language, code page) pairs; the first one counts.
    if (!node || node->valueEnd - node->valueBegin < 4) return std::nullopt;
    return VersionTranslation{b.Word(node->valueBegin), b.Word(node->valueBegin + 2)};
}

std::optional<std::u16string> ReadVersionString(const uint8_t* block, size_t size, std::u16string_view table,
                                                std::u16string_view name) {
    const Block b(block, size);
    std::optional<Node> node = b.Root();
    if (node) node = b.Child(*node, u"StringFileInfo");
    if (node) node = b.Child(*node, table);
    if (node) node = b.Child(*node, name);
    if (!node) return std::nullopt;
    std::u16string text;
    for (size_t at = node->valueBegin; at + 2 <= node->valueEnd; at += 2) {
        const char16_t c = static_cast<char16_t>(b.Word(at));
        if (c == u'\0') break;
        if (text.size() == kMaxVersionText) return std::nullopt;
        text += c;
    }
    return text;
}

std::u16string VersionTableName(VersionTranslation translation) {
    std::u16string name;
    for (const uint16_t word : {translation.language, translation.codePage}) {
        for (int shift = 12; shift >= 0; shift -= 4) name += u"0123456789ABCDEF"[(word >> shift) & 15];
    }
    return name;
}

bool ReadProductVersion(const uint8_t* block, size_t size, std::u16string& out) {
    out.clear();
    const std::optional<VersionTranslation> translation = ReadVersionTranslation(block, size);
    if (!translation) return false;
    std::optional<std::u16string> text = ReadVersionString(block, size, VersionTableName(*translation), u"ProductVersion");
    if (!text) return false;
    out = std::move(*text);
    return true;
}

}  // namespace zev
