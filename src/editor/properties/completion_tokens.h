#pragma once

#include <QString>

namespace vek {

// The characters [start, end) of a line of text.
struct TokenSpan {
    int start = 0;
    int end = 0;
    bool operator==(const TokenSpan& other) const { return start == other.start && end == other.end; }
};

// A character of a name or word: a letter, a digit or "_".
bool isTokenCharacter(QChar character);

// The run of token characters around `cursor`; start = end = cursor when
// neither neighbour is one.
TokenSpan tokenAt(const QString& text, int cursor);

// Whether `cursor` lies inside a string literal: a double quote opens one,
// inside it a backslash escapes the next character and a double quote
// closes it.
bool cursorInString(const QString& text, int cursor);

// Whether the token is all the text holds, blanks aside.
bool tokenIsWholeField(const QString& text, TokenSpan span);

// A text with a word put in place of a token, and the cursor right after it.
struct TokenReplacement {
    QString text;
    int cursor = 0;
};
TokenReplacement replaceToken(const QString& text, TokenSpan span, const QString& word);

}  // namespace vek
