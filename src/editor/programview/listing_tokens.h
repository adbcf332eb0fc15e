#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace vek {

// Lexical classes of a listing line, in the order the scanner tries them.
enum class ListingTokenClass { String, Identifier, Number, Operator, Punctuation, Marker };

struct ListingToken {
    int start = 0;
    int length = 0;
    ListingTokenClass tokenClass = ListingTokenClass::Identifier;
};

// Splits a listing line into tokens; characters no class matches are skipped.
// A marker token takes in the two blanks that follow its character, when both
// are there, so that it spells the key of its icon.
std::vector<ListingToken> tokenizeListingLine(const QString& text);

// The icon key of a marker token: its character followed by two blanks.
QString markerIconKey(QChar marker);

// Whether the identifier always looks for a glyph icon, with or without a
// following parenthesis.
bool isLogicWord(const QString& identifier);

// The syntax colour of a token in the dark or light variant; an invalid colour
// when the token keeps the row's pen.
QColor tokenColor(ListingTokenClass tokenClass, const QString& token, bool dark);

// The colour of a block guide by the kind of the block's owner statement.
QColor guideColorForKind(const QString& ownerKind, bool dark);

// Fixed colours of the listing.
namespace listing_colors {
QColor selectionBand();
QColor diagnosticBand(int severity);
QColor diagnosticStrip(int severity);
QColor executionBand();
QColor breakpointDot();
QColor executionNote(bool dark);
QColor printedLinePen(bool comment);
}  // namespace listing_colors

}  // namespace vek
