#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_svg_colors.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

using vek::GlyphColorSettings;

GlyphColorSettings inMode(int mode, double amount = 0.85)
{
    GlyphColorSettings settings;
    settings.mode = mode;
    settings.amount = amount;
    return settings;
}

// Adapted colours below come from adaptive_color_figures.py.
const QString kDarkPage = "#101116";

QString adapted(const QString& svg, const GlyphColorSettings& settings)
{
    return vek::adaptGlyphSvgColors(svg, vek::rgbFromHexText(kDarkPage), 50, settings);
}

TEST(ReplaceSvgColors, OnePassAskingOncePerDistinctColourText)
{
    QStringList asked;
    const QString svg = "<path stroke=\"#111111\"/><path stroke=\"#222222\" fill=\"#111111\"/>";
    const QString out = vek::replaceSvgColors(svg, [&](QStringView colorText) {
        asked << colorText.toString();
        return colorText == QLatin1String("#111111") ? QString("#222222") : QString("#333333");
    });
    // The new "#222222" is never taken for the original one that follows it.
    EXPECT_EQ(out, "<path stroke=\"#222222\"/><path stroke=\"#333333\" fill=\"#222222\"/>");
    EXPECT_EQ(asked, QStringList({"#111111", "#222222"}));
}

TEST(ReplaceSvgColors, OnlyHashAndSixHexDigitsIsAColour)
{
    QStringList asked;
    const QString svg = "#12345 #12g456 url(#a) #ABCDEF1 #abcdef #";
    const QString out = vek::replaceSvgColors(svg, [&](QStringView colorText) {
        asked << colorText.toString();
        return QString("#000000");
    });
    EXPECT_EQ(out, "#12345 #12g456 url(#a) #0000001 #000000 #");
    EXPECT_EQ(asked, QStringList({"#ABCDEF", "#abcdef"}));
}

TEST(AdaptGlyphSvgColors, PicturesWithoutColoursAreUnchangedInEveryMode)
{
    const QString svg = "<svg viewBox=\"0 0 64 64\"><path stroke=\"currentColor\" d=\"M4 4h8\"/></svg>";
    for (int mode : {0, 1, 2}) EXPECT_EQ(adapted(svg, inMode(mode)), svg) << mode;
}

TEST(AdaptGlyphSvgColors, EachColourIsAdaptedAndWrittenInLowerCase)
{
    const QString svg = "<path stroke=\"#255E89\"/><path fill=\"#255e89\"/><path stroke=\"#255e89\"/>";
    // Original mode returns the text as it is, spelling included.
    EXPECT_EQ(adapted(svg, inMode(0)), svg);
    // No compensation: only the spelling changes.
    EXPECT_EQ(adapted(svg, inMode(1, 0.0)),
        "<path stroke=\"#255e89\"/><path fill=\"#255e89\"/><path stroke=\"#255e89\"/>");
    // Both spellings and every occurrence get the same adapted colour.
    EXPECT_EQ(adapted(svg, inMode(1)),
        "<path stroke=\"#4b83b0\"/><path fill=\"#4b83b0\"/><path stroke=\"#4b83b0\"/>");
}

TEST(AdaptGlyphSvgColors, AnAdaptedColourIsNeverAdaptedAgain)
{
    // Adaptive D moves "#255e89" to "#4783b3" on this page, and "#4783b3"
    // (a later original colour) to "#4485b7"; replacing colour by colour
    // would turn both into "#4485b7".
    EXPECT_EQ(adapted("<path stroke=\"#255e89\"/><path stroke=\"#4783b3\"/>", inMode(2)),
        "<path stroke=\"#4783b3\"/><path stroke=\"#4485b7\"/>");
}

TEST(LightenGlyphSvgForDark, DarkColoursAreLightenedOnce)
{
    // "#202020" lightens to "#383838" (value x 1.75), which is itself dark and
    // lightens to "#626262"; light colours keep their text.
    const QString svg = "<path stroke=\"#202020\"/><path stroke=\"#383838\"/><path fill=\"#E7EDF7\"/>";
    EXPECT_EQ(vek::lightenGlyphSvgForDark(svg),
        "<path stroke=\"#383838\"/><path stroke=\"#626262\"/><path fill=\"#E7EDF7\"/>");
}

} // namespace
