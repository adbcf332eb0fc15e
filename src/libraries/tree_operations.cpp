#include "libraries/tree_operations.h"

namespace vek::library {

// The tree family's checks are not in place yet: tree.add passes unchecked
// and tree expressions type as "?", which no later agreement check reports.
void checkTreeAdd(CheckContext&, const J&) {}

std::string inferTreeBuiltin(CheckContext&, const J&)
{
    return "?";
}

}  // namespace vek::library
