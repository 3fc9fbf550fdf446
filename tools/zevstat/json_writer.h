// Minimal JSON writer for zevstat's one-object outputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zevstat {

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray(std::string_view key);
    void EndArray();

    void Key(std::string_view key);  // key of the next value inside an object
    void String(std::wstring_view value);
    void Number(int64_t value);
    void Unsigned(uint64_t value);  // for values that may not fit int64_t (64-bit masks)
    void Bool(bool value);
    void Null();

    void Field(std::string_view key, std::wstring_view value) { Key(key), String(value); }
    void Field(std::string_view key, int64_t value) { Key(key), Number(value); }
    void FieldBool(std::string_view key, bool value) { Key(key), Bool(value); }
    void FieldUnsigned(std::string_view key, uint64_t value) { Key(key), Unsigned(value); }
    void FieldNull(std::string_view key) { Key(key), Null(); }

    // The text written so far, UTF-8.
    const std::string& Text() const { return m_out; }

private:
    void Separate();

    std::string m_out;
    bool m_needComma = false;
    bool m_afterKey = false;
};

}  // namespace zevstat
