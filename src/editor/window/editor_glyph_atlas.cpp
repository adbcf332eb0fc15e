// The Help menu's glyph atlas: the embedded page saved as a copy and opened
// in the browser.
#include "editor/documents/document_file.h"
#include "editor/window/editor.h"
#include "glyphregistry/glyph_data_resource.h"

#include "ui_editor_window.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace vek {

// Copies an HTML page out of the embedded resources to a place the user picks, then hands the copy
// to the desktop's browser. Each failing step shows its own warning and ends the command, while a
// cancelled file dialog ends it silently.
void Editor::connectGlyphAtlasCommand()
{
    connect(form_->actionGlyphAtlas, &QAction::triggered, this, [this] { openGlyphAtlas(); });
}

void Editor::openGlyphAtlas()
{
    const bool english = isEnglish();
    const QString title = QStringLiteral("VEK");
    // Must run before the ":/docs" path is opened. The page is opened before the user is asked for
    // a name, so a missing page is reported without a pointless dialog.
    ensureGlyphDataResource();
    QFile atlas(QStringLiteral(":/docs/qov04/atlas.html"));
    if (!atlas.open(QIODevice::ReadOnly)) {
        dialogs_->warn(this, title, documentText(english, "Atlante non disponibile", "Atlas unavailable"));
        return;
    }
    const QString path = dialogs_->saveFileName(
        this, documentText(english, "Apri atlante HTML (salva una copia)", "Open HTML atlas (save a copy)"),
        QStringLiteral("VEK_Glyph_Atlas.html"), QStringLiteral("HTML (*.html)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeFileAtomically(path, atlas.readAll(), error)) {
        dialogs_->warn(this, title, documentText(english, "Errore scrittura atlante", "Atlas write error"));
        return;
    }
    // A failure here leaves the saved copy on disk.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        dialogs_->warn(this, title, documentText(english, "Impossibile aprire il browser", "Cannot open browser"));
}

}  // namespace vek
