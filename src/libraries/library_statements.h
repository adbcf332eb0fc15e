#pragma once

#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"
#include "libraries/node_operands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek {
class CheckContext;
class J;
struct KindRef;
struct LibraryRules;
}  // namespace vek

namespace vek::library {

// The family half that a library statement is routed to.
enum class StatementFamily { List, Tree, Database, Manipulation, Drawing };

// One library statement that changes a target, and its family flags. The
// family is decided once, when the table is built, from the name and flags.
struct MutationOp {
    const char* name;
    bool push;
    bool tree;
    bool database;
    StatementFamily family;

    // Routes the statement to its family's validation half.
    void check(CheckContext& context, const J& node) const;
    // Routes the statement to its family's run-time half, which reads the
    // node's target, value and arguments from operands.
    void execute(const J& node, const NodeOperands& operands, const RuntimeCallbacks& callbacks,
                 const decltype(FileServices::textRaster)& textRaster) const;
};

// The 16 rows, built once; rows never move, so other tables keep pointers.
const std::vector<MutationOp>& libraryStatementTable();
const MutationOp* findOperationInfo(const std::string& name);
// The row of a kind table code (none for 0, for codes past the table and for
// kinds that are not library statements), found without a text search.
const MutationOp* libraryStatementOfCode(std::uint16_t code);
const MutationOp* libraryStatementDescriptor(const KindRef& kind);

// The families' validation rules that every CheckContext is made with.
const LibraryRules& libraryRules();

}  // namespace vek::library
