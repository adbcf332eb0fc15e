#include "libraries/manipulation.h"

#include "core/json_node.h"

namespace vek::library {

// The collection operations' operand checks are not in place yet.
void checkManipulation(CheckContext&, const J&) {}

// The collection operations' run-time half is not in place yet: it stops the run.
void executeManipulation(const J& node, const RuntimeCallbacks& callbacks)
{
    callbacks.raise("Unsupported statement: " + node.member("kind").text);
}

}  // namespace vek::library
