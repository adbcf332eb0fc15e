/*
 * Maps declarations and expression tokens to glyph keys by rules alone, without looking into the
 * catalog. declarationGlyph tries exact type names, then containers of scalars, then the array
 * rank; tokenGlyphKey tries logic words, then marker characters, then falls back to an "expr."
 * key.
 */
#include "glyphregistry/glyph_key_rules.h"

#include "core/json_node.h"
#include "core/type_strings.h"

#include <array>
#include <string>
#include <string_view>

namespace vek {
namespace {

constexpr char16_t kFirstModifierMarker = 0xE000;
constexpr char16_t kMatrix64Marker = 0xE008;

// The order matters: a marker's offset from kFirstModifierMarker is the index here, so 0xE002
// gives "mod.value".
constexpr std::array<const char*, 8> kModifierGlyphs = {
    "mod.readonly", "mod.writable", "mod.value", "mod.reference",
    "mod.timed", "mod.unbounded", "mod.optional", "mod.protected",
};

// True when `type` is exactly prefix, one of the scalar element types, ">".
bool isContainerOfScalar(std::string_view type, std::string_view prefix)
{
    // Both prefixes have five characters, so a size above 6 leaves at least one for the element
    // and the length below cannot wrap. For "tree<bool>" it is 10 - 5 - 1 = 4. A nested container
    // such as "list<list<int64>>" does not match.
    if (type.size() <= 6 || type.substr(0, prefix.size()) != prefix || type.back() != '>') return false;
    const std::string_view element = type.substr(prefix.size(), type.size() - prefix.size() - 1);
    return element == "int64" || element == "float64" || element == "bool" || element == "string";
}

const char* glyphOfRank(const std::string& type)
{
    const int rank = arrayRank(type);
    if (rank >= 3) return "data.tensor";
    if (rank == 2) return "data.matrix";
    if (rank == 1) return "data.vector";
    return type == "string" ? "data.string" : "data.scalar";
}

const char* glyphOfType(const std::string& type)
{
    if (type == "matrix64") return "data.matrix64";
    if (type == "database") return "data.database";
    if (type == "file") return "data.file";
    if (isContainerOfScalar(type, "tree<")) return "data.tree";
    if (isContainerOfScalar(type, "list<")) return "data.list";
    return glyphOfRank(type);
}

bool isLogicWord(const QString& token)
{
    return token == QLatin1String("AND") || token == QLatin1String("OR") || token == QLatin1String("XOR")
        || token == QLatin1String("NOT");
}

} // namespace

QString declarationGlyph(const J& declaration)
{
    const J& type = declaration.member("type");
    // A type member that is not a JSON string is treated as empty text.
    const std::string text = type.type == J::Type::String ? type.text : std::string();
    return QLatin1String(glyphOfType(text));
}

QString tokenGlyphKey(const QString& token)
{
    // The match is case-sensitive: "AND" gives "logic.and", but "and" ends up as "expr.and".
    if (isLogicWord(token)) return QLatin1String("logic.") + token.toLower();
    // Must come before front(), which may not be called on an empty string.
    if (token.isEmpty()) return QStringLiteral("expr.");
    const char16_t first = token.front().unicode();
    if (first == kMatrix64Marker) return QStringLiteral("data.matrix64");
    // Characters below the marker range wrap round to a huge unsigned value, so the single
    // comparison that follows rejects both sides of the range.
    const unsigned modifier = unsigned(first) - kFirstModifierMarker;
    if (modifier >= kModifierGlyphs.size()) return QLatin1String("expr.") + token;
    return QLatin1String(kModifierGlyphs[modifier]);
}

} // namespace vek
