/*
 * Moves a glyph's foreground colour along the Oklab lightness axis until its WCAG contrast against
 * a background reaches a target. adaptGlyphColor converts the foreground to lightness, chroma and
 * hue, works out the target and hands both to searchLightness, which tries a fixed grid of
 * lightness values. Each candidate is pulled into the sRGB gamut and rounded to 8-bit levels
 * before its contrast is measured, so the contrast judged is that of the colour handed back. The
 * one piece of shared state is a lookup table filled on first use.
 */
#include "glyphregistry/adaptive_colors.h"

#include "glyphregistry/glyph_color_settings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vek {

namespace {

// 200 steps mean 201 candidates, 0.005 apart, with lightness 0 and 1 both included.
constexpr int kLightnessSteps = 200;
// Each halving doubles the precision, so 16 of them place the chroma limit within 1/65536 of the
// requested chroma.
constexpr int kChromaBisections = 16;
// The rounded matrix coefficients can put a border colour such as white a hair outside 0..1.
// Without this slack such a colour would needlessly lose chroma; quantizeChannel clamps the excess
// away.
constexpr double kGamutTolerance = 0.000001;

// Negative input falls into the linear branch, so std::pow is not given a negative base. The same
// holds for encodeChannel, which out-of-gamut colours do reach.
double decodeChannel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double encodeChannel(double x)
{
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
}

double quantizeChannel(double c)
{
    // Clamping comes first so that the level is within 0..255. For example 0.5 becomes 127.5,
    // rounds to 128 and is returned as 128/255, about 0.502.
    return std::round(std::max(std::min(c, 1.0), 0.0) * 255.0) / 255.0;
}

} // namespace

RgbColor quantizeRgb(const RgbColor& color)
{
    return {quantizeChannel(color.r), quantizeChannel(color.g), quantizeChannel(color.b)};
}

double relativeLuminance(const RgbColor& color)
{
    // The weights sum to 1, so black gives 0 and white gives 1.
    return 0.2126 * decodeChannel(color.r) + 0.7152 * decodeChannel(color.g) + 0.0722 * decodeChannel(color.b);
}

double contrastRatio(double luminance1, double luminance2)
{
    // The larger luminance goes on top, so the argument order does not matter. White on black
    // gives 1.05 / 0.05 = 21, and the 0.05 keeps the divisor above zero for black.
    return (std::max(luminance1, luminance2) + 0.05) / (std::min(luminance1, luminance2) + 0.05);
}

// Oklab after Björn Ottosson's published matrices.
OklchColor srgbToOklch(const RgbColor& color)
{
    const double r = decodeChannel(color.r);
    const double g = decodeChannel(color.g);
    const double b = decodeChannel(color.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double labL = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double labA = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double labB = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    // For a grey, labA and labB are close to zero and the angle is mostly rounding noise; the
    // equally tiny chroma keeps that hue from showing.
    return {labL, std::hypot(labA, labB), std::atan2(labB, labA)};
}

namespace {

struct LinearRgb {
    double r;
    double g;
    double b;
};

// Linear sRGB of an Oklab colour whose hue is given by its cosine and sine,
// so that a chroma search works out the angle once.
LinearRgb oklabToLinear(double lightness, double chroma, double hueCos, double hueSin)
{
    const double a = chroma * hueCos;
    const double b = chroma * hueSin;
    const double l1 = lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = lightness - 0.0894841775 * a - 1.2914855480 * b;
    // Cubing undoes the cube root that srgbToOklch takes, and it keeps the sign of negative
    // values.
    const double l = l1 * l1 * l1;
    const double m = m1 * m1 * m1;
    const double s = s1 * s1 * s1;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
        -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
        -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

RgbColor encode(const LinearRgb& c)
{
    return {encodeChannel(c.r), encodeChannel(c.g), encodeChannel(c.b)};
}

// Whether encodeChannel(x) lies within the gamut tolerance, deciding without
// the power function wherever the answer is certain: the linear segment is
// the encoding itself, the encoding is increasing, encodes 1 to 1 and passes
// 1 + tolerance before x reaches 1.00001.
bool encodesInsideGamut(double x)
{
    if (x <= 0.0031308) return 12.92 * x >= -kGamutTolerance;
    if (x <= 1.0) return true;
    if (x > 1.00001) return false;
    return encodeChannel(x) <= 1.0 + kGamutTolerance;
}

bool insideGamut(const LinearRgb& c)
{
    return encodesInsideGamut(c.r) && encodesInsideGamut(c.g) && encodesInsideGamut(c.b);
}

// Decoded channel values of the 256 quantised levels.
const std::array<double, 256>& decodedLevels()
{
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> table{};
        for (int level = 0; level < 256; ++level) table[level] = decodeChannel(level / 255.0);
        return table;
    }();
    return levels;
}

// relativeLuminance of a quantised colour, by table.
double quantizedLuminance(const RgbColor& color)
{
    const std::array<double, 256>& levels = decodedLevels();
    // Maps a channel back to its level, for example 128/255 to index 128. The channels must
    // already have been through quantizeRgb: the index is not checked, and a value outside 0..1
    // would read past the table.
    const auto decoded = [&](double c) { return levels[static_cast<std::size_t>(std::lround(c * 255.0))]; };
    return 0.2126 * decoded(color.r) + 0.7152 * decoded(color.g) + 0.0722 * decoded(color.b);
}

} // namespace

RgbColor oklabToSrgb(double lightness, double chroma, double hue)
{
    return encode(oklabToLinear(lightness, chroma, std::cos(hue), std::sin(hue)));
}

RgbColor oklchToSrgbInGamut(double lightness, double chroma, double hue)
{
    const double hueCos = std::cos(hue);
    const double hueSin = std::sin(hue);
    const LinearRgb direct = oklabToLinear(lightness, chroma, hueCos, hueSin);
    if (insideGamut(direct)) return quantizeRgb(encode(direct));
    // Zero chroma is a grey, which fits for any lightness in 0..1, so low starts valid without a
    // test. After that it moves just to chromas that passed, which is why the result is built from
    // low and not from the last mid.
    double low = 0.0;
    double high = chroma;
    for (int step = 0; step < kChromaBisections; ++step) {
        const double mid = (low + high) / 2.0;
        (insideGamut(oklabToLinear(lightness, mid, hueCos, hueSin)) ? low : high) = mid;
    }
    return quantizeRgb(encode(oklabToLinear(lightness, low, hueCos, hueSin)));
}

namespace {

// The complexity as a weight 0..1, shaped by the gamma.
double complexityWeight(double complexity, const GlyphColorSettings& settings)
{
    // A gamma above 1 holds back the middle of the range: complexity 50 with gamma 2 gives 0.25,
    // while 0 and 100 stay at 0 and 1.
    return std::pow(std::max(std::min(complexity / 100.0, 1.0), 0.0), settings.gamma);
}

// Walks the lightness grid: the candidate reaching the target closest in
// lightness to the original (the darker of equals); failing that the first
// candidate of highest contrast above the original's; failing that the original.
RgbColor searchLightness(const RgbColor& original, const OklchColor& start, double backgroundLuminance,
    double currentContrast, double target)
{
    RgbColor result = original;
    bool reached = false;
    double bestDistance = 0.0;
    // Starting from the original's contrast means a fallback candidate must strictly beat it,
    // otherwise the original is kept.
    double bestContrast = currentContrast;
    for (int i = 0; i <= kLightnessSteps; ++i) {
        const double lightness = static_cast<double>(i) / kLightnessSteps;
        const RgbColor candidate = oklchToSrgbInGamut(lightness, start.chroma, start.hue);
        const double contrast = contrastRatio(quantizedLuminance(candidate), backgroundLuminance);
        if (contrast >= target) {
            const double distance = std::abs(lightness - start.lightness);
            // The grid rises from dark to light, so the strict comparison keeps the darker of two
            // equally distant candidates. The first candidate to reach the target replaces any
            // fallback stored earlier.
            if (!reached || distance < bestDistance) {
                result = candidate;
                reached = true;
                bestDistance = distance;
            }
        } else if (!reached && contrast > bestContrast) {
            result = candidate;
            bestContrast = contrast;
        }
    }
    return result;
}

} // namespace

double glyphContrastTarget(double complexity, double sizePixels, const GlyphColorSettings& settings)
{
    // With minimum 3.0, amount 0.85, complexity 100 and 24 pixels this is 3.0 + 3.4 + 0.85 *
    // 0.0625 * 8 = 6.825. The size term drops to zero from 32 pixels upwards.
    return settings.minimumContrast + 4.0 * settings.amount * complexityWeight(complexity, settings)
        + settings.amount * 0.0625 * std::max(32.0 - sizePixels, 0.0);
}

RgbColor adaptGlyphColor(const RgbColor& foreground, const RgbColor& background, double complexity,
    double sizePixels, const GlyphColorSettings& settings)
{
    // Written as a negated comparison so that a NaN amount also returns the foreground unchanged.
    if (settings.mode == GlyphColorOriginal || !(settings.amount > 0.0)) return foreground;
    OklchColor start = srgbToOklch(foreground);
    const double backgroundLuminance = relativeLuminance(background);
    const double current = contrastRatio(relativeLuminance(foreground), backgroundLuminance);
    // The target is never below the present contrast, so adapting does not trade away contrast the
    // colour already has.
    const double target = std::max(glyphContrastTarget(complexity, sizePixels, settings), current);
    if (settings.mode == GlyphColorAdaptiveD) {
        // At weight 1, amount 0.85 and chroma 1.2 the factor is 1.17. This mode goes on to the
        // search even when the contrast suffices, because the changed chroma still has to be
        // applied.
        start.chroma *= 1.0 + complexityWeight(complexity, settings) * settings.amount * (settings.chroma - 1.0);
    } else if (current >= target) {
        return foreground;
    }
    return searchLightness(foreground, start, backgroundLuminance, current, target);
}

} // namespace vek
