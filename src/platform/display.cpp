/*
 * Tells whether a desktop is reachable without connecting to it; an empty variable counts as
 * unset.
 */
#include "platform/display.h"

#include <QtGlobal>

namespace vek::platform {

bool hasGraphicalSession()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#endif
}

}  // namespace vek::platform
