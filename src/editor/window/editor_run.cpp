// Running and debugging the current document in the docked Smart Console.
#include "editor/window/editor.h"

namespace vek {

void Editor::connectRunCommands()
{
}

}  // namespace vek
