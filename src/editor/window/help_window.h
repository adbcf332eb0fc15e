#pragma once

#include "editor/window/help_topics.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QJsonArray>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vek {

// The data roles of a help topic item, in column 0.
enum HelpTopicRole {
    kHelpKeyRole = 256,      // chapter index as text, "license" or the glyph id
    kHelpContentRole = 257,  // Markdown (chapters, licence) or plain text (glyphs)
    kHelpSearchRole = 258,   // the text the search looks in
    kHelpGlyphRole = 259,    // true for glyph topics
};

// A bold top-level item of `tree` that can be neither selected nor edited.
QTreeWidgetItem* addHelpChapterItem(QTreeWidget& tree, const QString& title);

// The built-in manual: the manual's chapters, the licence and one topic per
// catalog glyph in a tree, the current topic in a text view, a search over
// all topics, its own Italian/English choice and text size. Non-modal.
class VekHelp : public QDialog {
public:
    // `glyphs` is the catalog's "glyphs" array; `glyphIcons` is read at every
    // rebuild and must outlive the window. The documents come from `documentRoot`.
    VekHelp(QWidget* parent, const QJsonArray& glyphs, const QHash<QString, QIcon>& glyphIcons,
            const QString& documentRoot = kHelpDocumentRoot);
    // The children outlive this body: their signals must not reach it.
    ~VekHelp() override;
    VekHelp(const VekHelp&) = delete;
    VekHelp& operator=(const VekHelp&) = delete;

    // Applies the combo's language to every text and rebuilds the topic
    // tree, keeping the current topic (a chapter by its index).
    void rebuild();
    // Shows the current topic; a chapter root passes on to its first visible topic.
    void showCurrentItem();
    // Hides the topics whose search text lacks the trimmed search text.
    void filterTopics();
    // Text size by `step` points, kept within 8 to 24, scroll position kept.
    void changeTextSize(int step);
    // A topic item under `parent`, or at the top level when it is null.
    QTreeWidgetItem* addTopicItem(QTreeWidgetItem* parent, const QString& key, const QString& title,
                                  const QString& content, bool glyph);
    // Makes `item` current, its parent expanded and the item scrolled to.
    void selectTopic(QTreeWidgetItem* item);

    bool english() const { return english_; }
    int textPointSize() const { return textPointSize_; }

    // The widgets, and the tree's roots as of the last rebuild.
    QLineEdit* searchEdit = nullptr;
    QTreeWidget* topicTree = nullptr;
    QTextBrowser* textView = nullptr;
    QComboBox* languageCombo = nullptr;
    QLabel* countLabel = nullptr;
    QToolButton* smallerButton = nullptr;
    QToolButton* largerButton = nullptr;
    QTreeWidgetItem* manualRoot = nullptr;
    QTreeWidgetItem* glyphRoot = nullptr;
    QTreeWidgetItem* licenseItem = nullptr;

private:
    void createWidgets();
    void connectWidgets();
    void applyLanguageTexts();
    void addManualTopics();
    void addGlyphTopics();
    void restoreTopic(const QString& key);
    void showGlyphTopic(const QTreeWidgetItem& item);

    const QJsonArray glyphs_;
    const QHash<QString, QIcon>& glyphIcons_;
    const QString documentRoot_;
    bool english_ = false;
    int textPointSize_ = 11;
};

}  // namespace vek
