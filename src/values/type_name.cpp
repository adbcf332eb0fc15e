/*
 * Maps each type text to one permanent string, so that type handles can be compared as pointers. A
 * lookup scans the fixed common texts first and takes the lock only for a text not among them; the
 * empty text has no entry and is a null handle. The concatenation and stream operators work on the
 * text itself.
 */
#include "values/type_name.h"

#include <array>
#include <cstring>
#include <mutex>
#include <ostream>
#include <unordered_set>

namespace vek {

namespace {

// The texts found without the lock, most frequent first.
const char* const kPreinterned[] = {
    "int64",      "float64",   "bool",          "string",       "file",        "matrix64",
    "database",   "int64[]",   "float64[]",     "bool[]",       "string[]",    "int64[][]",
    "float64[][]", "string[][]", "list<int64>", "list<string>", "list<float64>",
};
constexpr std::size_t kPreinternedCount = sizeof kPreinterned / sizeof kPreinterned[0];

// Every interned text lives until the process ends: handles in static
// objects may still be read while other statics are destroyed.
struct InternTable {
    std::array<std::string, kPreinternedCount> preinterned;
    std::mutex lock;
    std::unordered_set<std::string> others;

    InternTable()
    {
        for (std::size_t i = 0; i < kPreinternedCount; ++i) preinterned[i] = kPreinterned[i];
    }
};

InternTable& internTable()
{
    // Never deleted, so its destructor does not run at exit; the function static builds it once
    // even when threads race to the first call.
    static InternTable* const table = new InternTable;
    return *table;
}

const std::string* intern(const char* text, std::size_t length)
{
    if (length == 0) return nullptr;
    InternTable& table = internTable();
    for (const std::string& known : table.preinterned) {
        if (known.size() == length && std::memcmp(known.data(), text, length) == 0) return &known;
    }
    std::lock_guard<std::mutex> guard(table.lock);
    // emplace returns the existing entry for a known text. Rehashing an unordered_set does not
    // move its elements, so addresses handed out earlier stay valid as it grows.
    return &*table.others.emplace(text, length).first;
}

}  // namespace

TypeName::TypeName(const std::string& text) : text_(intern(text.data(), text.size())) {}

TypeName::TypeName(const char* text) : text_(intern(text, std::strlen(text))) {}

const std::string& TypeName::emptyText() noexcept
{
    static const std::string empty;
    return empty;
}

std::string operator+(TypeName a, const std::string& b)
{
    return a.text() + b;
}

std::string operator+(const std::string& a, TypeName b)
{
    return a + b.text();
}

std::string operator+(TypeName a, const char* b)
{
    return a.text() + b;
}

std::string operator+(const char* a, TypeName b)
{
    return a + b.text();
}

std::ostream& operator<<(std::ostream& stream, TypeName type)
{
    return stream << type.text();
}

}  // namespace vek
