#pragma once

#include <QPalette>
#include <QString>

namespace vek {

// The editor's dark palette: `base` with the dark theme's colour roles set
// for every colour group (disabled button text apart).
QPalette darkEditorPalette(const QPalette& base);

// The application style sheet of the dark theme.
extern const QString kDarkEditorStyleSheet;

}  // namespace vek
