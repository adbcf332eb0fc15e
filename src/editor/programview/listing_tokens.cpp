/*
 * Splits a listing line into classed tokens with a single regular expression and supplies the
 * colours for tokens, guides, bands and marks. Token positions index into the original text, so
 * callers can cut out the word and ask for its colour. An invalid colour is a normal answer and
 * means that the text keeps the pen it is drawn with. The functions keep no state apart from the
 * expression, which is built once.
 */
#include "listing_tokens.h"

#include <QRegularExpression>

namespace vek {

namespace {

// One alternative per class, in scanning order; the first that matches at a
// position wins, each takes its longest match.
QString tokenPattern()
{
    // Strings come before identifiers, so words inside quotes are not split off, and a missing
    // closing quote lets the string run to the end. Two-character comparisons precede single
    // characters, so "<=" is one operator. A sign before a number is a separate operator: "-5"
    // gives two tokens, while "1.5e-3" is one number. A marker takes two following blanks along if
    // both are there.
    return QStringLiteral(
        "(\"(?:\\\\.|[^\"\\\\])*\"?)"
        "|([A-Za-z_][A-Za-z0-9_]*)"
        "|([0-9]+(?:\\.[0-9]*)?(?:[eE][+-]?[0-9]+)?)"
        "|(!=|<=|>=|[+*/%<>=!\\-\\x{2190}\\x{2192}\\x{2194}\\x{0394}\\x{2212}\\x{00D7}])"
        "|([()\\[\\],:])"
        "|([\\x{E000}-\\x{E008}](?:  )?)");
}

const QRegularExpression& tokenExpression()
{
    static const QRegularExpression expression = [] {
        // The dot must match line breaks too, so that a backslash before one still counts as an
        // escape inside a string.
        QRegularExpression built(tokenPattern(), QRegularExpression::DotMatchesEverythingOption);
        built.optimize();
        return built;
    }();
    return expression;
}

// Indexed by group number minus one, so the order must follow the groups of the pattern; a new
// group also needs the loop bound in tokenizeListingLine raised.
constexpr ListingTokenClass kClassOfGroup[] = {ListingTokenClass::String,   ListingTokenClass::Identifier,
                                               ListingTokenClass::Number,   ListingTokenClass::Operator,
                                               ListingTokenClass::Punctuation, ListingTokenClass::Marker};

bool isOneOf(const QString& word, std::initializer_list<const char*> words)
{
    for (const char* candidate : words)
        if (word == QLatin1String(candidate)) return true;
    return false;
}

QColor pick(bool dark, const char* darkName, const char* lightName)
{
    return QColor(QLatin1String(dark ? darkName : lightName));
}

QColor identifierColor(const QString& word, bool dark)
{
    // Matching is case-sensitive. "div" is coloured like the logic words but is not one for
    // isLogicWord.
    if (isOneOf(word, {"AND", "OR", "XOR", "NOT", "div"})) return pick(dark, "#e8b56b", "#925000");
    if (isOneOf(word, {"true", "false"})) return pick(dark, "#d1a6f2", "#71439b");
    if (isOneOf(word, {"int64", "float64", "matrix64", "bool", "string", "void", "value", "ref", "readonly"}))
        return pick(dark, "#80c9ef", "#075e91");
    return QColor();
}

}  // namespace

std::vector<ListingToken> tokenizeListingLine(const QString& text)
{
    std::vector<ListingToken> tokens;
    QRegularExpressionMatchIterator matches = tokenExpression().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (int group = 1; group <= 6; ++group) {
            // Only the alternative that matched has a length, so the first non-empty group gives
            // the class. For "a <= 10" the tokens are start 0 length 1, start 2 length 2 and start
            // 5 length 2; blanks and other unmatched characters produce none.
            if (match.capturedLength(group) == 0) continue;
            tokens.push_back({match.capturedStart(group), match.capturedLength(group), kClassOfGroup[group - 1]});
            break;
        }
    }
    return tokens;
}

QString markerIconKey(QChar marker)
{
    // The two blanks belong to the key, so it is the same whether or not the line has blanks after
    // the marker.
    return QString(marker) + QLatin1String("  ");
}

bool isLogicWord(const QString& identifier)
{
    return isOneOf(identifier, {"AND", "OR", "XOR", "NOT"});
}

QColor tokenColor(ListingTokenClass tokenClass, const QString& token, bool dark)
{
    switch (tokenClass) {
    case ListingTokenClass::String: return pick(dark, "#9ed5a5", "#246b32");
    case ListingTokenClass::Identifier: return identifierColor(token, dark);
    case ListingTokenClass::Number: return pick(dark, "#f2cf85", "#895400");
    case ListingTokenClass::Operator: return pick(dark, "#e8b56b", "#925000");
    case ListingTokenClass::Punctuation: return pick(dark, "#aabbd0", "#536477");
    // Markers have no text colour; they are meant to be covered by icons, and without one they
    // keep the line's pen.
    case ListingTokenClass::Marker: return QColor();
    }
    return QColor();
}

QColor guideColorForKind(const QString& ownerKind, bool dark)
{
    if (ownerKind == QLatin1String("flow.if")) return pick(dark, "#d49b49", "#854b00");
    if (ownerKind.startsWith(QLatin1String("fn."))) return pick(dark, "#a68bd4", "#60418b");
    return pick(dark, "#499bd7", "#155b91");
}

namespace listing_colors {

QColor selectionBand() { return QColor(54, 138, 202, 55); }

QColor diagnosticBand(int severity)
{
    // Only 2 selects the error colour; any other severity is shown as a warning. The low alpha
    // keeps what lies beneath visible.
    return severity == 2 ? QColor(220, 55, 55, 35) : QColor(220, 155, 35, 28);
}

QColor diagnosticStrip(int severity)
{
    return QColor(QLatin1String(severity == 2 ? "#e34e4e" : "#c48a24"));
}

QColor executionBand() { return QColor(170, 120, 25, 75); }

QColor breakpointDot() { return QColor(QStringLiteral("#ef6464")); }

QColor executionNote(bool dark) { return pick(dark, "#dcad55", "#855300"); }

// Fixed dark colours, independent of the palette, so a dark theme does not put light text on
// paper.
QColor printedLinePen(bool comment) { return QColor(QLatin1String(comment ? "#52606b" : "#18212b")); }

}  // namespace listing_colors

}  // namespace vek
