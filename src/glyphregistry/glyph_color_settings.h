#pragma once

#include <QString>

class QSettings;

namespace vek {

// How glyph pictures are coloured.
enum GlyphColorMode : int {
    GlyphColorOriginal = 0,
    GlyphColorAdaptiveC = 1,
    GlyphColorAdaptiveD = 2,
};

// The user's choice of glyph colouring; one process-wide instance, used on the
// GUI thread only.
struct GlyphColorSettings {
    int mode = GlyphColorOriginal;
    double amount = 0.85;         // compensation, a fraction 0..1
    double gamma = 1.6;           // exponent applied to the complexity
    double chroma = 1.2;          // chroma factor of Adaptive D
    double minimumContrast = 3.0; // lowest contrast target
    QString background;           // a colour name; empty means the IDE theme
};

// The user-settings keys of the six fields.
inline constexpr const char* kGlyphColorModeKey = "ide/qovColorMode";
inline constexpr const char* kGlyphColorAmountKey = "ide/qovColorAmount";
inline constexpr const char* kGlyphColorGammaKey = "ide/qovColorGamma";
inline constexpr const char* kGlyphColorChromaKey = "ide/qovColorChroma";
inline constexpr const char* kGlyphColorMinimumKey = "ide/qovColorMinimum";
inline constexpr const char* kGlyphColorBackgroundKey = "ide/qovColorBackground";

// The process-wide settings record.
GlyphColorSettings& glyphColorSettings();

// Reads the six fields from the user settings: missing or unreadable values
// keep their defaults, numbers are clamped to their ranges and a background
// that names no colour becomes empty.
GlyphColorSettings readGlyphColorSettings(QSettings& settings);

// Replaces the process-wide record with what the user settings hold.
void loadGlyphColorSettings(QSettings& settings);

// Writes the six fields under their keys: the mode as an integer, the four
// numbers as doubles (amount and chroma as fractions), the background as text.
void saveGlyphColorSettings(QSettings& settings, const GlyphColorSettings& colors);

} // namespace vek
