// The editor mode of the command line: the Editor window until it is closed.
#include "console/window_modes.h"
#include "editor/window/editor.h"
#include "editor/window/library_manager.h"

#include <QApplication>

namespace vek {

int runEditorMode(const QString& documentPath)
{
    Editor editor;
    if (!documentPath.isEmpty())
        editor.openProgram(documentPath);
    editor.show();
    autoloadApprovedLibraries(&editor);
    return QApplication::exec();
}

}  // namespace vek
