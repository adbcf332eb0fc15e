#pragma once

#include <QSize>

#include <optional>

class QSettings;

namespace vek {

class J;

// The console size a stand-alone run opens with: the document's
// "console_width" and "console_height" (clamped) when it has both, else the
// stored preferred size; none leaves the restored geometry's size.
std::optional<QSize> standaloneConsoleSize(const J& root, QSettings& settings);

}  // namespace vek
