#include "runtime/runtime.h"
#include "runtime/integer_operands.h"

#include "runtime/kind_codes.h"
#include "core/member_keys.h"
#include "values/runtime_limits.h"

#include <cstring>
#include <limits>
#include <new>

namespace vek {

namespace {

enum class Tag : std::uint8_t { Int64, Float64, Bool, Other };

// Run-time code only: nothing here runs while statics are initialised.
const CommonTypes kTypes = commonTypes();

Tag tagOf(TypeName type)
{
    if (type == kTypes.int64) return Tag::Int64;
    if (type == kTypes.float64) return Tag::Float64;
    if (type == kTypes.boolean) return Tag::Bool;
    return Tag::Other;
}

template <typename Number>
int threeWay(Number left, Number right)
{
    return (left > right) - (left < right);
}

bool comparisonHolds(BinaryOp op, int order)
{
    switch (op) {
    case BinaryOp::Equal: return order == 0;
    case BinaryOp::NotEqual: return order != 0;
    case BinaryOp::Less: return order < 0;
    case BinaryOp::Greater: return order > 0;
    case BinaryOp::LessEqual: return order <= 0;
    default: return order >= 0;
    }
}

const std::string& noText()
{
    static const std::string none;
    return none;
}

}  // namespace

std::int64_t measuredIntegerArithmetic(Runtime& runtime, BinaryOp op, std::int64_t a, std::int64_t b)
{
    return integerArithmeticIn<true>(runtime, op, a, b);
}

// An operand or result of a binary operator. A scalar computed here needs no
// value object, a variable or element is referred to in place, and any other
// value is held in the operand's own storage; the payload fields read like
// those of the value. The storage is left raw until a value is held, so that
// making an operand costs a few stores.
struct Runtime::Operand {
    Tag tag;
    bool boolValue;
    std::int64_t intValue;
    double floatValue;
    const Value* value;
    Value* owned = nullptr;
    alignas(Value) unsigned char storage[sizeof(Value)];

    Operand() = default;
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;
    ~Operand()
    {
        if (owned) owned->~Value();
    }

    // A scalar is copied out; any other value is referred to in place.
    void refer(const Value& full)
    {
        switch (tagOf(full.type)) {
        case Tag::Int64: return setInt(full.intValue());
        case Tag::Float64: return setFloat(full.floatValue());
        case Tag::Bool: return setBool(full.boolValue());
        case Tag::Other: break;
        }
        value = &full;
        tag = Tag::Other;
        intValue = full.intValue();
        floatValue = full.floatValue();
        boolValue = full.boolValue();
    }
    void own(Value full)
    {
        if (owned) owned->~Value();
        owned = new (storage) Value(std::move(full));
        refer(*owned);
    }
    // A place read with this scratch: a number made there is taken as a
    // computed scalar, any other place referred to.
    void referOrTake(const Value& place, const Value& scratch)
    {
        refer(place);
        if (&place == &scratch) value = nullptr;
    }
    // A scalar's other payloads are those of a fresh value.
    void setScalar(Tag scalarTag, std::int64_t number, double real, bool flag)
    {
        tag = scalarTag;
        intValue = number;
        floatValue = real;
        boolValue = flag;
        value = nullptr;
    }
    void setInt(std::int64_t number) { setScalar(Tag::Int64, number, 0.0, false); }
    void setFloat(double number) { setScalar(Tag::Float64, 0, number, false); }
    void setBool(bool flag) { setScalar(Tag::Bool, 0, 0.0, flag); }
    const std::string& text() const { return value ? value->text() : noText(); }
    bool isString() const { return tag == Tag::Other && value && value->type == kTypes.string; }
    double asFloat() const { return tag == Tag::Int64 ? static_cast<double>(intValue) : floatValue; }
    // Makes place the scalar computed here.
    void storeScalar(Value& place) const
    {
        switch (tag) {
        case Tag::Int64: return place.assignInt64(intValue);
        case Tag::Float64: return place.assignFloat64(floatValue);
        default: return place.assignBool(boolValue);
        }
    }
    // target = take(), without building a value for a scalar.
    void moveInto(Value& target)
    {
        if (owned && value == owned) {
            target = std::move(*owned);
        } else if (value) {
            target = *value;
        } else {
            storeScalar(target);
        }
    }
    Value take()
    {
        if (owned && value == owned) return std::move(*owned);
        if (value) return *value;
        Value result;
        storeScalar(result);
        return result;
    }
};

Value Runtime::evaluateInPlace(const CodeNode& node)
{
    Operand result;
    evaluateLocked(node, result);
    return result.take();
}

Value Runtime::evaluateBinary(const CodeNode& node)
{
    Operand result;
    evaluateBinaryInto(node, result);
    return result.take();
}

bool Runtime::evaluateConditionOperand(const CodeNode& node)
{
    Operand result;
    evaluateLocked(node, result);
    return result.boolValue;
}

void Runtime::evaluateIntoOperand(const CodeNode& node, Value& target)
{
    if (!readsInPlace(node)) {
        target = evaluateExpression(node);
        return;
    }
    Operand result;
    evaluateLocked(node, result);
    result.moveInto(target);
}

void Runtime::declareExpression(std::uint32_t slot, const CodeNode& init, bool writable, bool isProtected)
{
    IntegerResult quick;
    if (quickInteger(init, quick)) return quick.storeInto(bindSlot(slot, writable, isProtected));
    declareOperand(slot, init, writable, isProtected);
}

void Runtime::declareOperand(std::uint32_t slot, const CodeNode& init, bool writable, bool isProtected)
{
    if (!readsInPlace(init)) return declareVariable(slot, evaluateExpression(init), writable, isProtected);
    Operand result;
    evaluateLocked(init, result);
    if (__builtin_expect(profiling, 0)) {
        const ProfileScope scope(&profile, ProfileCategory::Declare);
        return result.moveInto(bindSlot(slot, writable, isProtected));
    }
    result.moveInto(bindSlot(slot, writable, isProtected));
}

void Runtime::storeExpression(const ValueReference& target, const CodeNode& expression)
{
    Operand result;
    if (sharedMutex) {
        evaluateLocked(expression, result);
    } else {
        evaluateOperand(expression, result);
    }
    if (result.value) return storeThroughReference(target, result.take());
    storeInto(target, [&result](Value& place) { result.storeScalar(place); });
}

// evaluateOperand with evaluateExpression's lock of a branch, held for the
// whole evaluation.
void Runtime::evaluateLocked(const CodeNode& node, Operand& operand)
{
    if (!sharedMutex) return evaluateOperand(node, operand);
    std::lock_guard<std::recursive_mutex> lock(*sharedMutex);
    evaluateOperand(node, operand);
}

// evaluateExpression inside an evaluation that holds the branch lock, without
// building a value for variables, elements, cached literals and operators:
// their results are read in place. Variables, int64 literals and operators,
// the most common operands, take no further call.
void Runtime::evaluateOperand(const CodeNode& node, Operand& operand)
{
    if (node.operand == OperandCode::Other) return evaluateOtherOperand(node, operand);
    if (__builtin_expect(profiling, 0)) return evaluateOperandMeasured(node, operand);
    evaluateCodedOperand<false>(node, operand);
}

void Runtime::evaluateOperandMeasured(const CodeNode& node, Operand& operand)
{
    evaluateCodedOperand<true>(node, operand);
}

// evaluateOperand of a node with an operand code.
template <bool Measuring>
void Runtime::evaluateCodedOperand(const CodeNode& node, Operand& operand)
{
    const OperandCode code = node.operand;
    const OptionalScope<Measuring> scope(profile, ProfileCategory::Expression);
    if (code == OperandCode::Var) {
        // The operand's count and the read's, at once where that is the same.
        const bool counted = tickTwice(node);
        if (!counted) tick(node);
        // No scratch is made for a binding without a path, the common case.
        return useVariableWith<Measuring>(
            node,
            [&](const ValueReference& binding) {
                if (binding.path.size() == 0) return operand.refer(*binding.value);
                Value scratch;
                operand.referOrTake(walkPathSteps(binding, scratch), scratch);
            },
            counted);
    }
    tick(node);
    switch (code) {
    case OperandCode::Binary:
        return evaluateBinaryInto(node, operand);
    default:
        return operand.setInt(static_cast<std::int64_t>(node.payload));
    }
}

void Runtime::evaluateOtherOperand(const CodeNode& node, Operand& operand)
{
    if (!readsInPlace(node)) return operand.own(evaluateExpression(node));
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Expression);
    tick(node);
    if (node.kind == KindCode::Literal) {
        if (node.literal == ScalarLiteral::Bool) return operand.setBool(node.payload != 0);
        double number = 0.0;
        std::memcpy(&number, &node.payload, sizeof number);
        return operand.setFloat(finite(number));
    }
    Value scratch;
    operand.referOrTake(readPlace(node, scratch), scratch);
    ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
}

// Variable and element operands stay valid while the other operand is
// evaluated, since evaluation writes no variable.
void Runtime::evaluateBinaryInto(const CodeNode& node, Operand& result)
{
    const BinaryOp op = node.op;
    std::int64_t a = 0;
    std::int64_t b = 0;
    IntegerResult integer;
    if (hasIntegerForm(op) && readIntegerOperands(node, a, b)) {
        setLocation(node);
        applyIntegerOperator<false>(op, a, b, integer);
        return integer.isBool ? result.setBool(integer.number != 0) : result.setInt(integer.number);
    }
    Operand left;
    evaluateOperand(*node.child[0], left);
    if (op == BinaryOp::And && !left.boolValue) return result.setBool(false);
    if (op == BinaryOp::Or && left.boolValue) return result.setBool(true);
    Operand right;
    evaluateOperand(*node.child[1], right);
    setLocation(node);
    const bool integers = left.tag == Tag::Int64 && right.tag == Tag::Int64;
    if (integers && applyIntegerOperator(op, left.intValue, right.intValue, integer))
        return integer.isBool ? result.setBool(integer.number != 0) : result.setInt(integer.number);
    applyOperator(op, left, right, result);
}

// An int64 element within bounds of a variable indexed by an int64 literal
// or variable, read without side effects (its count, integerTicks, counts
// the element twice and its variable once, then its index).
bool Runtime::peekIntegerElement(const CodeNode& element, std::int64_t& value) const
{
    // integerTicks is set for an element of a variable by a literal or a variable only.
    if (element.integerTicks == 0) return false;
    const Value* array = peekVariable(*element.child[0]);
    std::int64_t index = 0;
    if (!array || !readIntegerLeaf(*element.child[1], index)) return false;
    if (index < 0 || static_cast<std::uint64_t>(index) >= array->elementCount()) return false;
    const auto at = static_cast<std::size_t>(index);
    if (array->holdsNumbers()) {
        const NumberSpan<std::int64_t> integers = array->int64Elements();
        if (integers.empty()) return false;
        value = integers[at];
    } else {
        const Value& item = array->elements()[at];
        if (item.type != kTypes.int64) return false;
        value = item.intValue();
    }
    return true;
}

// Both operands of the node as evaluateOperand would give them, when each is
// an int64 literal, a variable holding an int64 or such an element
// (readIntegerLeaf), nothing is measured and their counts, added in one step,
// neither exceed the budget nor poll the host: then nothing observable tells
// the two ways apart. False, having done nothing, otherwise.
bool Runtime::readIntegerOperands(const CodeNode& node, std::int64_t& a, std::int64_t& b)
{
    if (profiling) return false;
    const CodeNode& left = *node.child[0];
    const CodeNode& right = *node.child[1];
    const auto isLeaf = [](const CodeNode& operand) {
        return operand.integerTicks != 0 && operand.operand != OperandCode::Binary;
    };
    if (!isLeaf(left) || !isLeaf(right)) return false;
    const std::uint64_t ticks = std::uint64_t{left.integerTicks} + right.integerTicks;
    if (!fitsBeforeTickLimit(ticks) || !readIntegerLeaf(left, a) || !readIntegerLeaf(right, b)) return false;
    // The location is left to the caller, who names the operator's node next.
    operations += ticks;
    return true;
}

// Integer operators for an int64 left operand, else floating point; "/" is
// always floating point.
void Runtime::applyOperator(BinaryOp op, const Operand& left, const Operand& right, Operand& result)
{
    switch (op) {
    case BinaryOp::And:
    case BinaryOp::Or:
        return result.setBool(right.boolValue);
    case BinaryOp::Xor:
        return result.setBool(left.boolValue != right.boolValue);
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::Greater:
    case BinaryOp::LessEqual:
    case BinaryOp::GreaterEqual:
        return result.setBool(comparisonHolds(op, order(left, right)));
    case BinaryOp::Divide:
        break;
    case BinaryOp::Add:
        if (left.isString()) return concatenate(left, right, result);
        [[fallthrough]];
    default:
        if (left.tag == Tag::Int64) return result.setInt(integerArithmetic(*this, op, left.intValue, right.intValue));
        break;
    }
    const double l = left.asFloat();
    const double r = right.asFloat();
    switch (op) {
    case BinaryOp::Add: return result.setFloat(finite(l + r));
    case BinaryOp::Subtract: return result.setFloat(finite(l - r));
    case BinaryOp::Multiply: return result.setFloat(finite(l * r));
    case BinaryOp::Divide:
        if (r == 0.0) raiseError("Division by zero");
        return result.setFloat(finite(l / r));
    default: raiseError("Unsupported expression: binary");
    }
}

// The comparison order of the left operand's type.
int Runtime::order(const Operand& left, const Operand& right) const
{
    switch (left.tag) {
    case Tag::Int64: return threeWay(left.intValue, right.intValue);
    case Tag::Float64: return threeWay(left.floatValue, right.floatValue);
    case Tag::Bool: return static_cast<int>(left.boolValue) - static_cast<int>(right.boolValue);
    case Tag::Other: break;
    }
    return threeWay(left.text().compare(right.text()), 0);
}

void Runtime::concatenate(const Operand& left, const Operand& right, Operand& result)
{
    if (left.text().size() + right.text().size() > textBytesLimit()) raiseError("String limit exceeded");
    Value joined;
    joined.type = kTypes.string;
    joined.setText(left.text() + right.text());
    result.own(std::move(joined));
}

std::int64_t Runtime::checkedIntegerOp(BinaryOp op, std::int64_t a, std::int64_t b)
{
    return integerArithmetic(*this, op, a, b);
}

}  // namespace vek
