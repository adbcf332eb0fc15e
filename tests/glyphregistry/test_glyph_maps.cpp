/*
 * Checks the label, icon and tooltip maps built from the embedded catalog for a language and a
 * theme, and the token icons derived from them. buildGlyphMaps runs first and its result is handed
 * to listingTokenIcons, which reuses the icons in it. Icons hold pixmaps, so each test starts the
 * GUI application before building anything.
 */
#include "gui_application.h"

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_maps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QPixmap>

namespace {

// Builds a marker token as a private-use character followed by two spaces; marker(3) starts with
// U+E003.
QString marker(int n) { return QString(QChar(char16_t(0xE000 + n))) + QStringLiteral("  "); }

TEST(GlyphMaps, EveryCatalogGlyphInTheChosenLanguage)
{
    ensureGuiApplication();
    const vek::GlyphMaps italian = vek::buildGlyphMaps(false, false);
    const vek::GlyphMaps english = vek::buildGlyphMaps(true, false);
    const int glyphs = vek::catalogObject().value("glyphs").toArray().size();
    ASSERT_GT(glyphs, 0);
    for (const vek::GlyphMaps* maps : {&italian, &english}) {
        // The maps are keyed by glyph id, so a repeated id would collapse into one entry and leave
        // the size short of the catalog's count.
        EXPECT_EQ(maps->labels.size(), glyphs);
        EXPECT_EQ(maps->icons.size(), glyphs);
        EXPECT_EQ(maps->tips.size(), glyphs);
    }
    EXPECT_EQ(italian.labels.value("flow.for"), "Iterazione");
    EXPECT_EQ(english.labels.value("flow.for"), "Iteration");
    EXPECT_EQ(italian.labels.value("expr.format"), "Formato");
    EXPECT_EQ(english.labels.value("expr.format"), "Format");
    EXPECT_TRUE(english.tips.value("flow.for").contains("Iteration"));
    // A tooltip that mixed both languages would pass the check above but fail here.
    EXPECT_FALSE(english.tips.value("flow.for").contains("Iterazione"));
    EXPECT_FALSE(english.icons.contains("no.such.glyph"));
}

TEST(GlyphMaps, ThemeReachesThePictures)
{
    ensureGuiApplication();
    const QImage light = vek::buildGlyphMaps(true, false).icons.value("flow.for").pixmap(48).toImage();
    const QImage dark = vek::buildGlyphMaps(true, true).icons.value("flow.for").pixmap(48).toImage();
    ASSERT_FALSE(light.isNull());
    EXPECT_NE(light, dark);
}

TEST(GlyphMaps, TokenIconsShareTheIconsOfTheirGlyphs)
{
    ensureGuiApplication();
    const vek::GlyphMaps maps = vek::buildGlyphMaps(true, false);
    const QHash<QString, QIcon> tokens = vek::listingTokenIcons(maps);
    // The sum is 35 tokens, nine of them the markers 0 to 8; adding a token to the listing means
    // raising it.
    EXPECT_EQ(tokens.size(), 4 + 9 + 1 + 21);
    const std::pair<QString, QString> expected[] = {
        {"AND", "logic.and"},         {"NOT", "logic.not"},         {marker(0), "mod.readonly"},
        {marker(1), "mod.writable"},  {marker(2), "mod.value"},     {marker(3), "mod.reference"},
        {marker(4), "mod.timed"},     {marker(5), "mod.unbounded"}, {marker(6), "mod.optional"},
        {marker(7), "mod.protected"}, {marker(8), "data.matrix64"}, {"format", "expr.format"},
        {"csv_parse", "expr.csv_parse"}, {"cols", "expr.cols"},
    };
    for (const auto& [token, key] : expected) {
        ASSERT_TRUE(tokens.contains(token)) << key.toStdString();
        // QIcon has no equality operator. Copies of an icon keep its cache key, so equal keys show
        // that the token holds the glyph's own icon and not a second one drawn from the same
        // picture.
        EXPECT_EQ(tokens.value(token).cacheKey(), maps.icons.value(key).cacheKey()) << key.toStdString();
    }
    for (const QIcon& icon : tokens) EXPECT_FALSE(icon.isNull());

    // Without pictures every token is still there, with a null icon.
    const QHash<QString, QIcon> bare = vek::listingTokenIcons(vek::GlyphMaps{});
    // An empty GlyphMaps has no icon for any key, yet the set of tokens must not depend on that.
    EXPECT_EQ(bare.size(), tokens.size());
    for (const QIcon& icon : bare) EXPECT_TRUE(icon.isNull());
}

}  // namespace
