// The per-user desktop association of ".vek" program documents with the
// editor: a shared-mime-info package naming the type, a desktop entry with
// the run, edit and check commands, and the default application for the type.
#pragma once

#include <QByteArray>
#include <QString>

namespace vek {

inline constexpr char kVekMimeType[] = "application/x-vek-program";
inline constexpr char kVekDesktopId[] = "vek-program.desktop";

// The user's folders the association lives in.
struct DesktopAssociationFolders {
    QString dataHome;    // $XDG_DATA_HOME, or ~/.local/share
    QString configHome;  // $XDG_CONFIG_HOME, or ~/.config
};

// The folders from the environment, with the XDG fallbacks under $HOME.
DesktopAssociationFolders userAssociationFolders();

// `argument` as one quoted argument of a desktop entry's Exec key, already
// escaped for the entry's string syntax.
QString desktopExecArgument(const QString& argument);

QByteArray vekMimePackage();
// Empty when `executable` cannot be written into an entry (a control character).
QByteArray vekDesktopEntry(const QString& executable);

// `text` of a mimeapps.list with the type's default set to us when it has none
// (`assign`), or with our name taken out of the type's default (!`assign`).
QByteArray withVekDefault(const QByteArray& text, bool assign);

// Writes (register) or removes our entries, then refreshes the desktop
// databases. False, with `error`, when a file cannot be written or removed.
bool updateDesktopAssociation(bool registering, const QString& executable, const DesktopAssociationFolders& folders,
                              QString& error);

}  // namespace vek
