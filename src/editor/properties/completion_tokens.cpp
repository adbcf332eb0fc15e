// Which token of a cell's text the cursor is in and how a completion replaces it.
#include "editor/properties/completion_tokens.h"

namespace vek {

// Half of a surrogate pair is not a letter, so a character outside the basic plane ends a token.
bool isTokenCharacter(QChar character)
{
    return character.isLetterOrNumber() || character == QLatin1Char('_');
}

TokenSpan tokenAt(const QString& text, int cursor)
{
    TokenSpan span;
    // The clamped cursor sits between characters and both ends walk outwards from it. In "ab+cd" a
    // cursor of 4 gives [3, 5), and a cursor of 2, right behind "ab", gives [0, 2).
    span.start = span.end = qBound(0, cursor, static_cast<int>(text.size()));
    while (span.start > 0 && isTokenCharacter(text.at(span.start - 1))) --span.start;
    while (span.end < text.size() && isTokenCharacter(text.at(span.end))) ++span.end;
    return span;
}

bool cursorInString(const QString& text, int cursor)
{
    const int end = qBound(0, cursor, static_cast<int>(text.size()));
    bool inString = false;
    for (int i = 0; i < end; ++i) {
        const QChar character = text.at(i);
        if (!inString) {
            inString = character == QLatin1Char('"');
        } else if (character == QLatin1Char('\\')) {
            // Skips the escaped character, so the \" in "a\"b" does not close the literal. With
            // the cursor right after a backslash the loop simply ends, still inside.
            ++i;
        } else if (character == QLatin1Char('"')) {
            inString = false;
        }
    }
    return inString;
}

bool tokenIsWholeField(const QString& text, TokenSpan span)
{
    return text.left(span.start).trimmed().isEmpty() && text.mid(span.end).trimmed().isEmpty();
}

TokenReplacement replaceToken(const QString& text, TokenSpan span, const QString& word)
{
    TokenReplacement result;
    result.text = text.left(span.start) + word + text.mid(span.end);
    result.cursor = span.start + word.size();
    return result;
}

}  // namespace vek
