/*
 * Collects the label, icon and help card of the glyphs into hash tables keyed by glyph id.
 * buildGlyphMaps feeds the embedded catalog and then the native entries through the same addEntry
 * step, and listingTokenIcons reads the finished icon table to answer by token text instead. The
 * maps are a snapshot: native entries registered later appear only after another build.
 */
#include "glyphregistry/glyph_maps.h"

#include "glyphregistry/glyph_cards.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_colorize.h"
#include "glyphregistry/glyph_key_rules.h"
#include "glyphregistry/svg_icon_engine.h"

#include <QJsonArray>
#include <QStringList>

namespace vek {

// The list is built on the first call and shared by reference afterwards. listingTokens appends it
// too, so a name added here also gets a listing icon.
const QStringList& expressionFunctionNames()
{
    static const QStringList names = {
        QStringLiteral("csv_parse"),   QStringLiteral("text_parse_int"),   QStringLiteral("text_split"),
        QStringLiteral("text_trim_ascii"), QStringLiteral("text_lower_ascii"), QStringLiteral("text_csv"),
        QStringLiteral("text_html"),   QStringLiteral("math_log"),          QStringLiteral("math_exp"),
        QStringLiteral("bit_and"),     QStringLiteral("bit_or"),            QStringLiteral("bit_xor"),
        QStringLiteral("bit_not"),     QStringLiteral("bit_shl"),           QStringLiteral("bit_shr"),
        QStringLiteral("byte_ascii"),  QStringLiteral("matrixfill"),        QStringLiteral("matrix64"),
        QStringLiteral("array64"),     QStringLiteral("rows"),              QStringLiteral("cols"),
    };
    return names;
}

namespace {

// The listing's tokens in table order; each maps to its glyph by tokenGlyphKey.
QStringList listingTokens()
{
    QStringList tokens = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("XOR"), QStringLiteral("NOT")};
    // Marker n is U+E000 + n followed by two spaces, as in the line texts.
    for (int n = 0; n <= 8; ++n) tokens << QChar(char16_t(0xE000 + n)) + QStringLiteral("  ");
    // The loop above has added nine markers, U+E000 to U+E008. The two spaces are part of each
    // token, so a lookup with the bare marker character finds nothing.
    tokens << QStringLiteral("format") << expressionFunctionNames();
    return tokens;
}

// QIcon takes ownership of the engine, so it is not deleted here. Empty text gives a null icon,
// which addEntry tests for.
QIcon iconOfSvg(const QString& svg)
{
    if (svg.isEmpty()) return QIcon();
    return QIcon(new VekSvgIconEngine(svg.toUtf8()));
}

void addEntry(GlyphMaps& maps, const QJsonObject& entry, bool english, bool dark)
{
    const QString key = entry.value(QStringLiteral("id")).toString();
    if (key.isEmpty()) return;
    const QString label = entry.value(english ? QStringLiteral("label_en") : QStringLiteral("label_it")).toString();
    // Without a label the views fall back on the key itself.
    if (!label.isEmpty()) maps.labels.insert(key, label);
    const QIcon icon = iconOfSvg(glyphIconSvgText(entry, dark));
    if (!icon.isNull()) maps.icons.insert(key, icon);
    // The card is stored even when the label or the icon is missing, so a glyph with an id has a
    // tip in any case.
    maps.tips.insert(key, glyphHelpCard(key, icon, english));
}

}  // namespace

GlyphMaps buildGlyphMaps(bool english, bool dark)
{
    GlyphMaps maps;
    const QJsonArray glyphs = catalogObject().value(QStringLiteral("glyphs")).toArray();
    for (const QJsonValue& glyph : glyphs) addEntry(maps, glyph.toObject(), english, dark);
    // Native entries come second, and since insert replaces, one with the id of a catalog glyph
    // would take over its card, and its label and icon where it has them.
    for (const QJsonObject& entry : nativeGlyphEntries()) addEntry(maps, entry, english, dark);
    return maps;
}

QHash<QString, QIcon> listingTokenIcons(const GlyphMaps& maps)
{
    QHash<QString, QIcon> icons;
    for (const QString& token : listingTokens()) icons.insert(token, maps.icons.value(tokenGlyphKey(token)));
    return icons;
}

}  // namespace vek
