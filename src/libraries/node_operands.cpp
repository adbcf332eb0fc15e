/*
 * Looks up a node's target, value and args afresh on each call and passes them to the callbacks,
 * caching nothing.
 */
#include "libraries/node_operands.h"

#include "core/json_node.h"
#include "core/member_keys.h"

namespace vek::library {

ValueReference MemberOperands::resolveTarget() const
{
    return callbacks_.resolve(node_.member(keys::kTarget));
}

Value MemberOperands::evaluateValue() const
{
    return callbacks_.evaluate(node_.member(keys::kValue));
}

std::size_t MemberOperands::argumentCount() const
{
    return node_.member(keys::kArgs).items.size();
}

Value MemberOperands::evaluateArgument(std::size_t position) const
{
    const NodeItems<J>& args = node_.member(keys::kArgs).items;
    // With two items, position 2 evaluates the null node instead of reading past the end.
    return callbacks_.evaluate(position < args.size() ? args[position] : nullNode());
}

}  // namespace vek::library
