#include "libraries/library_statements.h"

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

#include <cstring>

namespace vek::library {
namespace {

bool nameIs(const char* name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (std::strcmp(name, candidate) == 0)
            return true;
    }
    return false;
}

bool isDrawingName(const char* name)
{
    return nameIs(name, {"draw.clear", "draw.point", "draw.line", "draw.rect", "draw.circle", "draw.text"});
}

bool isManipulationName(const char* name)
{
    return nameIs(name, {"op.copy", "op.move", "op.delete", "op.find", "op.sort", "op.filter"});
}

std::vector<MutationOp> buildLibraryStatementTable()
{
    std::vector<MutationOp> rows;
    for (const ListOperationInfo& list : listOperationTable())
        rows.push_back({list.name, list.push, false, false});
    rows.push_back({"tree.add", true, true, false});
    rows.push_back({"db.insert", false, false, true});
    for (const char* name : {"op.copy", "op.move", "op.delete", "op.find", "op.sort", "op.filter", "draw.clear",
                             "draw.point", "draw.line", "draw.rect", "draw.circle", "draw.text"})
        rows.push_back({name, false, false, false});
    return rows;
}

void checkStatementRow(const MutationOp& row, CheckContext& context, const J& node)
{
    row.check(context, node);
}

}  // namespace

void MutationOp::check(CheckContext& context, const J& node) const
{
    if (isDrawingName(name))
        checkDraw(context, node);
    else if (isManipulationName(name))
        checkManipulation(context, node);
    else if (database)
        checkDatabaseInsert(context, node);
    else if (tree)
        checkTreeAdd(context, node);
    else
        checkListOp(name, push, context, node);
}

void MutationOp::execute(const J& node, const RuntimeCallbacks& callbacks,
                         const decltype(FileServices::textRaster)& textRaster) const
{
    if (isDrawingName(name))
        executeDraw(node, callbacks, textRaster);
    else if (isManipulationName(name))
        executeManipulation(node, callbacks);
    else if (database)
        executeDatabaseInsert(node, callbacks);
    else if (tree)
        executeTreeAdd(node, callbacks);
    else
        executeListOp(name, push, node, callbacks);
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

const MutationOp* libraryStatementDescriptor(const KindRef& kind)
{
    if (kind.row)
        return kind.row->mutation;
    return kind.text ? findOperationInfo(*kind.text) : nullptr;
}

void installLibraryRules()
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
    setLibraryRules(rules);
}

}  // namespace vek::library
