/*
 * Builds JSON text in one UTF-8 string as calls arrive, with no nesting stack. Two flags choose
 * the separator: m_needComma after any finished value, and m_afterKey between a key and its value.
 * Callers must pair the Begin and End calls and give a key before each value inside an object.
 */
#include "json_writer.h"

#include <cstdio>

namespace zevstat {

// A value right after its key takes no comma, and the key flag is used up here.
void JsonWriter::Separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_needComma) m_out += ',';
}

void JsonWriter::BeginObject() {
    Separate();
    m_out += '{';
    // The first member of a new container takes no comma.
    m_needComma = false;
}

void JsonWriter::EndObject() {
    m_out += '}';
    m_needComma = true;
}

void JsonWriter::BeginArray(std::string_view key) {
    Key(key);
    m_out += '[';
    // Key left m_afterKey set, but '[' is not the value it waits for. Clearing it lets the first
    // element be separated normally, which with m_needComma false means no comma.
    m_afterKey = false;
    m_needComma = false;
}

void JsonWriter::EndArray() {
    m_out += ']';
    m_needComma = true;
}

void JsonWriter::Key(std::string_view key) {
    Separate();
    m_out += '"';
    m_out += key;
    m_out += "\":";
    m_afterKey = true;
}

void JsonWriter::String(std::wstring_view value) {
    Separate();
    m_out += '"';
    for (size_t i = 0; i < value.size(); ++i) {
        uint32_t c = static_cast<uint16_t>(value[i]);
        // A UTF-16 surrogate pair is joined into one code point: D83D DE00 gives 0x1F600, which is
        // written as four bytes.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < value.size()) {
            const uint32_t low = static_cast<uint16_t>(value[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c == '"' || c == '\\') {
            m_out += '\\';
            m_out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            m_out += buf;
        } else if (c < 0x80) {
            m_out += static_cast<char>(c);
        } else if (c < 0x800) {
            m_out += static_cast<char>(0xC0 | (c >> 6));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            m_out += static_cast<char>(0xE0 | (c >> 12));
            m_out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            m_out += static_cast<char>(0xF0 | (c >> 18));
            m_out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            m_out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    m_out += '"';
    m_needComma = true;
}

void JsonWriter::Number(int64_t value) {
    Separate();
    m_out += std::to_string(value);
    m_needComma = true;
}

void JsonWriter::Unsigned(uint64_t value) {
    Separate();
    m_out += std::to_string(value);
    m_needComma = true;
}

void JsonWriter::Bool(bool value) {
    Separate();
    m_out += value ? "true" : "false";
    m_needComma = true;
}

void JsonWriter::Null() {
    Separate();
    m_out += "null";
    m_needComma = true;
}

}  // namespace zevstat
