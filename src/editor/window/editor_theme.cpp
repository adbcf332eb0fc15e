/*
 * Defines the dark theme's style sheet and lays its colours over a palette the caller passes in.
 * Nothing is applied to the application here.
 */
#include "editor/window/editor_theme.h"

#include <QColor>

namespace vek {

const QString kDarkEditorStyleSheet = QStringLiteral(
    "QPushButton { padding:6px 10px; border:1px solid #394358; border-radius:5px; } "
    "QPushButton:hover {background:#243650;} QPushButton:disabled {color:#637187;} "
    "QListWidget,QTreeWidget,QTableWidget,QScrollArea,QPlainTextEdit {border:1px solid #30394b;} "
    "QTabBar::tab {padding:6px 12px;} "
    // The style's own close mark is dark grey, lost on the dark tabs: a light
    // one, on a lighter square while pointed at or pressed.
    "QTabBar::close-button {image:url(:/res/theme/tab_close_dark.svg); border-radius:3px;} "
    "QTabBar::close-button:hover {background:#34415a;} QTabBar::close-button:pressed {background:#4a5b7a;} "
    "QHeaderView::section {background:#171e2d; color:#e7edf7; padding:4px;}");

QPalette darkEditorPalette(const QPalette& base)
{
    struct RoleColor {
        QPalette::ColorRole role;
        const char* color;
    };
    // Each string goes to QColor, which takes both #rrggbb and names such as white.
    static const RoleColor kRoles[] = {
        {QPalette::Window, "#10131d"},      {QPalette::Base, "#070b14"},
        {QPalette::AlternateBase, "#151b29"}, {QPalette::WindowText, "#e7edf7"},
        {QPalette::Text, "#e7edf7"},        {QPalette::Button, "#171e2d"},
        {QPalette::ButtonText, "#e7edf7"},  {QPalette::Mid, "#91a0b5"},
        {QPalette::Highlight, "#234468"},   {QPalette::HighlightedText, "white"},
    };
    // Roles that are not set below keep the colours of base.
    QPalette palette = base;
    for (const RoleColor& entry : kRoles)
        palette.setColor(entry.role, QColor(QLatin1String(entry.color)));
    // This must follow the loop: setColor without a group writes all groups, so ButtonText is
    // #e7edf7 everywhere until this line turns the disabled group to #637187, the colour the style
    // sheet gives disabled buttons.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x63, 0x71, 0x87));
    palette.setColor(QPalette::ToolTipBase, QColor(0x17, 0x1e, 0x2d));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    return palette;
}

}  // namespace vek
