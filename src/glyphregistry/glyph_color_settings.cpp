/*
 * Moves the glyph colour settings between QSettings and one process-wide record. Reading checks
 * each value on its own, so one bad value does not spoil the others. Saving writes just the record
 * it is given and leaves the process-wide one alone, so a caller must update that separately.
 */
#include "glyphregistry/glyph_color_settings.h"

#include <QColor>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

int storedInt(QSettings& settings, const char* key, int fallback, int low, int high)
{
    // A missing key yields an invalid QVariant, whose conversion clears ok, so it takes the same
    // fallback path as unreadable text. A readable number out of range is clamped instead: a
    // stored mode of 9 becomes 2.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok ? std::clamp(value, low, high) : fallback;
}

double storedDouble(QSettings& settings, const char* key, double fallback, double low, double high)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    // Text such as "nan" or "inf" can convert successfully, and clamping would let NaN through, so
    // finiteness is checked first.
    return ok && std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

} // namespace

GlyphColorSettings& glyphColorSettings()
{
    static GlyphColorSettings settings;
    return settings;
}

GlyphColorSettings readGlyphColorSettings(QSettings& settings)
{
    // Takes the fallbacks from the struct's own initialisers, so a default is changed in one
    // place.
    const GlyphColorSettings defaults;
    GlyphColorSettings read;
    read.mode = storedInt(settings, kGlyphColorModeKey, defaults.mode, GlyphColorOriginal, GlyphColorAdaptiveD);
    read.amount = storedDouble(settings, kGlyphColorAmountKey, defaults.amount, 0.0, 1.0);
    read.gamma = storedDouble(settings, kGlyphColorGammaKey, defaults.gamma, 0.5, 3.0);
    read.chroma = storedDouble(settings, kGlyphColorChromaKey, defaults.chroma, 0.5, 1.5);
    read.minimumContrast = storedDouble(settings, kGlyphColorMinimumKey, defaults.minimumContrast, 3.0, 7.0);
    const QString background = settings.value(kGlyphColorBackgroundKey).toString();
    read.background = QColor::isValidColor(background) ? background : QString();
    return read;
}

void loadGlyphColorSettings(QSettings& settings)
{
    glyphColorSettings() = readGlyphColorSettings(settings);
}

void saveGlyphColorSettings(QSettings& settings, const GlyphColorSettings& colors)
{
    settings.setValue(kGlyphColorModeKey, colors.mode);
    settings.setValue(kGlyphColorAmountKey, colors.amount);
    settings.setValue(kGlyphColorGammaKey, colors.gamma);
    settings.setValue(kGlyphColorChromaKey, colors.chroma);
    settings.setValue(kGlyphColorMinimumKey, colors.minimumContrast);
    settings.setValue(kGlyphColorBackgroundKey, colors.background);
}

} // namespace vek
