#include "libraries/tree_operations.h"

#include "core/json_node.h"

namespace vek::library {

// The tree family's checks are not in place yet: tree.add passes unchecked
// and tree expressions type as "?", which no later agreement check reports.
void checkTreeAdd(CheckContext&, const J&) {}

std::string inferTreeBuiltin(CheckContext&, const J&)
{
    return "?";
}

// The tree statement's run-time half is not in place yet: it stops the run.
void executeTreeAdd(const J& node, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported statement: " + node.member("kind").text);
}

// The tree functions are not in place yet: each one stops the run.
Value evalTreeBuiltin(const J& node, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported expression: " + node.member("kind").text);
}

}  // namespace vek::library
