#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStyle>

namespace vek_test {

inline void clearEditorSettings()
{
    QSettings settings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"));
    settings.clear();
    settings.sync();
}

// Every test starts as a first start does: empty user settings and no
// application-wide theme (widgets created under a style sheet lose the fonts
// set on them).
template <typename Base = ::testing::Test>
class FreshEditorState : public Base {
protected:
    void SetUp() override { clearEditorSettings(); }
    void TearDown() override
    {
        clearEditorSettings();
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
};

}  // namespace vek_test
