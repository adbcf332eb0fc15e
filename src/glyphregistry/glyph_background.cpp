/*
 * Chooses the colour behind glyphs anew on each call, so changed settings or a changed application
 * palette take effect without any cache to clear.
 */
#include "glyphregistry/glyph_background.h"

#include "glyphregistry/glyph_color_settings.h"

#include <QGuiApplication>
#include <QPalette>

namespace vek {

QColor glyphBackgroundColorFor(const GlyphColorSettings& settings, const QPalette& applicationPalette)
{
    if (QColor::isValidColor(settings.background)) return QColor(settings.background);
    return applicationPalette.color(QPalette::Base);
}

QColor glyphBackgroundColor()
{
    return glyphBackgroundColorFor(glyphColorSettings(), QGuiApplication::palette());
}

} // namespace vek
