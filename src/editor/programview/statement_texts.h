#pragma once

#include <QString>

namespace vek {

class J;
struct GlyphMaps;

// Marker n (0..8): the private-use character U+E000 + n followed by
// markerGap. The listing draws each marker as a small glyph picture: 0 read
// only, 1 writable, 2 by value, 3 by reference, 4 timed, 5 unbounded,
// 6 optional, 7 protected, 8 the matrix64 type. Empty outside 0..8.
QString markerText(int n);
inline const QString markerGap = QStringLiteral("  ");
// Marks a read-only declaration in the summary.
inline const QString lockMarker = QStringLiteral(u"\U0001F512 ");

// expressionText of one member of the node; empty when it is absent.
QString fieldExpressionText(const J& node, const char* field);

// The compact one-line text of a statement's operands: the tree item's text
// and the listing line of kinds without a form of their own. Uses the labels
// only for kinds the table does not know, the icons only for "ext.call".
QString statementSummary(const J& node, const GlyphMaps& maps);

// The line the listing draws: declarations, while loops, function
// definitions and bare jumps have their own form with markers; every other
// kind gives the summary it is handed (that of this same node).
QString listingText(const J& node, const QString& summary, const GlyphMaps& maps);

}  // namespace vek
