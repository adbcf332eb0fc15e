#pragma once

#include <QString>

class QWidget;

namespace vek {

class DocumentDialogs;

inline const QString kSdkSourceRootKey = QStringLiteral("sdk/sourceRoot");
inline const QString kSdkIncludeKey = QStringLiteral("sdk/include");

// The New VEK library dialog over `parent`, run modally through `dialogs`;
// after a generation it offers to open the project folder.
void showNewLibraryDialog(QWidget* parent, bool english, DocumentDialogs& dialogs,
                          const QString& applicationFolder);

}  // namespace vek
