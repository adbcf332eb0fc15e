#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace vek {

// The type text of a value, interned: every handle to one text points to the
// same immutable string, so a handle is copied, moved and compared like a
// pointer. It reads as a const std::string&. Making a handle from text looks
// the text up: the common types without a lock, any other under one.
class TypeName {
public:
    constexpr TypeName() noexcept = default;
    TypeName(const std::string& text);
    TypeName(const char* text);

    const std::string& text() const noexcept { return text_ ? *text_ : emptyText(); }
    operator const std::string&() const noexcept { return text(); }

    bool empty() const noexcept { return text_ == nullptr; }
    std::size_t size() const noexcept { return text().size(); }
    std::size_t length() const noexcept { return text().size(); }
    const char* data() const noexcept { return text().data(); }
    const char* c_str() const noexcept { return text().c_str(); }
    char back() const { return text().back(); }
    std::string substr(std::size_t position = 0, std::size_t count = std::string::npos) const
    {
        return text().substr(position, count);
    }
    int compare(const std::string& other) const { return text().compare(other); }
    std::size_t find(const std::string& part, std::size_t from = 0) const { return text().find(part, from); }
    std::size_t rfind(const std::string& part, std::size_t from = std::string::npos) const
    {
        return text().rfind(part, from);
    }
    void clear() noexcept { text_ = nullptr; }

    friend bool operator==(TypeName a, TypeName b) noexcept { return a.text_ == b.text_; }
    friend bool operator!=(TypeName a, TypeName b) noexcept { return a.text_ != b.text_; }
    friend bool operator==(TypeName a, const std::string& b) { return a.text() == b; }
    friend bool operator==(const std::string& a, TypeName b) { return a == b.text(); }
    friend bool operator!=(TypeName a, const std::string& b) { return a.text() != b; }
    friend bool operator!=(const std::string& a, TypeName b) { return a != b.text(); }
    friend bool operator==(TypeName a, const char* b) { return a.text() == b; }
    friend bool operator==(const char* a, TypeName b) { return a == b.text(); }
    friend bool operator!=(TypeName a, const char* b) { return a.text() != b; }
    friend bool operator!=(const char* a, TypeName b) { return a != b.text(); }
    // Ordered by text, as the strings themselves are.
    friend bool operator<(TypeName a, TypeName b) { return a.text_ != b.text_ && a.text() < b.text(); }

private:
    static const std::string& emptyText() noexcept;

    // Null for the empty text.
    const std::string* text_ = nullptr;
};

std::string operator+(TypeName a, const std::string& b);
std::string operator+(const std::string& a, TypeName b);
std::string operator+(TypeName a, const char* b);
std::string operator+(const char* a, TypeName b);
std::ostream& operator<<(std::ostream& stream, TypeName type);

// The types the interpreter tests on its hot paths, interned once.
struct CommonTypes {
    TypeName int64;
    TypeName float64;
    TypeName boolean;
    TypeName string;
    TypeName file;
    TypeName matrix64;
    TypeName database;
    TypeName int64Array;
    TypeName float64Array;
};
// An inline variable rather than a function's static, so that reading it
// tests no guard: the hot paths read it on every scalar they make. Every unit
// that reads it defines it first, so it is made before any static of theirs
// (and interning needs nothing made before it).
inline const CommonTypes kCommonTypes{"int64",    "float64",  "bool",    "string",   "file",
                                      "matrix64", "database", "int64[]", "float64[]"};
inline const CommonTypes& commonTypes()
{
    return kCommonTypes;
}

}  // namespace vek
