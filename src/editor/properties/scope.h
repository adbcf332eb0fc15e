#pragma once

#include "core/check_context.h"
#include "core/json_node.h"

#include <string>

namespace vek {

// The declarations visible at one statement, as the editor reads the
// document (no validation; nothing is ever reported).
struct VisibleScope {
    // Ordered by the bytes of the names.
    Scope vars;
    // The enclosing function's return type; kMainReturnMarker in the main
    // program and inside parallel, async and process blocks.
    std::string returnType = kMainReturnMarker;
    // Empty in the main program and inside parallel, async and process blocks.
    std::string functionName;
    // The node was reached; when false the other fields keep their defaults.
    bool found = false;
};

// Walks one block array; true when the statement with id `targetId` was
// reached, with `out` holding what it sees (declarations before it, never
// its own).
bool collectScope(const J& block, const std::string& targetId, VisibleScope scope, VisibleScope& out);

// The scope at the statement `id` of a document: inside a function, its
// parameters and locals; in the main program, its locals only. Function
// definitions, their parameters and the root are never found.
VisibleScope scopeAt(const J& document, const std::string& id);

}  // namespace vek
