/*
 * Checks through QFontInfo, which describes the font really matched, and changes family and style
 * hint if that is proportional.
 */
#include "libraries/fixed_pitch_font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace vek {

QFont fixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

}  // namespace vek
