#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <vector>

namespace vek {

// The help window's content without widgets: the embedded documents, the
// manual's chapters and the text of each glyph topic.

// Where the embedded help documents live.
inline const QString kHelpDocumentRoot = QStringLiteral(":/docs/");

// The document `root` + `baseName` + "_en.md" (English) or "_it.md"
// (Italian), decoded as UTF-8 and trimmed. When it cannot be opened:
// "# Missing resource\n\n" / "# Risorsa mancante\n\n" and the document's path.
QString loadHelpDocument(const QString& baseName, bool english, const QString& root = kHelpDocumentRoot);

struct HelpChapter {
    QString title;
    QString content;  // Markdown, starting with the chapter's "# " heading
};

// The chapters of a manual whose text starts with "# " and whose chapters
// each start on a line "# NN  Title"; empty parts are kept.
std::vector<HelpChapter> splitManualChapters(const QString& manual);

// A catalog glyph's topic: its label ("label_en"/"label_it", else the id),
// its plain-text content from "smart_help", and the text the search looks in.
QString glyphTopicLabel(const QJsonObject& glyph, bool english);
QString glyphTopicContent(const QJsonObject& glyph, bool english);
QString glyphTopicSearchText(const QJsonObject& glyph, bool english);

// The HTML of a glyph topic: the escaped title, key and content, the
// content's blank lines as paragraphs and its other line breaks as <br>.
QString glyphTopicHtml(const QString& title, const QString& key, const QString& content);

// 1010 x 720, bounded by 90 % of the screen's available area.
QSize helpWindowSize(const QSize& available);

}  // namespace vek
