#pragma once

#include "libraries/node_operands.h"
#include "runtime/program_code.h"
#include "runtime/runtime.h"

namespace vek {

// A library node's operands in their compiled places: target child[0], value
// child[1], the arguments the list. One the node lacks is read from its
// members as the family would read it, so its error stays the same.
class CompiledOperands final : public library::NodeOperands {
public:
    CompiledOperands(Runtime& runtime, const CodeNode& node) : runtime_(runtime), node_(node) {}

    ValueReference resolveTarget() const override
    {
        const CodeNode& target = *node_.child[0];
        return isPresent(target) ? runtime_.resolveLvalue(target) : members().resolveTarget();
    }
    Value evaluateValue() const override
    {
        const CodeNode& value = *node_.child[1];
        return isPresent(value) ? runtime_.evaluateExpression(value) : members().evaluateValue();
    }
    // The list holds one node per item of "args" when it is an array, else none.
    std::size_t argumentCount() const override { return node_.list.size(); }
    Value evaluateArgument(std::size_t position) const override
    {
        if (position < node_.list.size()) return runtime_.evaluateExpression(*node_.list[position]);
        return members().evaluateArgument(position);
    }

private:
    library::MemberOperands members() const { return {*node_.source, runtime_.callbacks()}; }

    Runtime& runtime_;
    const CodeNode& node_;
};

}  // namespace vek
