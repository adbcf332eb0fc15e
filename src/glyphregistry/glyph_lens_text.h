#pragma once

#include <QColor>
#include <QIcon>
#include <QJsonObject>
#include <QPixmap>
#include <QString>

namespace vek {

// Appends "<p><b>label:</b> value</p>", both escaped; nothing for an empty value.
void appendHelpRow(QString& html, const QString& label, const QString& value);

// The lens's reading of a catalog entry: label, summary, the catalog-only
// note, signature, object, action, qualifier, one row per parameter (or the
// note that the catalog has none), the context, the key and the closing hint.
QString glyphLensHtml(const QJsonObject& entry, const QString& key, const QString& context, bool english);

// The 144 x 144 lens picture: the icon in the central 128 x 128 square over
// the glyph background colour.
QPixmap glyphLensPicture(const QIcon& icon, const QColor& background);

// The glyph key of an Operators palette token: the comparison tokens read as
// their logic glyphs, every other token as the listing reads it.
QString operatorTokenGlyphKey(const QString& token);

}  // namespace vek
