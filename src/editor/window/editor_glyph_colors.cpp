// The glyph colour settings: the dialog with its live preview and applying
// the colours to the glyph views.
#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "editor/programview/program_tree.h"
#include "editor/window/editor.h"
#include "editor/window/glyph_color_dialog.h"
#include "glyphregistry/glyph_background.h"
#include "glyphregistry/glyph_color_settings.h"

#include "ui_editor_window.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace vek {
namespace {

constexpr int kDarkBackgroundLightness = 128;

// Only the roles set here are the view's own; the others keep following the
// application palette. In mode Original or with the IDE theme background the
// view has no roles of its own.
QPalette glyphViewPalette(const GlyphColorSettings& settings)
{
    QPalette palette;
    if (settings.mode == GlyphColorOriginal || settings.background.isEmpty())
        return palette;
    const QColor background = glyphBackgroundColorFor(settings, QApplication::palette());
    const QColor text = background.lightness() < kDarkBackgroundLightness ? Qt::white : Qt::black;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::AlternateBase, background);
        palette.setColor(group, QPalette::Text, text);
    }
    return palette;
}

// Under a style sheet a polished widget keeps the palette it had when it was
// polished and falls back to it whenever it is polished again (moving the
// document view into another tab does): the new palette goes in between.
void setViewPalette(QWidget& view, const QPalette& palette)
{
    QStyle* style = view.style();
    style->unpolish(&view);
    view.setPalette(palette);
    style->polish(&view);
}

}  // namespace

void applyGlyphColorPreview(GlyphColorDialog& dialog, Editor& editor)
{
    glyphColorSettings() = dialog.chosenSettings();
    dialog.enableChromaForMode();
    editor.applyGlyphColors();
}

void Editor::connectGlyphColorCommands()
{
    connect(form_->actionGlyphColors, &QAction::triggered, this, [this] { showGlyphColorSettings(); });
}

void Editor::showGlyphColorSettings()
{
    const bool english = isEnglish();
    if (runSession_.snapshot().running) {
        dialogs_->inform(this, QStringLiteral("VEK"),
                         documentText(english, "Arrestare il programma prima di modificare i colori.",
                                      "Stop the program before changing colors."));
        return;
    }
    const GlyphColorSettings opened = glyphColorSettings();
    GlyphColorDialog dialog(
        opened, english, *dialogs_, [this](GlyphColorDialog& shown) { applyGlyphColorPreview(shown, *this); }, this);
    const int result = dialogs_->runDialog(dialog);
    dialog.previewTimer().stop();
    if (result == QDialog::Accepted) {
        applyGlyphColorPreview(dialog, *this);
        saveGlyphColorSettings(settings_, glyphColorSettings());
        return;
    }
    glyphColorSettings() = opened;
    applyGlyphColors();
}

// The palettes' rebuild also rebuilds the on-screen keyboard.
void Editor::applyGlyphColors()
{
    const QPalette palette = glyphViewPalette(glyphColorSettings());
    const QList<QWidget*> views = {listing_, form_->programTree, form_->paletteList, form_->libraryList,
                                   form_->operatorsList};
    for (QWidget* view : views)
        setViewPalette(*view, palette);
    rebuildPalettes();
    QTreeWidget* tree = form_->programTree;
    {
        const QSignalBlocker blocker(tree);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem* item = *it;
            const QString key = itemRoleText(item, GlyphKeyRole);
            if (key.isEmpty())
                continue;
            item->setIcon(0, glyphMaps_.icons.value(key));
            item->setToolTip(0, listingTooltip(item, item->text(0), glyphMaps_));
        }
    }
    listing_->update();
}

}  // namespace vek
