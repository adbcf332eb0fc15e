// The Libraries menu: the Library Manager and the libraries folder.
#include "editor/window/editor.h"
#include "editor/window/library_manager.h"
#include "glyphregistry/glyph_catalog.h"

#include "ui_editor_window.h"

#include <QAction>

namespace vek {

void Editor::connectLibraryCommands()
{
    connect(form_->actionLibraryManager, &QAction::triggered, this, [this] { openLibraryManager(); });
    connect(form_->actionOpenLibraries, &QAction::triggered, this, [this] {
        openLibrariesFolder(this, isEnglish(), *dialogs_, librariesFolder_);
    });
}

void Editor::openLibraryManager()
{
    if (runSession_.snapshot().running) return;
    showLibraryManager(this, isEnglish(), *dialogs_, {librariesFolder_, reservedGlyphIds()});
    applyGlyphColors();
}

}  // namespace vek
