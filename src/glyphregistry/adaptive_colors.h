#pragma once

namespace vek {

struct GlyphColorSettings;

// A colour as three doubles in 0..1: gamma-encoded sRGB channels.
struct RgbColor {
    double r = 0;
    double g = 0;
    double b = 0;
    friend bool operator==(const RgbColor& x, const RgbColor& y) { return x.r == y.r && x.g == y.g && x.b == y.b; }
    friend bool operator!=(const RgbColor& x, const RgbColor& y) { return !(x == y); }
};

// Each channel clamped to 0..1 and rounded to the nearest multiple of 1/255.
RgbColor quantizeRgb(const RgbColor& color);

// WCAG 2 relative luminance of an encoded sRGB colour.
double relativeLuminance(const RgbColor& color);

// WCAG 2 contrast ratio of two luminances, at least 1.
double contrastRatio(double luminance1, double luminance2);

// The encoded sRGB form of an Oklab colour given as lightness, chroma and hue
// angle (radians); not clamped, so it may lie outside 0..1.
RgbColor oklabToSrgb(double lightness, double chroma, double hue);

// The Oklab lightness, chroma and hue angle of an encoded sRGB colour.
struct OklchColor {
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
};
OklchColor srgbToOklch(const RgbColor& color);

// The colour of that lightness and hue with the largest chroma up to the given
// one that stays inside the sRGB gamut (found by bisection), quantised.
RgbColor oklchToSrgbInGamut(double lightness, double chroma, double hue);

// The contrast a glyph colour should reach for a picture of that complexity
// (0..100) drawn at that size in pixels.
double glyphContrastTarget(double complexity, double sizePixels, const GlyphColorSettings& settings);

// The glyph colour with its lightness moved, as little as possible, until its
// contrast against the background reaches the target; the colour itself in
// Original mode or with no compensation.
RgbColor adaptGlyphColor(const RgbColor& foreground, const RgbColor& background, double complexity,
    double sizePixels, const GlyphColorSettings& settings);

} // namespace vek
