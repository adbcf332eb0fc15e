// The editor's themes as they are drawn.
#include "editor/window/editor.h"
#include "editor/window/editor_theme.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "fresh_editor_state.h"

#include <algorithm>

namespace vek {
namespace {

class EditorTheme : public vek_test::FreshEditorState<::testing::TestWithParam<bool>> {};

// The spread of grey levels in `image`: how far its darkest and lightest
// pixels lie apart.
int greySpread(const QImage& image)
{
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    }
    return lightest - darkest;
}

TEST_P(EditorTheme, TheTabCloseMarkStandsOutFromItsTab)
{
    const bool dark = GetParam();
    Editor editor;
    editor.form().actionDark->setChecked(dark);
    editor.applyTheme(dark);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTabBar* bar = editor.form().documentTabs->tabBar();
    QWidget* close = bar->tabButton(0, QTabBar::RightSide);
    if (!close)
        close = bar->tabButton(0, QTabBar::LeftSide);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isVisible());
    const QImage drawn = bar->grab(close->geometry()).toImage();
    // A mark in the tab's own shade is lost: the mark and the tab behind it
    // must lie far apart, in either direction.
    EXPECT_GT(greySpread(drawn), 110) << (dark ? "dark" : "light") << " theme";
}

struct RoleColor {
    QPalette::ColorRole role;
    const char* color;
};

// The dark theme's colours, set for every colour group.
const RoleColor kDarkRoles[] = {
    {QPalette::Window, "#10131d"},      {QPalette::Base, "#070b14"},        {QPalette::AlternateBase, "#151b29"},
    {QPalette::WindowText, "#e7edf7"},  {QPalette::Text, "#e7edf7"},        {QPalette::Button, "#171e2d"},
    {QPalette::Mid, "#91a0b5"},         {QPalette::Highlight, "#234468"},   {QPalette::HighlightedText, "#ffffff"},
    {QPalette::ToolTipBase, "#171e2d"}, {QPalette::ToolTipText, "#ffffff"},
};

const QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// Dark sets its colour table on the application; light gives back the
// style's standard palette whole and drops every style sheet rule.
class EditorThemeSwitch : public vek_test::FreshEditorState<> {};

TEST_F(EditorThemeSwitch, DarkSetsItsColoursAndLightRestoresTheStandardPalette)
{
    Editor editor;
    editor.form().actionDark->setChecked(false);
    editor.form().actionDark->setChecked(true);
    const QPalette dark = QApplication::palette();
    for (const RoleColor& entry : kDarkRoles) {
        for (QPalette::ColorGroup group : kGroups)
            EXPECT_EQ(dark.color(group, entry.role), QColor(entry.color)) << entry.color << " group " << group;
    }
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::ButtonText), QColor("#e7edf7"));
    EXPECT_EQ(dark.color(QPalette::Disabled, QPalette::ButtonText), QColor("#637187"));
    EXPECT_EQ(qApp->styleSheet(), kDarkEditorStyleSheet);

    editor.form().actionDark->setChecked(false);
    const QPalette light = QApplication::palette();
    const QPalette standard = QApplication::style()->standardPalette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        if (role == QPalette::NoRole)
            continue;
        for (QPalette::ColorGroup group : kGroups) {
            const auto colorRole = static_cast<QPalette::ColorRole>(role);
            EXPECT_EQ(light.color(group, colorRole), standard.color(group, colorRole))
                << "role " << role << " group " << group;
        }
    }
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothThemes, EditorTheme, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dark" : "Light";
                         });

}  // namespace
}  // namespace vek
