#include "glyph_settings_scope.h"

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_colorize.h"
#include "glyphregistry/glyph_pictures.h"
#include "glyphregistry/glyph_svg_colors.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

namespace {

using vek::GlyphColorSettings;

GlyphColorSettings settingsOf(int mode, const QString& background, double amount = 0.85)
{
    GlyphColorSettings settings;
    settings.mode = mode;
    settings.amount = amount;
    settings.background = background;
    return settings;
}

QString catalogSvg(const QString& key)
{
    return vek::catalogEntry(key).value("svg").toString();
}

QString reviewSvg(const QString& key)
{
    return vek::loadReviewedVariants().value(key).toObject().value("review").toString();
}

// The picture the adaptation starts from with its colours replaced as given;
// a reviewed picture's "currentColor" becomes the first given colour.
QString expectedSvg(const QString& key, bool reviewed, const std::vector<std::pair<QString, QString>>& colours)
{
    if (reviewed) return reviewSvg(key).replace("currentColor", colours.front().second);
    QString svg = catalogSvg(key);
    for (const auto& [from, to] : colours) svg.replace(from, to);
    return svg;
}

// Expected colours from colorize_figures.py (an independent computation over
// the generated catalog data).
struct ColorizeCase {
    const char* key;
    bool reviewed;
    bool dark;
    int mode;
    const char* background;
    std::vector<std::pair<QString, QString>> colours; // catalog colour -> adapted
};

TEST(ColorizeGlyphSvg, AdaptsEachColourForTheGlyphsComplexityAndBackground)
{
    const std::vector<ColorizeCase> cases = {
        // Complexity 15 on white: the contrast already exceeds the target.
        {"flow.for", false, false, 1, "#ffffff", {{"#255e89", "#255e89"}}},
        {"flow.for", false, true, 1, "#101116", {{"#255e89", "#39719d"}}},
        // Adaptive D searches even when the target is met.
        {"flow.for", false, false, 2, "#ffffff", {{"#255e89", "#245e89"}}},
        // The reviewed picture's own score (81.557, not 91.803) sets the target.
        {"term.size", false, true, 1, "#101116", {{"#255e89", "#649dcc"}}},
        {"term.size", true, true, 1, "#101116", {{"#255e89", "#5d95c3"}}},
        // The reviewed picture starts from the catalog colour, not the theme's.
        {"key.getkey", true, false, 2, "#101116", {{"#7656a0", "#af88e4"}}},
        {"key.getkey", true, true, 2, "#101116", {{"#7656a0", "#af88e4"}}},
        // Two colours, each adapted on its own.
        {"sys.progress", false, true, 1, "#101116", {{"#255e89", "#437ba8"}, {"#42bfa6", "#42bfa6"}}},
        // No score: complexity 50.
        {"data.matrix64", false, true, 1, "#101116", {{"#654c85", "#8c72ae"}}},
    };
    for (const ColorizeCase& c : cases) {
        GlyphSettingsScope scope(settingsOf(c.mode, c.background), c.reviewed);
        EXPECT_EQ(vek::colorizeGlyphSvg(vek::catalogEntry(c.key), c.dark), expectedSvg(c.key, c.reviewed, c.colours))
            << c.key << " reviewed " << c.reviewed << " dark " << c.dark << " mode " << c.mode;
    }
}

TEST(ColorizeGlyphSvg, OriginalModeAndNoCompensation)
{
    for (bool dark : {false, true}) {
        for (bool reviewed : {false, true}) {
            GlyphSettingsScope scope(settingsOf(0, "#101116"), reviewed);
            for (const char* key : {"flow.for", "term.clear", "io.read"}) {
                const QJsonObject entry = vek::catalogEntry(key);
                EXPECT_EQ(vek::colorizeGlyphSvg(entry, dark), vek::glyphSvgText(entry, dark)) << key;
            }
        }
    }
    // Amount 0: a reviewed picture only takes its catalog colour; the catalog
    // picture stays as it is.
    GlyphSettingsScope scope(settingsOf(1, "#101116", 0.0), true);
    EXPECT_EQ(vek::colorizeGlyphSvg(vek::catalogEntry("key.getkey"), true), expectedSvg("key.getkey", true, {{"", "#7656a0"}}));
    EXPECT_EQ(vek::colorizeGlyphSvg(vek::catalogEntry("io.read"), true), catalogSvg("io.read"));
}

const QString kNativeSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 96 72\"><path d=\"M8 8H88\" stroke=\"#255E89\"/></svg>";

TEST(ColorizeGlyphSvg, NativePicturesAreNeverAdaptedOrLightened)
{
    const QJsonObject native{{"id", "ext.test.scale"}, {"family", "external"}, {"svg", kNativeSvg}};
    for (int mode : {0, 1, 2}) {
        GlyphSettingsScope scope(settingsOf(mode, "#101116"), true);
        for (bool dark : {false, true}) {
            EXPECT_EQ(vek::colorizeGlyphSvg(native, dark), kNativeSvg) << mode;
            EXPECT_EQ(vek::glyphIconSvgText(native, dark), kNativeSvg) << mode;
        }
    }
}

TEST(GlyphIconSvgText, LightensOnlyOriginalPicturesInTheDarkTheme)
{
    const QJsonObject entry = vek::catalogEntry("flow.for");
    const QString svg = catalogSvg("flow.for");
    {
        GlyphSettingsScope scope(settingsOf(0, ""), false);
        EXPECT_EQ(vek::glyphIconSvgText(entry, false), svg);
        const QString lightened = vek::glyphIconSvgText(entry, true);
        EXPECT_EQ(lightened, vek::lightenGlyphSvgForDark(svg));
        EXPECT_NE(lightened, svg);
    }
    GlyphSettingsScope scope(settingsOf(1, "#101116"), false);
    EXPECT_EQ(vek::glyphIconSvgText(entry, true), expectedSvg("flow.for", false, {{"#255e89", "#39719d"}}));
}

} // namespace
