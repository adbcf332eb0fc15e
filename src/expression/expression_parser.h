#pragma once

#include "core/json_node.h"

#include <QString>
#include <QStringList>

namespace vek {

// Deepest nesting (parentheses, brackets, calls, unary operators) the parser
// accepts, and twice the height of the tallest tree it builds (chains such as
// "a + b + ..." grow a tree without nesting). Beyond either, the text fails
// with "Expression too deep at byte N".
constexpr int kMaxExpressionDepth = 256;

// Parses expression text into expression nodes. The expected type enables
// the fill and collection literals. Throws std::runtime_error with a message
// that, for grammar errors, ends in " at byte N".
J parseTypedExpression(const QString& text, const QString& expectedType);

// The comma-separated top-level parts of a list text, each trimmed. Throws
// std::runtime_error("Unbalanced expression").
QStringList splitTopLevel(const QString& text);

}  // namespace vek
