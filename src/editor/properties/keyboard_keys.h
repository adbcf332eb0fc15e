#pragma once

#include <QString>

#include <optional>

namespace vek {

// What the on-screen keypad and the Operators palette put into a value cell.

// The cell text after the keypad key `key`: digits, operators and brackets
// are appended, the words "div", "AND", "OR", "XOR" and "NOT" with a blank on
// each side; "NEWLINE" appends the two-character escape \n, "QUOTE" a double
// quote, "BACKSLASH" a backslash; "BACK" drops the last character and "CLEAR"
// empties the text. Nothing for any other key.
std::optional<QString> keypadKeyText(const QString& text, const QString& key);
// The characters a keypad key inserts; nothing for "BACK", "CLEAR" and the
// keys that are not text keys.
std::optional<QString> keypadKeyInsertion(const QString& key);

// Whether the property row `key` holds an expression, so that a snippet may
// go into it: one of the expression keys or an "arg:" row.
bool isExpressionPropertyKey(const QString& key);

// The text an Operators palette token inserts: a call template for the
// functions, the operator between blanks for everything else.
QString expressionSnippet(const QString& token);

}  // namespace vek
