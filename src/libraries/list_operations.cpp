/*
 * Validates and runs the statements that append to a list or remove its last element, with the
 * push flag choosing between them. checkListOp reports problems as diagnostics and goes on, while
 * executeListOp stops at the first one by raising a run error. At run time the target is resolved
 * and found writable before the value is evaluated.
 */
#include "libraries/list_operations.h"

#include "core/check_context.h"
#include "core/json_node.h"
#include "core/member_keys.h"
#include "core/type_strings.h"
#include "values/runtime_limits.h"

#include <utility>

namespace vek::library {
namespace {

void popLast(Value& list, const RuntimeCallbacks& callbacks)
{
    // pop_back on an empty vector is undefined, so the count is tested first.
    if (list.elementCount() == 0) callbacks.raise("Pop from empty list");
    list.mutableElements().pop_back();
}

// The count is read before mutableElements(), so a refused append never detaches a shared list.
void appendValue(const NodeOperands& operands, const ValueReference& target, const RuntimeCallbacks& callbacks)
{
    // The value is evaluated before the list reference is taken, so no evaluation happens while
    // that reference is held.
    Value item = operands.evaluateValue();
    Value& list = callbacks.element(target);
    if (list.elementCount() >= runtimeLimits().containerNodes) callbacks.raise("List limit exceeded");
    list.mutableElements().push_back(std::move(item));
}

}  // namespace

const std::vector<ListOperationInfo>& listOperationTable()
{
    static const std::vector<ListOperationInfo> table{{"list.append", true}, {"list.pop", false}};
    return table;
}

void checkListOp(const std::string&, bool push, CheckContext& context, const J& node)
{
    const ScopeEntry target = context.lvalueType(node.member(keys::kTarget));
    std::string element = listElementType(target.type);
    if (element.empty()) {
        context.addDiagnostic(node, "E_TYPE", "List required");
        // The pushed value is still checked after the error, against kNoType in place of an
        // element type.
        element = kNoType;
    }
    if (!target.writable) context.addDiagnostic(node, "E_READONLY", "List not writable");
    if (push) context.expectType(node, element, context.expressionType(node.member(keys::kValue)));
}

void executeListOp(const std::string&, bool push, const NodeOperands& operands, const RuntimeCallbacks& callbacks)
{
    const ValueReference target = operands.resolveTarget();
    if (!target.writable) callbacks.raise("Read-only list");
    if (push)
        appendValue(operands, target, callbacks);
    else
        popLast(callbacks.element(target), callbacks);
}

}  // namespace vek::library
