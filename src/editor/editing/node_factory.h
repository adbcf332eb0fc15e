#pragma once

#include "core/json_node.h"

#include <QString>

#include <string>

namespace vek {

// The statement a glyph inserts: a node of the glyph's kind, with a fresh id
// and default operands the user then edits; a native operation listed in
// nativeArgumentCounts gives an "ext.call" with that many arguments. Never
// fails: a key outside every table gives a node with only "kind" and "id".
J make(const QString& key);

// node[field] := the text as a JSON string.
void setStringField(J& node, const std::string& field, const QString& text);
// node[field] := the expression parsed from the text, with no expected type.
void setExpressionField(J& node, const std::string& field, const QString& expressionText);

// The six collection operations: op.copy, op.move, op.delete, op.find,
// op.sort and op.filter.
bool isCollectionOperationKind(const std::string& kind);

}  // namespace vek
