#pragma once

#include <QString>

namespace vek {

class J;

// The glyph of a declaration node, chosen by the text of its "type" member
// (empty when absent): the named kinds, tree<> and list<> of a scalar, then
// by array rank.
QString declarationGlyph(const J& declaration);

// The glyph of an operator or function token: AND/OR/XOR/NOT are logic
// glyphs, a leading matrix64 marker is data.matrix64, a leading modifier
// marker (U+E000..U+E007) its modifier whatever follows, anything else the
// "expr." key of the whole token.
QString tokenGlyphKey(const QString& token);

} // namespace vek
