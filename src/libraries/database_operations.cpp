#include "libraries/database_operations.h"

namespace vek::library {

// The database family's checks are not in place yet: db.insert passes
// unchecked and database expressions type as "?".
void checkDatabaseInsert(CheckContext&, const J&) {}

std::string inferDatabaseBuiltin(CheckContext&, const J&)
{
    return "?";
}

}  // namespace vek::library
