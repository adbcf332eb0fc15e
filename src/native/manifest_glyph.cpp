#include "native/manifest_glyph.h"

#include "core/json_node.h"
#include "core/regex_match.h"
#include "core/utf8_text.h"

namespace vek::native {

namespace {

struct RadicalGroup {
    const char* name;
    const char* transform;
    bool required;
};

// Object on the left, action on the right, the optional qualifier small at
// the top right: 32 x 32 radicals placed in the 96 x 72 picture.
constexpr RadicalGroup kGroups[] = {
    {"object", "translate(4 26) scale(1.25)", true},
    {"action", "translate(49 26) scale(1.25)", true},
    {"qualifier", "translate(67 2) scale(0.7)", false},
};

constexpr std::size_t kMaxRadicalNameBytes = 64;
constexpr std::size_t kMaxRadicalPathBytes = 2048;
// Path commands, digits, comma, point, space, plus and minus: nothing that
// could end the attribute or the element it stands in.
const std::string kRadicalPathPattern = "[MmLlHhVvCcSsQqTtAaZz0-9., +\\-]+";

// The dictionary's path for the recipe's radical of one group, or null when
// the name or the path may not be used.
const J* radicalPath(const J& name, const J& groupPaths)
{
    if (!J::isPlainString(name, kMaxRadicalNameBytes)) return nullptr;
    const J& path = groupPaths.member(name.text);
    if (!J::isPlainString(path, kMaxRadicalPathBytes) || !regexFullMatch(path.text, kRadicalPathPattern)) return nullptr;
    return &path;
}

void appendRadical(std::string& svg, const char* transform, const std::string& path, const std::string& color)
{
    svg += "<g transform=\"";
    svg += transform;
    svg += "\"><path d=\"";
    svg += path;
    svg += "\" fill=\"none\" stroke=\"";
    svg += color;
    svg += "\" stroke-width=\"2.3\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></g>";
}

}  // namespace

QString buildManifestGlyphSvg(const J& recipe, const std::string& color, const J& radicals, std::string& svg)
{
    std::string picture = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 96 72\">";
    for (const RadicalGroup& group : kGroups) {
        if (!group.required && !recipe.hasMember(group.name)) continue;
        const J& name = recipe.member(group.name);
        const J* path = radicalPath(name, radicals.member(group.name));
        if (!path) {
            const std::string given = name.type == J::Type::String ? name.text : std::string();
            return QStringLiteral("Unknown radical: ") + QLatin1String(group.name) + QLatin1Char('/')
                   + decodeUtf8(given);
        }
        appendRadical(picture, group.transform, path->text, color);
    }
    picture += "</svg>";
    svg = std::move(picture);
    return QString();
}

}  // namespace vek::native
