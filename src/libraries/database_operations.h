#pragma once

#include "libraries/library_callbacks.h"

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
const std::string& columnType(const Value& schema, std::size_t column);
// The column's index; fails with "Unknown database column: " + name when the schema lacks it.
std::size_t findColumn(const Value& schema, const std::string& name, const RuntimeCallbacks& callbacks);

void checkDatabaseInsert(CheckContext& context, const J& node);
// Type of a "database", "db_find" or db accessor expression.
std::string inferDatabaseBuiltin(CheckContext& context, const J& node);

void executeDatabaseInsert(const J& node, const RuntimeCallbacks& callbacks);
Value evalDatabaseBuiltin(const J& node, const RuntimeCallbacks& callbacks);

}  // namespace vek::library
