#pragma once

#include "glyphregistry/adaptive_colors.h"

#include <QString>

#include <functional>

namespace vek {

struct GlyphColorSettings;

// "#rrggbb" text (either case) to channels 0..1, and channels to lower-case
// "#rrggbb" (the channels are quantised first).
RgbColor rgbFromHexText(QStringView text);
QString hexTextOfRgb(const RgbColor& color);

// Rewrites every "#" followed by six hex digits in one left-to-right pass.
// The replacement is asked once per distinct colour text, in order of first
// appearance, and every occurrence of that text gets its answer; replaced text
// is never looked at again, so a new colour equal to a later original colour
// is not replaced a second time.
QString replaceSvgColors(const QString& svg, const std::function<QString(QStringView colorText)>& replacement);

// The first "#" followed by six hex digits in the text, as written; empty
// when there is none.
QString firstSvgColorText(const QString& svg);

// Every colour of a glyph picture adapted against the background for the
// picture's complexity at the 24 px design size; the text unchanged in
// Original mode.
QString adaptGlyphSvgColors(const QString& svg, const RgbColor& background, double complexity,
    const GlyphColorSettings& settings);

// The dark-theme form of a picture in Original mode: every colour darker than
// HSL lightness 170 (of 255) is made lighter by factor 175, the others stay.
QString lightenGlyphSvgForDark(const QString& svg);

} // namespace vek
