// The editor's themes as they are drawn.
#include "editor/window/editor.h"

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

INSTANTIATE_TEST_SUITE_P(BothThemes, EditorTheme, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dark" : "Light";
                         });

}  // namespace
}  // namespace vek
