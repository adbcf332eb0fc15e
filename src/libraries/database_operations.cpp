#include "libraries/database_operations.h"

#include "core/json_node.h"

namespace vek::library {

// The database family's checks are not in place yet: db.insert passes
// unchecked and database expressions type as "?".
void checkDatabaseInsert(CheckContext&, const J&) {}

std::string inferDatabaseBuiltin(CheckContext&, const J&)
{
    return "?";
}

// The database statement's run-time half is not in place yet: it stops the run.
void executeDatabaseInsert(const J& node, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported statement: " + node.member("kind").text);
}

// The database functions are not in place yet: each one stops the run.
Value evalDatabaseBuiltin(const J& node, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported expression: " + node.member("kind").text);
}

}  // namespace vek::library
