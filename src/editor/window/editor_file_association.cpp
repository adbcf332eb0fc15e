// The Tools menu's commands that register and remove the desktop association
// of ".vek" documents with this executable.
#include "editor/window/editor.h"
#include "platform/desktop_association.h"

#include "ui_editor_window.h"

#include <QCoreApplication>

namespace vek {

// Ties two menu actions to one routine that either adds or removes the desktop association, chosen
// by a flag. updateDesktopAssociation does the work on the running executable's path and the
// user's association folders, and its result decides between a warning and a confirmation.
void Editor::connectFileAssociationCommands()
{
    connect(form_->actionRegisterVek, &QAction::triggered, this, [this] { registerFileAssociation(true); });
    connect(form_->actionUnregisterVek, &QAction::triggered, this, [this] { registerFileAssociation(false); });
}

void Editor::registerFileAssociation(bool registering)
{
    const QString title = QStringLiteral("VEK");
    const bool english = isEnglish();
    QString error;
    // A false result ends the command after the warning, so the confirmation below appears only on
    // success. Its wording follows the flag: true reports a completed registration, false a
    // removed one.
    if (!updateDesktopAssociation(registering, QCoreApplication::applicationFilePath(), userAssociationFolders(),
                                  error)) {
        dialogs_->warn(this, title, documentText(english, "Errore nell'associazione dei file", "File association error"));
        return;
    }
    dialogs_->inform(this, title,
                     registering ? documentText(english,
                                                "Registrazione completata. Se necessario seleziona VEK in Apri con / "
                                                "App predefinite.",
                                                "Registered. If necessary select VEK in Open with / Default apps.")
                                 : documentText(english, "Registrazione VEK rimossa.", "VEK registration removed."));
}

}  // namespace vek
