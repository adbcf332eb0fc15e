#pragma once

#include <QColor>

class QPalette;

namespace vek {

struct GlyphColorSettings;

// The colour glyphs are judged against: the settings' background when it names
// a colour, else the Base colour of the given palette.
QColor glyphBackgroundColorFor(const GlyphColorSettings& settings, const QPalette& applicationPalette);

// The same for the process-wide settings and the application palette.
QColor glyphBackgroundColor();

} // namespace vek
