#pragma once

#include <QString>

namespace vek {

// The user settings shared by the entry point, the stand-alone run and the
// console.
inline const QString kSettingsOrganization = QStringLiteral("Lumora Varnesi");
inline const QString kSettingsApplication = QStringLiteral("VEK Editor");

inline const QString kDarkPaletteKey = QStringLiteral("dark");
inline const QString kConsoleGeometryKey = QStringLiteral("console/geometry");
inline const QString kConsolePreferredWidthKey = QStringLiteral("console/preferredWidth");
inline const QString kConsolePreferredHeightKey = QStringLiteral("console/preferredHeight");

}  // namespace vek
