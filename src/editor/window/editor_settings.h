#pragma once

#include <QString>

namespace vek {

// The editor's keys in the user settings. "dark" is shared with the
// stand-alone run (console/console_settings.h), the glyph keys live with the
// glyph layer (glyphregistry).
inline const QString kWindowGeometryKey = QStringLiteral("ide/geometry");
inline const QString kWindowStateKey = QStringLiteral("ide/state");
inline const QString kSplitterKey = QStringLiteral("ide/splitter");
inline const QString kAutoValidateKey = QStringLiteral("ide/autoValidate");
inline const QString kFixedCodeKey = QStringLiteral("fixedCode");
inline const QString kSyntaxColorsKey = QStringLiteral("syntaxColors");
inline const QString kEnglishKey = QStringLiteral("english");
// Zoom levels in percent (50 to 250).
inline const QString kSourceZoomKey = QStringLiteral("ide/sourceZoom");
inline const QString kPaletteZoomKey = QStringLiteral("ide/paletteZoom");

// The on-screen keyboard's position (a point).
inline const QString kKeyboardPositionKey = QStringLiteral("keyboardPosition");

// The version restoreState accepts for "ide/state".
inline constexpr int kWindowStateVersion = 1;

}  // namespace vek
