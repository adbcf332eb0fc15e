/*
 * Builds the HTML help card of one glyph from its catalog entry. glyphHelpCard looks the entry up,
 * lets headTable lay out picture, label and summary, then appends the optional paragraphs and the
 * footer. Sections whose text is missing are dropped, while a missing label or summary gets a
 * substitute. The picture is embedded in the HTML itself, so the card refers to no outside image.
 */
#include "glyphregistry/glyph_cards.h"

#include "glyphregistry/glyph_background.h"
#include "glyphregistry/glyph_catalog.h"

#include <QBuffer>
#include <QIcon>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>

namespace vek {

namespace {

constexpr int kPictureSize = 64;
// Leaves a 4 pixel margin on each side: 4 + 56 + 4 = 64.
const QRect kPictureIconRect(4, 4, 56, 56);

// The card's own texts, English first, Italian second.
struct CardText {
    const char* englishText;
    const char* italianText;
    // Decoded as UTF-8 because kAtlasPointer contains an arrow that Latin-1 cannot hold.
    QString in(bool english) const { return QString::fromUtf8(english ? englishText : italianText); }
};

const CardText kNoSummary{"Semantic details not available.", "Dettagli semantici non disponibili."};
const CardText kCatalogOnly{"Catalog only", "Solo catalogo"};
const CardText kTypesAndOperands{"Types / operands: ", "Tipi / operandi: "};
const CardText kSemanticReading{"Semantic reading: ", "Lettura semantica: "};
const CardText kAtlasPointer{"Help \u2192 Glyph Atlas", "Aiuto \u2192 Atlante dei geroglifici"};

// The text of a bilingual member ("label" gives "label_en" or "label_it").
QString textIn(const QJsonObject& object, const char* name, bool english)
{
    return object.value(QLatin1String(name) + (english ? QLatin1String("_en") : QLatin1String("_it"))).toString();
}

QString textOf(const QJsonObject& object, const char* name)
{
    return object.value(QLatin1String(name)).toString();
}

// The icon drawn over the glyph background, as a table cell with a PNG data
// URL; empty for a null icon or when the PNG cannot be written.
QString pictureCell(const QIcon& icon)
{
    // Returns before a QPixmap is created, since pixmaps need a running GUI application.
    if (icon.isNull()) return {};
    QPixmap pixmap(kPictureSize, kPictureSize);
    // A new pixmap has undefined contents, so it must be filled before the icon, which may have
    // transparent parts, is painted on it.
    pixmap.fill(glyphBackgroundColor());
    {
        // The inner block ends the painter before the pixmap is saved, so that painting is
        // finished by then.
        QPainter painter(&pixmap);
        icon.paint(&painter, kPictureIconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG")) return {};
    return QLatin1String("<td><img width='64' height='64' src='data:image/png;base64,")
        + QString::fromLatin1(png.toBase64()) + QLatin1String("'/></td>");
}

// Only the text is escaped. The heading goes in as raw HTML, so pass the card's own constants
// there and catalog text as the second argument.
QString boldParagraph(const QString& heading, const QString& text = QString())
{
    return QLatin1String("<p><b>") + heading + QLatin1String("</b>") + text.toHtmlEscaped() + QLatin1String("</p>");
}

// Object and action, then the qualifier when there is one, joined by middle
// dots; empty unless both object and action are given.
QString semanticReading(const QJsonObject& smartHelp, bool english)
{
    const QString object = textIn(smartHelp, "object", english);
    const QString action = textIn(smartHelp, "action", english);
    if (object.isEmpty() || action.isEmpty()) return {};
    const QString separator = QStringLiteral(" \u00b7 ");
    QString reading = object + separator + action;
    // The qualifier is a single member without a language suffix, so it reads the same in both
    // languages.
    const QString qualifier = textOf(smartHelp, "qualifier");
    if (!qualifier.isEmpty()) reading += separator + qualifier;
    return reading;
}

QString headTable(const QString& key, const QJsonObject& entry, const QJsonObject& smartHelp, const QIcon& icon,
    bool english)
{
    QString label = textIn(entry, "label", english);
    // The key stands in for a missing label and is escaped below just like a label.
    if (label.isEmpty()) label = key;
    QString summary = textIn(smartHelp, "summary", english);
    if (summary.isEmpty()) summary = kNoSummary.in(english);
    return QLatin1String("<table cellspacing='5'><tr>") + pictureCell(icon) + QLatin1String("<td width='260'><b>")
        + label.toHtmlEscaped() + QLatin1String("</b><br/>") + summary.toHtmlEscaped()
        + QLatin1String("</td></tr></table>");
}

} // namespace

QString glyphHelpCard(const QString& key, const QIcon& icon, bool english)
{
    const QJsonObject entry = catalogEntry(key);
    if (entry.isEmpty()) return key.toHtmlEscaped();
    // An entry without this member gives an empty object: the card then shows the no-details
    // summary and skips the signature and the reading.
    const QJsonObject smartHelp = entry.value(QLatin1String("smart_help")).toObject();
    QString card = headTable(key, entry, smartHelp, icon, english);
    // The state is compared with one fixed Italian word pair whatever the display language; just
    // the paragraph shown is translated.
    if (textOf(smartHelp, "state") == QLatin1String("solo catalogo")) card += boldParagraph(kCatalogOnly.in(english));
    const QString signature = textIn(smartHelp, "signature", english);
    if (!signature.isEmpty()) card += boldParagraph(kTypesAndOperands.in(english), signature);
    const QString reading = semanticReading(smartHelp, english);
    if (!reading.isEmpty()) card += boldParagraph(kSemanticReading.in(english), reading);
    card += QLatin1String("<p><small>") + key.toHtmlEscaped() + QLatin1String(" | ") + kAtlasPointer.in(english)
        + QLatin1String("</small></p>");
    return card;
}

} // namespace vek
