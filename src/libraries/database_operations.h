#pragma once

#include "libraries/library_callbacks.h"

#include <string>

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

void checkDatabaseInsert(CheckContext& context, const J& node);
// Type of a "database", "db_find" or db accessor expression.
std::string inferDatabaseBuiltin(CheckContext& context, const J& node);

void executeDatabaseInsert(const J& node, const RuntimeCallbacks& callbacks);
Value evalDatabaseBuiltin(const J& node, const RuntimeCallbacks& callbacks);

}  // namespace vek::library
