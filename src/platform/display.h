#pragma once

namespace vek::platform {

// True when the process can reach a desktop session: always on Windows and
// macOS; elsewhere when DISPLAY or WAYLAND_DISPLAY names one.
bool hasGraphicalSession();

}  // namespace vek::platform
