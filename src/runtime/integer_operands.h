#pragma once

// The one-step int64 forms of evaluation, inline in the statements that run
// them most: declarations, conditions, arguments and returned values.

#include "runtime/runtime.h"

#include <cstdint>
#include <limits>

namespace vek {

// Overflow is detected by the checked builtins, so no operation is undefined.
// Inline, so that a constant operator leaves only its own case.
template <bool Measuring>
[[gnu::always_inline]] inline std::int64_t integerArithmeticIn(Runtime& runtime, BinaryOp op, std::int64_t a,
                                                                std::int64_t b)
{
    const OptionalScope<Measuring> scope(runtime.profile, ProfileCategory::IntegerArithmetic);
    std::int64_t result = 0;
    switch (op) {
    case BinaryOp::Add:
        if (__builtin_add_overflow(a, b, &result)) runtime.raiseError("Integer overflow");
        return result;
    case BinaryOp::Subtract:
        if (__builtin_sub_overflow(a, b, &result)) runtime.raiseError("Integer overflow");
        return result;
    case BinaryOp::Multiply:
        if (__builtin_mul_overflow(a, b, &result)) runtime.raiseError("Integer overflow");
        return result;
    default:
        if (b == 0) runtime.raiseError("Division by zero");
        if (a == std::numeric_limits<std::int64_t>::min() && b == -1) runtime.raiseError("Integer overflow");
        return op == BinaryOp::IntegerDivide ? a / b : a % b;
    }
}

[[gnu::cold, gnu::noinline]] std::int64_t measuredIntegerArithmetic(Runtime& runtime, BinaryOp op, std::int64_t a,
                                                                    std::int64_t b);

// integerArithmeticIn, measured when the run is profiled.
[[gnu::always_inline]] inline std::int64_t integerArithmetic(Runtime& runtime, BinaryOp op, std::int64_t a,
                                                            std::int64_t b)
{
    if (__builtin_expect(runtime.profiling, 0)) return measuredIntegerArithmetic(runtime, op, a, b);
    return integerArithmeticIn<false>(runtime, op, a, b);
}

// The result of an operator with an integer form: a number, or the truth
// value of a comparison.
struct Runtime::IntegerResult {
    std::int64_t number = 0;
    bool isBool = false;

    void storeInto(Value& place) const
    {
        if (isBool) return place.assignBool(number != 0);
        place.assignInt64(number);
    }
};

// The value a variable bound without a path holds, or null.
inline const Value* Runtime::peekVariable(const CodeNode& var) const
{
    if (var.operand != OperandCode::Var || var.slot >= currentSlotCount_) return nullptr;
    const FrameSlot& slot = currentSlots_[var.slot];
    // An unbound slot designates its own value, which is empty.
    if (slot.binding.path.size() != 0) return nullptr;
    return slot.binding.value.get();
}

// applyOperator of two int64 operands in one decision, for the operators
// that have an integer result or compare; false for the others. Unless
// MayMeasure, the caller has found that nothing is measured.
template <bool MayMeasure>
inline bool Runtime::applyIntegerOperator(BinaryOp op, std::int64_t a, std::int64_t b, IntegerResult& result)
{
    const auto arithmetic = [this](BinaryOp integerOp, std::int64_t x, std::int64_t y) {
        return MayMeasure ? integerArithmetic(*this, integerOp, x, y)
                          : integerArithmeticIn<false>(*this, integerOp, x, y);
    };
    switch (op) {
    case BinaryOp::Add: result = {arithmetic(BinaryOp::Add, a, b), false}; return true;
    case BinaryOp::Subtract: result = {arithmetic(BinaryOp::Subtract, a, b), false}; return true;
    case BinaryOp::Multiply: result = {arithmetic(BinaryOp::Multiply, a, b), false}; return true;
    case BinaryOp::IntegerDivide:
        result = {arithmetic(BinaryOp::IntegerDivide, a, b), false};
        return true;
    case BinaryOp::Remainder: result = {arithmetic(BinaryOp::Remainder, a, b), false}; return true;
    case BinaryOp::Less: result = {a < b, true}; return true;
    case BinaryOp::LessEqual: result = {a <= b, true}; return true;
    case BinaryOp::Greater: result = {a > b, true}; return true;
    case BinaryOp::GreaterEqual: result = {a >= b, true}; return true;
    case BinaryOp::Equal: result = {a == b, true}; return true;
    case BinaryOp::NotEqual: result = {a != b, true}; return true;
    default: return false;
    }
}

// evaluateOperand's result for an int64 literal, a variable holding an int64
// or an operator with an integer form over two operands that
// readIntegerLeaf reads, with every count it takes (the node's integerTicks)
// added in one step: only when nothing is measured, no branch lock is wanted
// and the counts neither exceed the budget nor poll the host, so that nothing
// observable tells the two ways apart. False, having done nothing, otherwise.
inline bool Runtime::quickInteger(const CodeNode& node, IntegerResult& result)
{
    if (!plainOperands_) return false;
    const std::uint64_t ticks = node.quickTicks;
    if (ticks == 0 || !fitsBeforeTickLimit(ticks)) return false;
    std::int64_t a = 0;
    std::int64_t b = 0;
    const bool binary = node.operand == OperandCode::Binary;
    if (binary ? !readIntegerLeaf(*node.child[0], a) || !readIntegerLeaf(*node.child[1], b)
               : !readIntegerLeaf(node, a))
        return false;
    operations += ticks;
    locationId_ = node.id;
    if (!binary) {
        result = {a, false};
        return true;
    }
    return applyIntegerOperator<false>(node.op, a, b, result);
}

// The int64 of a node with integerTicks that is no operator, read without
// side effects, or false.
inline bool Runtime::readIntegerLeaf(const CodeNode& leaf, std::int64_t& value) const
{
    switch (leaf.operand) {
    case OperandCode::Int64Literal:
        value = static_cast<std::int64_t>(leaf.payload);
        return true;
    case OperandCode::Var: {
        const Value* variable = peekVariable(leaf);
        if (!variable || variable->type != commonTypes().int64) return false;
        value = variable->intValue();
        return true;
    }
    default: {
        // Through a local of its own, so that the caller's stay in registers.
        std::int64_t element = 0;
        if (!peekIntegerElement(leaf, element)) return false;
        value = element;
        return true;
    }
    }
}

inline bool Runtime::evaluateCondition(const CodeNode& node)
{
    IntegerResult quick;
    if (quickInteger(node, quick)) return quick.isBool && quick.number != 0;
    return evaluateConditionOperand(node);
}

inline bool Runtime::evaluateIntegerInto(const CodeNode& node, Value& target)
{
    IntegerResult quick;
    if (!quickInteger(node, quick)) return false;
    quick.storeInto(target);
    return true;
}

inline void Runtime::evaluateInto(const CodeNode& node, Value& target)
{
    if (!evaluateIntegerInto(node, target)) evaluateIntoOperand(node, target);
}

}  // namespace vek
