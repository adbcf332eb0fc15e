// The runtime-limit dialog and the global and document instruction budgets.
#include "editor/window/editor.h"

namespace vek {

void Editor::connectLimitCommands()
{
}

}  // namespace vek
