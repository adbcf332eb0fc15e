/*
 * Turns the embedded help documents and the catalog's glyph objects into plain strings that the
 * help window can show and search. Documents take one path: loaded for a language, then, for the
 * manual, cut into chapters. Glyph objects take another: label and content are built first, the
 * search text is composed from both, and the HTML is made from the finished content. Nothing here
 * keeps state, so a language change means calling the functions again.
 */
#include "editor/window/help_topics.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

QString inLanguage(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

QString languageSuffix(bool english)
{
    return english ? QStringLiteral("_en") : QStringLiteral("_it");
}

}  // namespace

QString loadHelpDocument(const QString& baseName, bool english, const QString& root)
{
    const QString path = root + baseName + (english ? QStringLiteral("_en.md") : QStringLiteral("_it.md"));
    QFile file(path);
    // The error text is itself Markdown with a "# " heading, so splitManualChapters turns it into
    // one ordinary chapter that shows the path.
    if (!file.open(QIODevice::ReadOnly))
        return inLanguage(english, "# Risorsa mancante\n\n", "# Missing resource\n\n") + path;
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::vector<HelpChapter> splitManualChapters(const QString& manual)
{
    std::vector<HelpChapter> chapters;
    // Dropping the first "# " makes all parts alike, as the split eats the marker of the later
    // ones: "# 01  A\nx\n# 02  B" gives "01  A\nx" and "02  B". A "## " heading does not match the
    // separator and stays inside its chapter.
    const QStringList parts = manual.mid(2).split(QStringLiteral("\n# "), Qt::KeepEmptyParts);
    for (const QString& part : parts)
        chapters.push_back({part.section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral("# ") + part});
    return chapters;
}

QString glyphTopicLabel(const QJsonObject& glyph, bool english)
{
    const QJsonValue label = glyph.value(QStringLiteral("label") + languageSuffix(english));
    return label.isString() ? label.toString() : glyph.value(QStringLiteral("id")).toString();
}

QString glyphTopicContent(const QJsonObject& glyph, bool english)
{
    const QJsonObject help = glyph.value(QStringLiteral("smart_help")).toObject();
    // The state is a fixed data value, compared in Italian whatever language is shown.
    if (help.value(QStringLiteral("state")).toString() == QStringLiteral("solo catalogo"))
        return inLanguage(english, "Solo catalogo. Il glifo non è eseguibile.",
                          "Catalog only. This glyph cannot be executed.");
    const QString suffix = languageSuffix(english);
    const auto field = [&](const char* name) { return help.value(QLatin1String(name) + suffix).toString(); };
    return field("summary") + QStringLiteral("\n\n") + inLanguage(english, "Tipi e operandi", "Types and operands") +
           QStringLiteral("\n") + field("signature") + QStringLiteral("\n\n") + field("object") +
           QString::fromUtf8("  ·  ") + field("action");
}

QString glyphTopicSearchText(const QJsonObject& glyph, bool english)
{
    // Adding the label of the language not shown lets a search in either language find the glyph.
    const QString otherLabel = glyph.value(english ? QStringLiteral("label_it") : QStringLiteral("label_en")).toString();
    return glyphTopicLabel(glyph, english) + QLatin1Char('\n') + glyphTopicContent(glyph, english) +
           QLatin1Char('\n') + glyph.value(QStringLiteral("id")).toString() + QLatin1Char('\n') + otherLabel;
}

QString glyphTopicHtml(const QString& title, const QString& key, const QString& content)
{
    QString body = content.toHtmlEscaped();
    // Escaping came first so these tags survive. Double breaks must go before single ones:
    // "a\n\nb\nc" becomes "a</p><p>b<br>c".
    body.replace(QStringLiteral("\n\n"), QStringLiteral("</p><p>"));
    body.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    return QStringLiteral("<h1>") + title.toHtmlEscaped() + QStringLiteral("</h1><p><code>") + key.toHtmlEscaped() +
           QStringLiteral("</code></p><p>") + body + QStringLiteral("</p>");
}

QSize helpWindowSize(const QSize& available)
{
    // An available area of 1000 x 700 gives 900 x 630; 1920 x 1080 leaves the full 1010 x 720.
    const auto bounded = [](int wanted, int room) {
        return std::min(wanted, static_cast<int>(std::lround(room * 0.9)));
    };
    return {bounded(1010, available.width()), bounded(720, available.height())};
}

}  // namespace vek
