/*
 * Finds "#rrggbb" colours in SVG text and rewrites them without parsing the SVG. replaceSvgColors
 * does the scanning and copying, while adaptGlyphSvgColors and lightenGlyphSvgForDark only supply
 * the rule for a single colour. Colours written in another form, such as names or "#fff", pass
 * through untouched.
 */
#include "glyphregistry/glyph_svg_colors.h"

#include "glyphregistry/glyph_color_settings.h"

#include <QColor>
#include <QHash>

#include <cmath>

namespace vek {

namespace {

constexpr int kColorTextLength = 7; // "#rrggbb"
constexpr double kDesignSizePixels = 24.0;
constexpr int kDarkLighteningThreshold = 170;
constexpr int kDarkLighteningFactor = 175;

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The index must lie inside the text; the length test then keeps the digit loop in bounds. What
// follows the six digits is not examined.
bool colorTextAt(const QString& text, int at)
{
    if (text[at] != QLatin1Char('#') || at + kColorTextLength > text.size()) return false;
    for (int i = 1; i < kColorTextLength; ++i) {
        if (!isHexDigit(text[at + i])) return false;
    }
    return true;
}

double channelOfHexPair(QStringView pair)
{
    return pair.toString().toInt(nullptr, 16) / 255.0;
}

} // namespace

// Offsets 1, 3 and 5 skip the "#", so the text must have the full seven characters. "#ff0000"
// gives 1, 0, 0.
RgbColor rgbFromHexText(QStringView text)
{
    return {channelOfHexPair(text.mid(1, 2)), channelOfHexPair(text.mid(3, 2)), channelOfHexPair(text.mid(5, 2))};
}

QString hexTextOfRgb(const RgbColor& color)
{
    const RgbColor q = quantizeRgb(color);
    // Rounding matters because a channel such as 128/255 may come back as slightly less than 128
    // after the multiplication, and a plain cast would then yield 127.
    const auto byte = [](double c) { return static_cast<int>(std::lround(c * 255.0)); };
    return QString::asprintf("#%02x%02x%02x", byte(q.r), byte(q.g), byte(q.b));
}

QString replaceSvgColors(const QString& svg, const std::function<QString(QStringView colorText)>& replacement)
{
    QHash<QString, QString> replaced;
    QString out;
    out.reserve(svg.size());
    int copiedUpTo = 0;
    int at = svg.indexOf(QLatin1Char('#'));
    while (at >= 0) {
        if (!colorTextAt(svg, at)) {
            // The search resumes one character further on, so in "##112233" the second "#" is
            // still found.
            at = svg.indexOf(QLatin1Char('#'), at + 1);
            continue;
        }
        const QString original = svg.mid(at, kColorTextLength);
        auto found = replaced.constFind(original);
        // The cache key is the text as written, so "#AABBCC" and "#aabbcc" count as two colours
        // and are asked for separately.
        if (found == replaced.constEnd()) found = replaced.insert(original, replacement(original));
        out.append(QStringView(svg).mid(copiedUpTo, at - copiedUpTo));
        out.append(*found);
        // Everything before this index is already in the output. For "a#112233b" it becomes 8, and
        // the final append adds the "b".
        copiedUpTo = at + kColorTextLength;
        at = svg.indexOf(QLatin1Char('#'), copiedUpTo);
    }
    out.append(QStringView(svg).mid(copiedUpTo));
    return out;
}

QString firstSvgColorText(const QString& svg)
{
    for (int at = svg.indexOf(QLatin1Char('#')); at >= 0; at = svg.indexOf(QLatin1Char('#'), at + 1)) {
        if (colorTextAt(svg, at)) return svg.mid(at, kColorTextLength);
    }
    return {};
}

// All colours of the picture are adapted with the same background and complexity. Original mode
// returns early, so even the case of the hex digits is kept.
QString adaptGlyphSvgColors(const QString& svg, const RgbColor& background, double complexity,
    const GlyphColorSettings& settings)
{
    if (settings.mode == GlyphColorOriginal) return svg;
    return replaceSvgColors(svg, [&](QStringView colorText) {
        return hexTextOfRgb(adaptGlyphColor(rgbFromHexText(colorText), background, complexity, kDesignSizePixels, settings));
    });
}

// For example "#404040" has lightness 64, below 170, so its channels become 64 * 1.75 = 112,
// giving "#707070". A colour that is light enough keeps its spelling.
QString lightenGlyphSvgForDark(const QString& svg)
{
    return replaceSvgColors(svg, [](QStringView colorText) {
        const QColor color(colorText.toString());
        if (color.lightness() >= kDarkLighteningThreshold) return colorText.toString();
        return color.lighter(kDarkLighteningFactor).name(QColor::HexRgb);
    });
}

} // namespace vek
