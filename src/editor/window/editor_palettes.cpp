// The palette panel: the glyph maps every view draws with, and the three
// palette lists built from them; each rebuild ends with the search combos
// refilled and the search applied again, so hidden rows stay hidden.
#include "editor/programview/glyph_listing.h"
#include "editor/window/editor.h"
#include "glyphregistry/library_glyphs.h"
#include "glyphs/palette_lists.h"

#include "ui_editor_window.h"

#include <QListWidget>

namespace vek {

void Editor::rebuildPalettes()
{
    registerLibraryGlyphs(librariesFolder_);
    glyphMaps_ = buildGlyphMaps(isEnglish(), form_->actionDark->isChecked());
    listing_->tokenIcons = listingTokenIcons(glyphMaps_);
    listing_->rebuildRows();
    listing_->update();
    fillGlyphPalettes(*form_->paletteList, *form_->libraryList, glyphMaps_);
    buildOperatorPalette(*form_->operatorsList, glyphMaps_, isEnglish());
    rebuildKeyboard();
    fillSemanticCombos();
    applyPaletteFilter(false);
}

// A double click on a Core or Libraries item inserts its glyph; a click on
// an Operators item puts its snippet into the current expression row.
void Editor::connectPaletteCommands()
{
    for (QListWidget* list : {form_->paletteList, form_->libraryList}) {
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { insertGlyph(item->data(Qt::UserRole).toString()); });
    }
    connect(form_->operatorsList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { insertExpressionSnippet(item->data(Qt::UserRole).toString()); });
}

}  // namespace vek
