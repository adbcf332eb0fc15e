// Stand-ins for the window modes until the editor and the Smart Console are
// part of the build: each says so on standard error and exits with 2.
#include "console/window_modes.h"

#include <cstdio>

namespace vek {
namespace {

int reportUnavailable(const char* mode)
{
    std::fprintf(stderr, "%s is not available in this build\n", mode);
    return 2;
}

}  // namespace

int runEditorMode(const QString&)
{
    return reportUnavailable("The editor mode");
}

int runStandaloneRun(const J&, const QString&, bool)
{
    return reportUnavailable("The stand-alone run (--run)");
}

}  // namespace vek
