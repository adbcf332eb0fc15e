#pragma once

#include "libraries/library_callbacks.h"
#include "libraries/node_operands.h"

#include <cstddef>
#include <string>

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// The layout of a database value: element 0 is the schema, the column names
// and types in pairs, then one element per row with one field per column.
const Value& schemaOf(const Value& database, const RuntimeCallbacks& callbacks);
// The schema, or one without columns when the value has none.
const Value& schemaOrEmpty(const Value& database);
// Inline: an insertion reads it for every field.
inline const std::string& columnType(const Value& schema, std::size_t column)
{
    return schema.elements()[2 * column + 1].text();
}
// The index of the first column of that name among the schema's complete
// name and type pairs (a trailing name without its type is no column); fails
// with "Unknown database column: " + name when there is none.
std::size_t findColumn(const Value& schema, const std::string& name, const RuntimeCallbacks& callbacks);

void checkDatabaseInsert(CheckContext& context, const J& node);
// Type of a "database", "db_find" or db accessor expression.
std::string inferDatabaseBuiltin(CheckContext& context, const J& node);

void executeDatabaseInsert(const NodeOperands& operands, const RuntimeCallbacks& callbacks);
Value evalDatabaseBuiltin(const J& node, const NodeOperands& operands, const RuntimeCallbacks& callbacks);

}  // namespace vek::library
