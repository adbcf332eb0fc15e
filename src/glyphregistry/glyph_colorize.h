#pragma once

#include <QJsonObject>
#include <QString>

namespace vek {

// The display picture of a glyph entry for the current colour settings:
// glyphSvgText, then in the adaptive modes every colour adapted against
// glyphBackgroundColor for the glyph's complexity at the 24 px design size.
// A reviewed picture first takes its glyph's catalog colour. Native glyph
// entries (family "external") keep their own picture in every mode.
QString colorizeGlyphSvg(const QJsonObject& entry, bool dark);

// The picture a glyph icon holds: colorizeGlyphSvg, lightened for the dark
// theme in Original mode; a native picture as it is.
QString glyphIconSvgText(const QJsonObject& entry, bool dark);

} // namespace vek
