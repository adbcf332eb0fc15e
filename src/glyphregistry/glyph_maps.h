#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

namespace vek {

// What every view uses to draw and name a glyph, by glyph key. Rebuilt as a
// whole when the language, the theme or the glyph colours change.
struct GlyphMaps {
    QHash<QString, QIcon> icons;
    // The label in the interface language.
    QHash<QString, QString> labels;
    // The help card, HTML.
    QHash<QString, QString> tips;
};

// The 21 functions of the expression language that have a glyph of their
// own ("expr." followed by the name), in palette order.
const QStringList& expressionFunctionNames();

// One label, icon and help card for every entry of the embedded catalog and
// every native glyph entry. The icons hold glyphIconSvgText of their entry
// (a native entry's own picture, unchanged). Needs a GUI application.
GlyphMaps buildGlyphMaps(bool english, bool dark);

// The icons the listing draws in front of tokens of a line text: the logic
// operators, the nine marker texts, "format" and the expression functions. A
// token whose glyph has no icon gets a null icon.
QHash<QString, QIcon> listingTokenIcons(const GlyphMaps& maps);

}  // namespace vek
