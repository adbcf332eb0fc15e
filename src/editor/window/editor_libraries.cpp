// The Libraries menu: the Library Manager and the libraries folder.
#include "editor/window/editor.h"
#include "editor/window/library_manager.h"
#include "editor/window/manifest_lab.h"
#include "editor/window/new_library_dialog.h"
#include "glyphregistry/glyph_catalog.h"

#include "ui_editor_window.h"

#include <QAction>
#include <QCoreApplication>

namespace vek {

// Connects the library menu to its dialogs, passing each the editor as parent, the current
// language and the shared dialog service. The manager, the laboratory and the new-library dialog
// do nothing while a program runs; opening the folder has no such condition.
void Editor::connectLibraryCommands()
{
    connect(form_->actionLibraryManager, &QAction::triggered, this, [this] { openLibraryManager(); });
    connect(form_->actionOpenLibraries, &QAction::triggered, this, [this] {
        openLibrariesFolder(this, isEnglish(), *dialogs_, librariesFolder_);
    });
    connect(form_->actionManifestLab, &QAction::triggered, this, [this] { openManifestLaboratory(); });
    connect(form_->actionNewLibrary, &QAction::triggered, this, [this] {
        if (runSession_.snapshot().running) return;
        showNewLibraryDialog(this, isEnglish(), *dialogs_, QCoreApplication::applicationDirPath());
    });
}

void Editor::openLibraryManager()
{
    if (runSession_.snapshot().running) return;
    showLibraryManager(this, isEnglish(), *dialogs_, {librariesFolder_, reservedGlyphIds()});
    // applyGlyphColors follows whenever the manager returns, whatever was done in it, because it
    // rebuilds the palettes and sets the tree's icons and tooltips again from glyphMaps_.
    applyGlyphColors();
}

void Editor::openManifestLaboratory()
{
    if (runSession_.snapshot().running) return;
    showManifestLaboratory(this, isEnglish(), *dialogs_);
}

}  // namespace vek
