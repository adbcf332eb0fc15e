// Go to line, find code and the function navigator.
#include "editor/window/editor.h"

namespace vek {

void Editor::connectNavigation()
{
}

}  // namespace vek
