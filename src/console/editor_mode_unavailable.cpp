// Stand-in for the editor mode until the editor window is part of the build:
// it says so on standard error and exits with 2.
#include "console/window_modes.h"

#include <cstdio>

namespace vek {

int runEditorMode(const QString&)
{
    std::fprintf(stderr, "The editor mode is not available in this build\n");
    return 2;
}

}  // namespace vek
