/*
 * Checks the colour maths first and then the glyph colour adaptation built on it, mostly against
 * fixed figures. Colours enter as hex text and results are usually compared as hex text again, so
 * differences smaller than one 8-bit step do not count. The last test checks properties of an
 * adapted colour instead of its exact value: contrast, lightness and hue.
 */
#include "glyphregistry/adaptive_colors.h"
#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_svg_colors.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

namespace {

using vek::GlyphColorSettings;
using vek::RgbColor;

RgbColor hex(const char* text)
{
    return vek::rgbFromHexText(QString(text));
}

std::string hexOf(const RgbColor& color)
{
    return vek::hexTextOfRgb(color).toStdString();
}

double contrastOf(const RgbColor& a, const RgbColor& b)
{
    return vek::contrastRatio(vek::relativeLuminance(a), vek::relativeLuminance(b));
}

TEST(ColorMaths, QuantizeClampsAndRoundsHalfAwayFromZero)
{
    // The three channels cover clamping below, clamping above and a tie: 0.5 * 255 = 127.5 becomes
    // 128.
    const RgbColor q = vek::quantizeRgb({-0.2, 1.7, 0.5});
    EXPECT_EQ(q.r, 0.0);
    EXPECT_EQ(q.g, 1.0);
    EXPECT_EQ(q.b, 128.0 / 255.0); // 127.5 rounds up
    // Exact comparison works because the expected value is the same division by 255; 10.4 goes
    // down to 10 and 10.6 up to 11.
    EXPECT_EQ(vek::quantizeRgb({10.4 / 255, 10.6 / 255, 0}).r, 10.0 / 255);
    EXPECT_EQ(vek::quantizeRgb({10.4 / 255, 10.6 / 255, 0}).g, 11.0 / 255);
}

TEST(ColorMaths, LuminanceAndContrastFollowWcag)
{
    EXPECT_DOUBLE_EQ(vek::relativeLuminance(hex("#ffffff")), 1.0);
    EXPECT_DOUBLE_EQ(vek::relativeLuminance(hex("#000000")), 0.0);
    EXPECT_NEAR(vek::relativeLuminance(hex("#ff0000")), 0.2126, 1e-12);
    // (1.0 + 0.05) / (0.0 + 0.05) = 21, the largest possible ratio. The swapped call below shows
    // that the order of the arguments does not matter.
    EXPECT_DOUBLE_EQ(vek::contrastRatio(0.0, 1.0), 21.0);
    EXPECT_DOUBLE_EQ(vek::contrastRatio(1.0, 0.0), 21.0);
    EXPECT_NEAR(contrastOf(hex("#255e89"), hex("#ffffff")), 6.9057, 1e-4);
    EXPECT_NEAR(contrastOf(hex("#255e89"), hex("#101116")), 2.7303, 1e-4);
}

TEST(ColorMaths, OklabRoundTripAndGamut)
{
    for (const char* text : {"#255e89", "#c0392b", "#e7edf7", "#000000", "#ffffff"}) {
        const RgbColor color = hex(text);
        const vek::OklchColor lch = vek::srgbToOklch(color);
        EXPECT_EQ(hexOf(vek::oklchToSrgbInGamut(lch.lightness, lch.chroma, lch.hue)), text);
    }
    // White in Oklab is L = 1 with no chroma.
    EXPECT_NEAR(vek::srgbToOklch(hex("#ffffff")).lightness, 1.0, 1e-6);
    EXPECT_NEAR(vek::srgbToOklch(hex("#ffffff")).chroma, 0.0, 1e-6);
    // Beyond the gamut the chroma shrinks: the colour stays valid, keeps its
    // hue and loses only chroma, down to the grey of that lightness.
    const RgbColor vivid = vek::oklabToSrgb(0.7, 0.4, 0.5);
    // Confirms that the unclipped conversion really leaves the sRGB range; otherwise the checks
    // below would not exercise the shrinking at all.
    EXPECT_TRUE(vivid.r > 1.0 || vivid.g < 0.0 || vivid.b < 0.0);
    const RgbColor inGamut = vek::oklchToSrgbInGamut(0.7, 0.4, 0.5);
    const vek::OklchColor shrunk = vek::srgbToOklch(inGamut);
    EXPECT_NEAR(shrunk.lightness, 0.7, 0.01);
    EXPECT_LT(shrunk.chroma, 0.4);
    // The lower bound rules out a fall to grey, where the hue compared in the next line would mean
    // nothing.
    EXPECT_GT(shrunk.chroma, 0.1);
    EXPECT_NEAR(shrunk.hue, 0.5, 0.05);
    // At lightness 1 and 0 the only colours left are white and black, so all of the requested
    // chroma has to go.
    EXPECT_EQ(hexOf(vek::oklchToSrgbInGamut(1.0, 0.3, 2.0)), "#ffffff");
    EXPECT_EQ(hexOf(vek::oklchToSrgbInGamut(0.0, 0.3, 2.0)), "#000000");
}

TEST(ColorMaths, TargetGrowsWithComplexity)
{
    const GlyphColorSettings defaults;
    // Growth is not linear: complexity 50 gives 4.546582, below 5.125, the midpoint between 3.425
    // and 6.825. A complexity of 250 counts as 100.
    EXPECT_NEAR(vek::glyphContrastTarget(50, 24, defaults), 4.546582, 1e-6);
    EXPECT_NEAR(vek::glyphContrastTarget(100, 24, defaults), 6.825, 1e-9);
    EXPECT_NEAR(vek::glyphContrastTarget(250, 24, defaults), 6.825, 1e-9);
    EXPECT_NEAR(vek::glyphContrastTarget(-10, 24, defaults), 3.425, 1e-9);
    EXPECT_NEAR(vek::glyphContrastTarget(0, 40, defaults), 3.0, 1e-9);
}

// Expected colours computed independently by adaptive_color_figures.py.
TEST(AdaptGlyphColor, MatchesTheIndependentComputation)
{
    // Rows are filled by position, so the field order matters. #255e89 has contrast 6.9057 on
    // white and stays in mode 1; on #101116 it has 2.7303, below the minimum of 3, and becomes
    // #4b83b0. For the greys, #777777 gives about 4.69 against black and 4.48 against white, so
    // black wins, while #666666 gives about 3.66 and 5.74, so white wins.
    const struct {
        const char* foreground;
        const char* background;
        double complexity;
        int mode;
        double amount;
        double chroma;
        double minimum;
        const char* expected;
    } cases[] = {
        // Original mode and no compensation leave the colour alone.
        {"#255e89", "#101116", 50, 0, 0.85, 1.2, 3, "#255e89"},
        {"#255e89", "#101116", 50, 1, 0.0, 1.2, 3, "#255e89"},
        // Adaptive C keeps a colour that already reaches the target...
        {"#255e89", "#ffffff", 50, 1, 0.85, 1.2, 3, "#255e89"},
        {"#c0392b", "#070b14", 0, 1, 0.85, 1.2, 3, "#c0392b"},
        // ...and lightens one that does not, more for a denser picture.
        {"#255e89", "#101116", 50, 1, 0.85, 1.2, 3, "#4b83b0"},
        {"#255e89", "#101116", 100, 1, 0.85, 1.2, 3, "#69a2d0"},
        // Adaptive D always searches, with the chroma boosted.
        {"#255e89", "#101116", 50, 2, 0.85, 1.2, 3, "#4783b3"},
        {"#255e89", "#ffffff", 50, 2, 0.85, 1.2, 3, "#205e8b"},
        {"#c0392b", "#070b14", 80, 2, 0.85, 1.5, 3, "#ff4736"},
        // Nothing reaches 11.5 against mid greys: the best end of the scale.
        {"#255e89", "#777777", 100, 1, 1.0, 1.2, 7, "#000000"},
        {"#d0d0d0", "#777777", 100, 1, 1.0, 1.2, 7, "#000000"},
        {"#255e89", "#666666", 100, 1, 1.0, 1.2, 7, "#ffffff"},
        // Nothing improves on black against that grey: black stays.
        {"#000000", "#777777", 100, 1, 1.0, 1.2, 7, "#000000"},
    };
    for (const auto& c : cases) {
        // Fresh settings for each row keep one row's values out of the next; fields not set here
        // stay at their defaults.
        GlyphColorSettings settings;
        settings.mode = c.mode;
        settings.amount = c.amount;
        settings.chroma = c.chroma;
        settings.minimumContrast = c.minimum;
        const RgbColor adapted = vek::adaptGlyphColor(hex(c.foreground), hex(c.background), c.complexity, 24, settings);
        EXPECT_EQ(hexOf(adapted), c.expected)
            << c.foreground << " on " << c.background << " complexity " << c.complexity << " mode " << c.mode;
    }
}

TEST(AdaptGlyphColor, LightenedColourKeepsItsHueAndReachesTheTarget)
{
    // Only the mode is changed, so the default target of 4.546582 applies. The original reaches
    // just 2.7303 on this background, so the colour has to change.
    GlyphColorSettings settings;
    settings.mode = vek::GlyphColorAdaptiveC;
    const RgbColor original = hex("#255e89");
    const RgbColor background = hex("#101116");
    const RgbColor adapted = vek::adaptGlyphColor(original, background, 50, 24, settings);
    // The target must be computed from the same complexity, size and settings as the adaptation,
    // or the comparison would measure against another goal.
    EXPECT_GE(contrastOf(adapted, background), vek::glyphContrastTarget(50, 24, settings));
    EXPECT_GT(vek::srgbToOklch(adapted).lightness, vek::srgbToOklch(original).lightness);
    // The hue gets a tolerance because conversion and rounding to 8-bit channels can shift it
    // slightly.
    EXPECT_NEAR(vek::srgbToOklch(adapted).hue, vek::srgbToOklch(original).hue, 0.02);
}

} // namespace
