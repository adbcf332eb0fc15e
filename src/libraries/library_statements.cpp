/*
 * Keeps one table of library statements and routes each row to the validation or run-time half of
 * its family. The table is built on first use from the list family's own rows and the rows written
 * here; lookups by text or by kind code return a pointer into it, or null for a name that is no
 * library statement. libraryRules() gathers the lookup, the check and the other families' rules in
 * one LibraryRules object, through which the validation side reaches them.
 */
#include "libraries/library_statements.h"

#include "core/kind_list.h"
#include "core/kind_table.h"
#include "core/library_rules.h"
#include "libraries/database_operations.h"
#include "libraries/drawing.h"
#include "libraries/file_operations.h"
#include "libraries/list_operations.h"
#include "libraries/manipulation.h"
#include "libraries/network.h"
#include "libraries/terminal.h"
#include "libraries/tree_operations.h"

#include <array>

namespace vek::library {
namespace {

std::vector<MutationOp> buildLibraryStatementTable()
{
    std::vector<MutationOp> rows;
    for (const ListOperationInfo& list : listOperationTable())
        rows.push_back({list.name, list.push, false, false, StatementFamily::List});
    // The three flags stand in the order push, tree, database, so this row sets push and tree.
    rows.push_back({"tree.add", true, true, false, StatementFamily::Tree});
    rows.push_back({"db.insert", false, false, true, StatementFamily::Database});
    // These rows set no flag and are routed by their family alone; the manipulation half finds the
    // operation again from the node's kind text, so each name must also be in its own table.
    for (const char* name : {"op.copy", "op.move", "op.delete", "op.find", "op.sort", "op.filter"})
        rows.push_back({name, false, false, false, StatementFamily::Manipulation});
    for (const char* name : {"draw.clear", "draw.point", "draw.line", "draw.rect", "draw.circle", "draw.text"})
        rows.push_back({name, false, false, false, StatementFamily::Drawing});
    return rows;
}

// Turns the member call into a free function that takes the row first, the form in which
// LibraryRules is given it.
void checkStatementRow(const MutationOp& row, CheckContext& context, const J& node)
{
    row.check(context, node);
}

LibraryRules buildLibraryRules()
{
    LibraryRules rules;
    rules.findStatement = &findOperationInfo;
    rules.checkStatement = &checkStatementRow;
    rules.isIoOperation = &isIoOperation;
    rules.checkFileIo = &checkFileIo;
    rules.inferTreeBuiltin = &inferTreeBuiltin;
    rules.inferDatabaseBuiltin = &inferDatabaseBuiltin;
    rules.isNetworkKind = &isNetworkKind;
    rules.networkParameterTypes = &networkParameterTypes;
    rules.networkResultType = &networkResultType;
    rules.isKeyOperation = &isKeyOperation;
    rules.isTerminalKind = &isTerminalKind;
    rules.terminalOperandCount = &terminalOperandCount;
    rules.terminalOperandType = &terminalOperandType;
    return rules;
}

// Code 0 is the empty name, which is no statement.
std::array<const MutationOp*, kKindCount> buildStatementRowsByCode()
{
    // The braces set every entry to null, so entry 0, which the loop skips, stays without a
    // statement.
    std::array<const MutationOp*, kKindCount> rows{};
    for (std::size_t code = 1; code < kKindCount; ++code)
        rows[code] = findOperationInfo(kKindNames[code]);
    return rows;
}

}  // namespace

void MutationOp::check(CheckContext& context, const J& node) const
{
    // Without a default case, a new StatementFamily needs a case both here and in execute; a
    // family without one would pass through and do nothing.
    switch (family) {
    case StatementFamily::Drawing:
        return checkDraw(context, node);
    case StatementFamily::Manipulation:
        return checkManipulation(context, node);
    case StatementFamily::Database:
        return checkDatabaseInsert(context, node);
    case StatementFamily::Tree:
        return checkTreeAdd(context, node);
    case StatementFamily::List:
        return checkListOp(name, push, context, node);
    }
}

void MutationOp::execute(const J& node, const NodeOperands& operands, const RuntimeCallbacks& callbacks,
                         const decltype(FileServices::textRaster)& textRaster) const
{
    // Only drawing needs textRaster. The list and database halves take the prepared operands,
    // while the others read the node through the callbacks.
    switch (family) {
    case StatementFamily::Drawing:
        return executeDraw(node, callbacks, textRaster);
    case StatementFamily::Manipulation:
        return executeManipulation(node, callbacks);
    case StatementFamily::Database:
        return executeDatabaseInsert(operands, callbacks);
    case StatementFamily::Tree:
        return executeTreeAdd(node, callbacks);
    case StatementFamily::List:
        return executeListOp(name, push, operands, callbacks);
    }
}

const std::vector<MutationOp>& libraryStatementTable()
{
    static const std::vector<MutationOp> table = buildLibraryStatementTable();
    return table;
}

const MutationOp* findOperationInfo(const std::string& name)
{
    for (const MutationOp& row : libraryStatementTable()) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

const MutationOp* libraryStatementOfCode(std::uint16_t code)
{
    // The text search runs once for each code, on the first call; later calls only index the
    // array.
    static const std::array<const MutationOp*, kKindCount> rows = buildStatementRowsByCode();
    return code < rows.size() ? rows[code] : nullptr;
}

const MutationOp* libraryStatementDescriptor(const KindRef& kind)
{
    // A kind with a table row is looked up by its code; otherwise its text is searched, and a kind
    // with neither gives null.
    if (kind.row)
        return libraryStatementOfCode(kind.code);
    return kind.text ? findOperationInfo(*kind.text) : nullptr;
}

const LibraryRules& libraryRules()
{
    static const LibraryRules rules = buildLibraryRules();
    return rules;
}

}  // namespace vek::library
