/*
 * Classifies type strings and library function names purely by comparing text, case-sensitively
 * and without any stored state. isValidType judges whole types and leans on the container helpers,
 * which cut out the inner scalar and return it, or return an empty string when the form does not
 * match. Callers therefore read emptiness as "not this form". The name predicates are exact-match
 * lists, except isDatabaseFunction, which builds on databaseAccessorType, and isValidIdentifier,
 * which checks characters.
 */
#include "core/type_strings.h"

#include <initializer_list>

namespace vek {

namespace {

bool isOneOf(const std::string& text, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (text == name) return true;
    }
    return false;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test has to come first: with a longer suffix the unsigned subtraction would wrap
    // around.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The scalar S of prefix S ">" (prefix is "list<", "tree<" or "optional<"), else empty.
std::string scalarInside(const std::string& type, const std::string& prefix)
{
    // At least one character must stand between prefix and ">": "list<>" has 6 characters, the
    // prefix 5, so 6 <= 6 rejects it.
    if (type.size() <= prefix.size() + 1) return std::string();
    if (type.compare(0, prefix.size(), prefix) != 0 || type.back() != '>') return std::string();
    // For "list<int64>" this takes 11 - 5 - 1 = 5 characters from position 5, "int64". A nested
    // "list<list<int64>>" leaves "list<int64>", which is no scalar and so yields empty.
    std::string candidate = type.substr(prefix.size(), type.size() - prefix.size() - 1);
    return isScalarType(candidate) ? candidate : std::string();
}

// The scalar S of S "[]", else empty.
std::string oneLevelArrayElement(const std::string& type)
{
    if (type.size() < 3 || !endsWith(type, "[]")) return std::string();
    std::string rest = type.substr(0, type.size() - 2);
    // Only one pair is removed, so "int64[][]" leaves "int64[]" and yields empty.
    return isScalarType(rest) ? rest : std::string();
}

bool isAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool isValidType(const std::string& type, bool allowVoid)
{
    if (type == "matrix64" || !optionalInnerType(type).empty()) return true;
    if (type == "database" || type == "file") return true;
    if (!treeElementType(type).empty() || !listElementType(type).empty()) return true;
    // Containers neither nest nor form arrays: "list<int64>[]" matched no form above and ends
    // here.
    if (type.find("tree<") != std::string::npos || type.find("list<") != std::string::npos) return false;
    // Peel one rank at a time down to a one-level array; what is peeled ends
    // with "[]", so none of the forms above can appear on the way.
    std::string rest = type;
    // "int64[][][]" shrinks to "int64[][]", then to "int64[]", where the loop stops.
    while (rest.size() > 4 && endsWith(rest, "[][]")) {
        rest.resize(rest.size() - 2);
        allowVoid = false;
    }
    if (isScalarType(rest)) return true;
    if (rest == "void") return allowVoid;
    // "void[]" fails even when void is allowed, because void is not a scalar.
    return !oneLevelArrayElement(rest).empty();
}

bool isScalarType(const std::string& type)
{
    return isOneOf(type, {"int64", "float64", "bool", "string"});
}

bool isNumericType(const std::string& type)
{
    return isOneOf(type, {"int64", "float64"});
}

int arrayRank(const std::string& type)
{
    // Counts trailing pairs without checking what stands before them: "int64[][]" gives 2, a
    // scalar 0 and a bare "[]" 1.
    int rank = 0;
    std::size_t length = type.size();
    while (length >= 2 && type[length - 2] == '[' && type[length - 1] == ']') {
        length -= 2;
        ++rank;
    }
    return rank;
}

std::string listElementType(const std::string& type)
{
    return scalarInside(type, "list<");
}

std::string treeElementType(const std::string& type)
{
    return scalarInside(type, "tree<");
}

std::string optionalInnerType(const std::string& type)
{
    return scalarInside(type, "optional<");
}

std::string elementTypeOf(const std::string& type)
{
    // Lists and one-level arrays have an element type here; trees, optionals and higher ranks give
    // empty.
    std::string element = listElementType(type);
    return element.empty() ? oneLevelArrayElement(type) : element;
}

bool isScientificType(const std::string& type)
{
    return isOneOf(type, {"matrix64", "int64[]", "float64[]", "int64[][]", "float64[][]"});
}

std::string databaseAccessorType(const std::string& name)
{
    if (name == "db_int") return "int64";
    if (name == "db_real") return "float64";
    if (name == "db_bool") return "bool";
    if (name == "db_string") return "string";
    // isDatabaseFunction relies on empty meaning that the name is no accessor.
    return std::string();
}

bool isDatabaseFunction(const std::string& name)
{
    return name == "database" || name == "db_find" || !databaseAccessorType(name).empty();
}

bool isTreeAccessorName(const std::string& name)
{
    return isOneOf(name, {"tree_parent", "tree_value"});
}

bool isBitFunction(const std::string& name)
{
    return isOneOf(name, {"bit_and", "bit_or", "bit_xor", "bit_not", "bit_shl", "bit_shr", "byte_ascii"});
}

bool isMathFunctionName(const std::string& name)
{
    return isOneOf(name, {"math_exp", "math_log"});
}

bool isTextFunctionName(const std::string& name)
{
    return isOneOf(name, {"text_lower_ascii", "text_csv", "text_html", "text_trim_ascii", "text_split", "csv_parse",
                          "text_parse_int"});
}

bool isValidIdentifier(const std::string& name)
{
    if (name.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (!isAsciiLetter(first) && first != '_') return false;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are 0x80 or above and fail, so identifiers are
        // ASCII only. Digits pass here but not as the first character: "x1" is valid, "1x" is not.
        if (!isAsciiLetter(byte) && !(byte >= '0' && byte <= '9') && byte != '_') return false;
    }
    return true;
}

bool isFileOperationName(const std::string& kind)
{
    return isOneOf(kind, {"io.read", "io.write", "io.binary_read", "io.listdir", "io.image_read", "io.image_write"});
}

}  // namespace vek
