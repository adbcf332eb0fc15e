// The Help menu's manual and licence commands.
#include "editor/window/editor.h"
#include "editor/window/help_window.h"
#include "glyphregistry/glyph_catalog.h"

#include "ui_editor_window.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QTreeWidget>

namespace vek {

// Shows one help window for both the manual and the licence, told apart by a flag. The window is
// created on first use and kept in help_, so later calls reuse it with its current topic. Its
// language is set before the topic is read.
void Editor::connectHelpCommands()
{
    connect(form_->actionManual, &QAction::triggered, this, [this] { showHelp(false); });
    connect(form_->actionLicense, &QAction::triggered, this, [this] { showHelp(true); });
}

void Editor::showHelp(bool license)
{
    if (!help_) help_ = new VekHelp(this, catalogObject().value(QStringLiteral("glyphs")).toArray(), glyphMaps_.icons);
    showHelpLanguage();
    const QTreeWidgetItem* current = help_->topicTree->currentItem();
    // Asking for the manual while a manual topic is current keeps that topic and the search text.
    // Coming from the licence, or asking for it, clears the search and selects a topic.
    const bool keepPlace = !license && current && current != help_->licenseItem;
    if (!keepPlace) {
        help_->searchEdit->clear();
        QTreeWidgetItem* topic = license ? help_->licenseItem : help_->manualRoot->child(0);
        if (topic) help_->selectTopic(topic);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
    help_->topicTree->setFocus();
}

// The help window, once it exists, follows the editor's language.
void Editor::showHelpLanguage()
{
    if (help_) help_->languageCombo->setCurrentIndex(isEnglish() ? 1 : 0);
}

}  // namespace vek
