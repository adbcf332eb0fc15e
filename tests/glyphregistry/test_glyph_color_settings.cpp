/*
 * Checks how glyph colour settings are read from, clamped on the way out of, and saved to a
 * QSettings ini file, and how the glyph background colour is chosen. The fixture gives each test
 * an ini file of its own in a temporary directory, so stored keys do not leak from one test to the
 * next. The process-wide record is touched by a single test, which copies it first and puts it
 * back at the end.
 */
#include "glyphregistry/glyph_background.h"
#include "glyphregistry/glyph_color_settings.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>


namespace {

using vek::GlyphColorSettings;

// The numeric field a settings key fills.
double numberField(const GlyphColorSettings& read, const QString& key)
{
    if (key == vek::kGlyphColorModeKey) return read.mode;
    if (key == vek::kGlyphColorAmountKey) return read.amount;
    if (key == vek::kGlyphColorGammaKey) return read.gamma;
    if (key == vek::kGlyphColorChromaKey) return read.chroma;
    // Any key not named above ends here, so a new numeric setting needs its own line or its cases
    // would silently compare the minimum contrast.
    return read.minimumContrast;
}

class GlyphColorSettingsFile : public ::testing::Test {
protected:
    // Must stay declared before settings, whose path is built from it. Members are destroyed in
    // reverse order, so the directory still exists when QSettings writes its pending values.
    QTemporaryDir dir;
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
};

TEST_F(GlyphColorSettingsFile, MissingKeysGiveTheDefaults)
{
    const GlyphColorSettings read = vek::readGlyphColorSettings(settings);
    EXPECT_EQ(read.mode, vek::GlyphColorOriginal);
    EXPECT_DOUBLE_EQ(read.amount, 0.85);
    EXPECT_DOUBLE_EQ(read.gamma, 1.6);
    EXPECT_DOUBLE_EQ(read.chroma, 1.2);
    EXPECT_DOUBLE_EQ(read.minimumContrast, 3.0);
    EXPECT_TRUE(read.background.isEmpty());
}

// Each stored value, read back through the ini file, and what the field becomes.
TEST_F(GlyphColorSettingsFile, StoredValuesAreClampedToTheirRanges)
{
    // The ranges are 0 to 2 for mode, 0 to 1 for amount, 0.5 to 3 for gamma, 0.5 to 1.5 for chroma
    // and 3 to 7 for minimum contrast. A value that is no finite number gives the default and not
    // the nearest limit: "inf" as amount becomes 0.85, not 1.0.
    const struct {
        const char* key;
        QVariant stored;
        double expected;
    } cases[] = {
        {vek::kGlyphColorModeKey, 7, 2},
        {vek::kGlyphColorModeKey, -1, 0},
        {vek::kGlyphColorModeKey, 1, 1},
        {vek::kGlyphColorModeKey, "two", 0},
        {vek::kGlyphColorAmountKey, 1.4, 1.0},
        {vek::kGlyphColorAmountKey, -0.5, 0.0},
        {vek::kGlyphColorAmountKey, 0.3, 0.3},
        {vek::kGlyphColorAmountKey, "nan", 0.85},
        {vek::kGlyphColorAmountKey, "inf", 0.85},
        {vek::kGlyphColorGammaKey, "-inf", 1.6},
        {vek::kGlyphColorGammaKey, 0.1, 0.5},
        {vek::kGlyphColorGammaKey, 9, 3.0},
        {vek::kGlyphColorChromaKey, 2.0, 1.5},
        {vek::kGlyphColorChromaKey, 0.0, 0.5},
        {vek::kGlyphColorMinimumKey, 2, 3.0},
        {vek::kGlyphColorMinimumKey, 8.5, 7.0},
        {vek::kGlyphColorMinimumKey, 4.25, 4.25},
        {vek::kGlyphColorMinimumKey, "", 3.0},
    };
    for (const auto& c : cases) {
        // Leaves the key under test as the only one stored.
        settings.clear();
        settings.setValue(c.key, c.stored);
        // Pushes the pending value to the file before a second QSettings object opens the same
        // path.
        settings.sync();
        QSettings reread(settings.fileName(), QSettings::IniFormat);
        const GlyphColorSettings read = vek::readGlyphColorSettings(reread);
        EXPECT_DOUBLE_EQ(numberField(read, c.key), c.expected) << c.key << " " << c.stored.toString().toStdString();
    }
}

TEST_F(GlyphColorSettingsFile, BackgroundIsKeptOnlyWhenItNamesAColour)
{
    // The text is kept as stored, so "black" is not rewritten as a hex code. "#12345" has five
    // digits, a length that Qt does not accept as a colour.
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"#070b14", "#070b14"},
        {"black", "black"},
        {"custom", ""},
        {"#12345", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        settings.setValue(vek::kGlyphColorBackgroundKey, c.stored);
        EXPECT_EQ(vek::readGlyphColorSettings(settings).background, QString(c.expected)) << c.stored;
    }
}

TEST_F(GlyphColorSettingsFile, LoadReplacesTheProcessWideRecord)
{
    // The later checks are EXPECTs, which carry on after a failure, so the line that restores this
    // copy is still reached.
    const GlyphColorSettings saved = vek::glyphColorSettings();
    settings.setValue(vek::kGlyphColorModeKey, 1);
    settings.setValue(vek::kGlyphColorBackgroundKey, "#000000");
    vek::loadGlyphColorSettings(settings);
    EXPECT_EQ(vek::glyphColorSettings().mode, 1);
    EXPECT_EQ(vek::glyphColorSettings().background, QString("#000000"));
    // No amount was stored, so the loaded record holds the default.
    EXPECT_DOUBLE_EQ(vek::glyphColorSettings().amount, 0.85);
    vek::glyphColorSettings() = saved;
}

TEST_F(GlyphColorSettingsFile, SavedValuesReadBackAlike)
{
    // Each value differs from its default and lies inside its range: a field that is not saved
    // would show up, and clamping cannot alter one.
    GlyphColorSettings saved;
    saved.mode = vek::GlyphColorAdaptiveD;
    saved.amount = 0.35;
    saved.gamma = 2.4;
    saved.chroma = 0.75;
    saved.minimumContrast = 6.5;
    saved.background = "#123456";
    vek::saveGlyphColorSettings(settings, saved);
    settings.sync();
    QSettings reread(settings.fileName(), QSettings::IniFormat);
    const GlyphColorSettings read = vek::readGlyphColorSettings(reread);
    EXPECT_EQ(read.mode, saved.mode);
    EXPECT_DOUBLE_EQ(read.amount, saved.amount);
    EXPECT_DOUBLE_EQ(read.gamma, saved.gamma);
    EXPECT_DOUBLE_EQ(read.chroma, saved.chroma);
    EXPECT_DOUBLE_EQ(read.minimumContrast, saved.minimumContrast);
    EXPECT_EQ(read.background, saved.background);
}

TEST(GlyphBackground, NamedColourElseThePaletteBase)
{
    const QPalette palette(QColor("#336699"));
    GlyphColorSettings settings;
    EXPECT_EQ(vek::glyphBackgroundColorFor(settings, palette), palette.color(QPalette::Base));
    settings.background = "#070b14";
    // Hex 07, 0b and 14 are 7, 11 and 20.
    EXPECT_EQ(vek::glyphBackgroundColorFor(settings, palette), QColor(7, 11, 20));
    // Set directly on the record, this text has not passed the filter in readGlyphColorSettings,
    // so the colour function has to fall back by itself.
    settings.background = "no colour";
    EXPECT_EQ(vek::glyphBackgroundColorFor(settings, palette), palette.color(QPalette::Base));
}

} // namespace
