#pragma once

#include "libraries/library_callbacks.h"

#include <cstddef>

namespace vek {
class J;
}

namespace vek::library {

// The operands of the library node being run: its "target", its "value" and
// the items of its "args". Each is resolved or evaluated when the family asks
// for it, so the family keeps its own order of evaluation. The interpreter
// hands over the node's compiled operands; MemberOperands reads the node's
// members through the callbacks.
class NodeOperands {
public:
    virtual ValueReference resolveTarget() const = 0;
    virtual Value evaluateValue() const = 0;
    // The number of items of "args", none when it is no array.
    virtual std::size_t argumentCount() const = 0;
    // Past the last item, as for any absent member: the callbacks' answer to a null node.
    virtual Value evaluateArgument(std::size_t position) const = 0;

protected:
    ~NodeOperands() = default;
};

class MemberOperands final : public NodeOperands {
public:
    MemberOperands(const J& node, const RuntimeCallbacks& callbacks) : node_(node), callbacks_(callbacks) {}

    ValueReference resolveTarget() const override;
    Value evaluateValue() const override;
    std::size_t argumentCount() const override;
    Value evaluateArgument(std::size_t position) const override;

private:
    const J& node_;
    const RuntimeCallbacks& callbacks_;
};

}  // namespace vek::library
