/*
 * Chooses the SVG text of a glyph, either the catalog's own or a reviewed variant, and looks up
 * its complexity score. A process-wide switch decides in glyphSvgText whether the variants are
 * consulted at all. The variants and the scores come from embedded JSON that is read on first use
 * and then kept for the whole run.
 */
#include "glyphregistry/glyph_pictures.h"

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_data_resource.h"

#include <QJsonValue>
#include <QSvgRenderer>

namespace vek {

namespace {

constexpr double kUnscoredComplexity = 50.0;

bool isValidSvg(const QString& svg)
{
    QSvgRenderer renderer(svg.toUtf8());
    return renderer.isValid();
}

// The schema is checked before the variants are used, so a file of another format reads as having
// no variants and the glyphs keep their catalog pictures.
QJsonObject variantsOf(const QJsonObject& file)
{
    if (file.value(QLatin1String("schema")).toString() != QLatin1String("vek.qov03.svg.v1")) return {};
    return file.value(QLatin1String("variants")).toObject();
}

const QJsonObject& complexityScores()
{
    // The resource has to be available before the static below is initialised: that happens once,
    // and an empty result would stay for the rest of the run.
    ensureGlyphDataResource();
    // Read like the catalog: an object, or empty when missing or unparsable.
    static const QJsonObject scores = loadCatalogFile(QStringLiteral(":/data/qov_complexity.json"));
    return scores;
}

} // namespace

QString reviewedStrokeColor(bool dark)
{
    return dark ? QStringLiteral("#e7edf7") : QStringLiteral("#255e89");
}

// Returned by reference, so the same call both reads and sets the switch. Pictures already made do
// not follow a change.
bool& reviewedGlyphsEnabled()
{
    static bool enabled = false;
    return enabled;
}

QJsonObject parseReviewedVariantsText(const QByteArray& text)
{
    return variantsOf(parseCatalogText(text));
}

const QJsonObject& loadReviewedVariants()
{
    ensureGlyphDataResource();
    static const QJsonObject variants = variantsOf(loadCatalogFile(QStringLiteral(":/data/qov03_svg.json")));
    return variants;
}

QString reviewedGlyphSvgText(const QJsonObject& entry, bool dark, const QJsonObject& variants)
{
    const QString catalogSvg = entry.value(QLatin1String("svg")).toString();
    const QJsonValue review = variants.value(entry.value(QLatin1String("id")).toString())
                                  .toObject()
                                  .value(QLatin1String("review"));
    // An unknown id, a variant without "review" and a non-string "review" all end here, because
    // each missing step reads as an empty object or an undefined value.
    if (!review.isString()) return catalogSvg;
    QString svg = review.toString();
    svg.replace(QLatin1String("currentColor"), reviewedStrokeColor(dark));
    // The check parses the text after the colour is set, so what is validated is exactly what is
    // returned.
    return isValidSvg(svg) ? svg : catalogSvg;
}

QString glyphSvgText(const QJsonObject& entry, bool dark)
{
    if (!reviewedGlyphsEnabled()) return entry.value(QLatin1String("svg")).toString();
    return reviewedGlyphSvgText(entry, dark, loadReviewedVariants());
}

// With {"original": 30, "review": 42} the result is 42 when reviewed and 30 otherwise. A key
// without a usable number gets 50.
double complexityScore(const QJsonObject& scores, const QString& key, bool reviewed)
{
    const QJsonObject score = scores.value(key).toObject();
    const QJsonValue review = score.value(QLatin1String("review"));
    if (reviewed && review.isDouble()) return review.toDouble();
    const QJsonValue original = score.value(QLatin1String("original"));
    return original.isDouble() ? original.toDouble() : kUnscoredComplexity;
}

double glyphComplexity(const QString& key, bool reviewed)
{
    return complexityScore(complexityScores(), key, reviewed);
}

} // namespace vek
