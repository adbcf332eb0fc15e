/*
 * Turns one catalog entry into the lens's HTML text and one icon into the lens's picture.
 * glyphLensHtml picks a language suffix once and hands it to the helpers, so the catalog members
 * and the fixed sentences follow the same flag. Catalog text is escaped at the point where it
 * enters the HTML, while the fixed sentences are inserted mostly as they are. Nothing is kept
 * between calls, so the text and the picture can be asked for in either order.
 */
#include "glyphregistry/glyph_lens_text.h"

#include "glyphregistry/glyph_key_rules.h"

#include <QJsonArray>
#include <QPainter>

namespace vek {

namespace {

constexpr int kPictureSize = 144;
// The three sizes belong together: 8 + 128 + 8 = 144, so changing one of them alone moves the icon
// off centre.
constexpr int kPictureInset = 8;
constexpr int kIconSize = 128;

// The Italian text comes first in the argument list although the flag asks for English. Some
// results go into the HTML unescaped, so the literals passed here must not contain markup
// characters.
QString inLanguage(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

// A parameter's row value: its type, then " · unit" and " · description"
// for those that are not empty.
QString parameterValue(const QJsonObject& parameter, const QString& suffix)
{
    const QString separator = QStringLiteral(" \u00B7 ");
    QString value = parameter.value(QLatin1String("type")).toString();
    const QString unit = parameter.value(QLatin1String("unit")).toString();
    const QString description = parameter.value(QLatin1String("description") + suffix).toString();
    if (!unit.isEmpty()) value += separator + unit;
    if (!description.isEmpty()) value += separator + description;
    return value;
}

// A missing "parameters" member arrives here as an empty array too, so it gives the same note as a
// catalog entry with an empty list.
void appendParameters(QString& html, const QJsonArray& parameters, const QString& suffix, bool english)
{
    if (parameters.isEmpty()) {
        html += QLatin1String("<p><small>") +
                inLanguage(english, "Dettagli dei parametri non disponibili nel catalogo.",
                           "Parameter details unavailable in the catalog.") +
                QLatin1String("</small></p>");
        return;
    }
    for (const QJsonValue& value : parameters) {
        const QJsonObject parameter = value.toObject();
        // A parameter with no type, unit or description has an empty value, so appendHelpRow drops
        // its row even when it has a name.
        appendHelpRow(html, parameter.value(QLatin1String("name") + suffix).toString(),
                      parameterValue(parameter, suffix));
    }
}

}  // namespace

void appendHelpRow(QString& html, const QString& label, const QString& value)
{
    // Leaving the label out as well lets glyphLensHtml pass optional members on without testing
    // them first.
    if (value.isEmpty()) return;
    html += QLatin1String("<p><b>") + label.toHtmlEscaped() + QLatin1String(":</b> ") + value.toHtmlEscaped() +
            QLatin1String("</p>");
}

QString glyphLensHtml(const QJsonObject& entry, const QString& key, const QString& context, bool english)
{
    // The suffix completes the member names: "label" becomes "label_en" or "label_it", and
    // likewise for the summary, signature, object and action.
    const QString suffix = QLatin1String(english ? "_en" : "_it");
    const QJsonObject help = entry.value(QLatin1String("smart_help")).toObject();
    const auto helpText = [&help](const QString& name) { return help.value(name).toString(); };
    QString html = QLatin1String("<h3>") + entry.value(QLatin1String("label") + suffix).toString().toHtmlEscaped() +
                   QLatin1String("</h3>");
    html += QLatin1String("<p>") + helpText(QLatin1String("summary") + suffix).toHtmlEscaped() +
            QLatin1String("</p>");
    // "state" has no language suffix, so it is compared with the Italian wording in both
    // languages; only the note shown is translated.
    if (helpText(QStringLiteral("state")) == QLatin1String("solo catalogo"))
        html += QLatin1String("<p><b>") + inLanguage(english, "Solo catalogo", "Catalog only") +
                QLatin1String("</b></p>");
    appendHelpRow(html, inLanguage(english, "Tipi / operandi", "Types / operands"),
                  helpText(QLatin1String("signature") + suffix));
    appendHelpRow(html, inLanguage(english, "Oggetto", "Object"), helpText(QLatin1String("object") + suffix));
    appendHelpRow(html, inLanguage(english, "Azione", "Action"), helpText(QLatin1String("action") + suffix));
    appendHelpRow(html, inLanguage(english, "Qualificatore", "Qualifier"), helpText(QStringLiteral("qualifier")));
    appendParameters(html, entry.value(QLatin1String("parameters")).toArray(), suffix, english);
    appendHelpRow(html, inLanguage(english, "Contesto", "Context"), context);
    appendHelpRow(html, QStringLiteral("ID"), key);
    html += QLatin1String("<p><small>") +
            inLanguage(english,
                       "Lettura concettuale, non segmentazione geometrica. Rilascia il tasto destro o F8 per chiudere.",
                       "Conceptual reading, not geometric segmentation. Release right mouse button or F8 to close.") +
            QLatin1String("</small></p>");
    return html;
}

QPixmap glyphLensPicture(const QIcon& icon, const QColor& background)
{
    QPixmap picture(kPictureSize, kPictureSize);
    // A pixmap created by size has undefined content, so it must be filled before the icon is
    // painted; the border and the icon's transparent parts then show the background.
    picture.fill(background);
    QPainter painter(&picture);
    icon.paint(&painter, QRect(kPictureInset, kPictureInset, kIconSize, kIconSize), Qt::AlignCenter, QIcon::Normal,
               QIcon::Off);
    return picture;
}

// The whole token is compared, so "<" gives "logic.lt" while "<=" matches none of the four and
// goes on to tokenGlyphKey.
QString operatorTokenGlyphKey(const QString& token)
{
    if (token == QLatin1String("=")) return QStringLiteral("logic.eq");
    if (token == QLatin1String("!=")) return QStringLiteral("logic.ne");
    if (token == QLatin1String("<")) return QStringLiteral("logic.lt");
    if (token == QLatin1String(">")) return QStringLiteral("logic.gt");
    return tokenGlyphKey(token);
}

}  // namespace vek
