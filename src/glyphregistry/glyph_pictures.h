#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vek {

// The user-settings key of the reviewed glyph set switch.
inline constexpr const char* kReviewedGlyphsKey = "ide/qovReviewed";

// The process-wide reviewed glyph set switch (off by default). GUI thread only.
bool& reviewedGlyphsEnabled();

// The "variants" object of a reviewed-variants text whose "schema" is exactly
// "vek.qov03.svg.v1"; empty for any other text.
QJsonObject parseReviewedVariantsText(const QByteArray& text);

// The variants of ":/data/qov03_svg.json", loaded on the first call; empty
// when the resource is missing or is not a variants file.
const QJsonObject& loadReviewedVariants();

// The colour a reviewed picture's "currentColor" becomes in the theme.
QString reviewedStrokeColor(bool dark);

// The reviewed picture of an entry from the given variants, its "currentColor"
// set to the theme stroke colour; the entry's catalog picture when the glyph
// has no reviewed picture or that picture does not parse as SVG.
QString reviewedGlyphSvgText(const QJsonObject& entry, bool dark, const QJsonObject& variants);

// The picture of a catalog entry before colour adaptation: the reviewed one
// when the switch is on and the glyph has a valid one, else its "svg" text.
QString glyphSvgText(const QJsonObject& entry, bool dark);

// The score of a glyph in a complexity object (key to {"original", "review"}):
// "review" for a reviewed picture when present, else "original", else 50.
double complexityScore(const QJsonObject& scores, const QString& key, bool reviewed);

// The same over ":/data/qov_complexity.json", loaded once; every score is 50
// when the resource is missing or does not parse.
double glyphComplexity(const QString& key, bool reviewed);

} // namespace vek
