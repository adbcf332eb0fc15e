/*
 * Produces the SVG text shown for a glyph entry under the current colour settings. Native entries
 * leave early with their own text; the others go through picture choice, an optional stroke
 * recolouring and then contrast adaptation. glyphIconSvgText builds on that result and adds
 * lightening just where no adaptation was done.
 */
#include "glyphregistry/glyph_colorize.h"

#include "glyphregistry/glyph_background.h"
#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_pictures.h"
#include "glyphregistry/glyph_svg_colors.h"

#include <QColor>

namespace vek {

namespace {

bool isNativeEntry(const QJsonObject& entry)
{
    return entry.value(QLatin1String("family")).toString() == QLatin1String("external");
}

QString catalogSvgOf(const QJsonObject& entry)
{
    return entry.value(QLatin1String("svg")).toString();
}

RgbColor rgbOfColor(const QColor& color)
{
    return {color.red() / 255.0, color.green() / 255.0, color.blue() / 255.0};
}

// A reviewed picture is drawn in the theme stroke colour; give it the first
// colour of its glyph's catalog picture instead, when that has one.
QString withCatalogStrokeColor(QString reviewedSvg, const QString& catalogSvg, bool dark)
{
    const QString catalogColor = firstSvgColorText(catalogSvg);
    // A plain text replacement that changes each occurrence of the theme stroke colour. Without a
    // catalog colour the picture keeps its theme stroke.
    if (!catalogColor.isEmpty()) reviewedSvg.replace(reviewedStrokeColor(dark), catalogColor);
    return reviewedSvg;
}

} // namespace

QString colorizeGlyphSvg(const QJsonObject& entry, bool dark)
{
    if (isNativeEntry(entry)) return catalogSvgOf(entry);
    QString svg = glyphSvgText(entry, dark);
    const GlyphColorSettings& settings = glyphColorSettings();
    if (settings.mode == GlyphColorOriginal) return svg;
    const QString catalogSvg = catalogSvgOf(entry);
    // Must be decided before the recolouring below, which alters svg and would disturb the
    // comparison. The result also selects which complexity is looked up.
    const bool reviewed = reviewedGlyphsEnabled() && svg != catalogSvg;
    if (reviewed) svg = withCatalogStrokeColor(svg, catalogSvg, dark);
    const double complexity = glyphComplexity(entry.value(QLatin1String("id")).toString(), reviewed);
    return adaptGlyphSvgColors(svg, rgbOfColor(glyphBackgroundColor()), complexity, settings);
}

QString glyphIconSvgText(const QJsonObject& entry, bool dark)
{
    if (isNativeEntry(entry)) return catalogSvgOf(entry);
    const QString svg = colorizeGlyphSvg(entry, dark);
    // The adaptive modes already fit the colours to the background, so lightening them again would
    // undo the contrast they were given.
    const bool lighten = dark && glyphColorSettings().mode == GlyphColorOriginal;
    return lighten ? lightenGlyphSvgForDark(svg) : svg;
}

} // namespace vek
