#pragma once

#include <QFont>

namespace vek {

// The system's fixed-pitch font. Some platforms (offscreen among them) name
// a proportional one; the generic "monospace" family stands in for it there.
// Needs the GUI application object.
QFont fixedPitchFont();

}  // namespace vek
