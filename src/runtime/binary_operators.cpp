#include "runtime/runtime.h"

#include "runtime/kind_codes.h"
#include "runtime/member_keys.h"
#include "values/runtime_limits.h"

#include <cstring>
#include <limits>

namespace vek {

namespace {

enum class Tag : std::uint8_t { Int64, Float64, Bool, Other };

// A comparison with a constant length, which compiles to a few instructions.
template <std::size_t N>
bool typeIs(const std::string& type, const char (&name)[N])
{
    return type.size() == N - 1 && std::memcmp(type.data(), name, N - 1) == 0;
}

Tag tagOf(const std::string& type)
{
    if (typeIs(type, "int64")) return Tag::Int64;
    if (typeIs(type, "float64")) return Tag::Float64;
    if (typeIs(type, "bool")) return Tag::Bool;
    return Tag::Other;
}

BinaryOp binaryOpOfCode(std::uint16_t code)
{
    switch (static_cast<KindCode>(code)) {
    case KindCode::Add: return BinaryOp::Add;
    case KindCode::Subtract: return BinaryOp::Subtract;
    case KindCode::Multiply: return BinaryOp::Multiply;
    case KindCode::Divide: return BinaryOp::Divide;
    case KindCode::IntegerDivide: return BinaryOp::IntegerDivide;
    case KindCode::LessEqual: return BinaryOp::LessEqual;
    case KindCode::GreaterEqual: return BinaryOp::GreaterEqual;
    case KindCode::LogicAnd: return BinaryOp::And;
    case KindCode::LogicOr: return BinaryOp::Or;
    case KindCode::LogicXor: return BinaryOp::Xor;
    case KindCode::LogicEq: return BinaryOp::Equal;
    case KindCode::LogicNe: return BinaryOp::NotEqual;
    case KindCode::LogicLt: return BinaryOp::Less;
    case KindCode::LogicGt: return BinaryOp::Greater;
    default: return BinaryOp::Unknown;
    }
}

// "%" has no code in the kind table, so it is always recognised by its text.
BinaryOp binaryOpOf(const J& node, bool useCodes)
{
    const std::uint16_t code = useCodes ? node.cachedOpCode : 0;
    if (code != 0) return binaryOpOfCode(code);
    const std::string& text = node.member(keys::kOp).text;
    if (text == "%") return BinaryOp::Remainder;
    return binaryOpOfCode(kindCode(text));
}

// Every operator text other than +, -, * and div is a remainder.
BinaryOp integerOpOfText(const std::string& op)
{
    if (op == "+") return BinaryOp::Add;
    if (op == "-") return BinaryOp::Subtract;
    if (op == "*") return BinaryOp::Multiply;
    if (op == "div") return BinaryOp::IntegerDivide;
    return BinaryOp::Remainder;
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

bool isComparison(BinaryOp op)
{
    switch (op) {
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::Greater:
    case BinaryOp::LessEqual:
    case BinaryOp::GreaterEqual: return true;
    default: return false;
    }
}

Value typedZero(const char* type)
{
    Value zero;
    zero.type = type;
    return zero;
}

const Value kInt64Zero = typedZero("int64");
const Value kFloat64Zero = typedZero("float64");
const Value kFalse = typedZero("bool");

const std::string& noText()
{
    static const std::string none;
    return none;
}

}  // namespace

// An operand or result of a binary operator. A scalar computed here needs no
// value object, a variable or element is referred to in place, and any other
// value is held in `owned`; the payload fields read like those of the value.
struct Runtime::Operand {
    Tag tag = Tag::Other;
    std::int64_t intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;
    const Value* value = nullptr;
    Value owned;

    void refer(const Value& full)
    {
        value = &full;
        tag = tagOf(full.type);
        intValue = full.intValue;
        floatValue = full.floatValue;
        boolValue = full.boolValue;
    }
    void own(Value full)
    {
        owned = std::move(full);
        refer(owned);
    }
    void setInt(std::int64_t number)
    {
        tag = Tag::Int64;
        intValue = number;
    }
    void setFloat(double number)
    {
        tag = Tag::Float64;
        floatValue = number;
    }
    void setBool(bool flag)
    {
        tag = Tag::Bool;
        boolValue = flag;
    }
    const std::string& text() const { return value ? value->text : noText(); }
    bool isString() const { return value && typeIs(value->type, "string"); }
    double asFloat() const { return tag == Tag::Int64 ? static_cast<double>(intValue) : floatValue; }

    Value take()
    {
        if (value == &owned) return std::move(owned);
        if (value) return *value;
        return scalar();
    }

private:
    // A separate function so that the result is built in place; copying a
    // typed value is cheaper than writing the type text.
    Value scalar() const
    {
        Value result(tag == Tag::Int64 ? kInt64Zero : tag == Tag::Float64 ? kFloat64Zero : kFalse);
        result.intValue = intValue;
        result.floatValue = floatValue;
        result.boolValue = boolValue;
        return result;
    }
};

Value Runtime::evaluateBinary(const J& node)
{
    Operand result;
    evaluateBinaryInto(node, result);
    return result.take();
}

// evaluateExpression for an operand, without building a value for variables,
// elements, cached literals and nested operators. It runs inside the
// evaluation of the operator, which holds the shared mutex already.
void Runtime::evaluateOperand(const J& node, Operand& operand)
{
    const auto kind = static_cast<KindCode>(prepare ? node.cachedKindCode : 0);
    const bool literal = kind == KindCode::Literal && literalCache && node.literalKind != J::LiteralKind::None;
    if (kind != KindCode::Var && kind != KindCode::Index && kind != KindCode::Binary && !literal) {
        operand.own(evaluateExpression(node));
        return;
    }
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Expression);
    tick(node);
    switch (kind) {
    case KindCode::Binary:
        evaluateBinaryInto(node, operand);
        return;
    case KindCode::Literal: {
        if (node.literalKind == J::LiteralKind::Int64) return operand.setInt(static_cast<std::int64_t>(node.literalValue));
        if (node.literalKind == J::LiteralKind::Bool) return operand.setBool(node.literalValue != 0);
        double number = 0.0;
        std::memcpy(&number, &node.literalValue, sizeof number);
        return operand.setFloat(finite(number));
    }
    default: {
        operand.refer(readPlace(node));
        if (kind != KindCode::Index) return;
        ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
        return;
    }
    }
}

// Variable and element operands stay valid while the other operand is
// evaluated, since evaluation writes no variable.
void Runtime::evaluateBinaryInto(const J& node, Operand& result)
{
    const BinaryOp op = binaryOpOf(node, prepare);
    Operand left;
    evaluateOperand(node.member(keys::kLeft), left);
    if (op == BinaryOp::And && !left.boolValue) return result.setBool(false);
    if (op == BinaryOp::Or && left.boolValue) return result.setBool(true);
    Operand right;
    evaluateOperand(node.member(keys::kRight), right);
    setLocation(node);
    applyOperator(op, left, right, result);
}

void Runtime::applyOperator(BinaryOp op, const Operand& left, const Operand& right, Operand& result)
{
    if (op == BinaryOp::And || op == BinaryOp::Or) return result.setBool(right.boolValue);
    if (op == BinaryOp::Xor) return result.setBool(left.boolValue != right.boolValue);
    if (!isComparison(op)) return applyArithmetic(op, left, right, result);
    int order = 0;
    switch (left.tag) {
    case Tag::Int64: order = threeWay(left.intValue, right.intValue); break;
    case Tag::Float64: order = threeWay(left.floatValue, right.floatValue); break;
    case Tag::Bool: order = static_cast<int>(left.boolValue) - static_cast<int>(right.boolValue); break;
    case Tag::Other: order = threeWay(left.text().compare(right.text()), 0); break;
    }
    result.setBool(comparisonHolds(op, order));
}

// Integer operators for an int64 left operand, else floating point; "/" is
// always floating point.
void Runtime::applyArithmetic(BinaryOp op, const Operand& left, const Operand& right, Operand& result)
{
    if (op == BinaryOp::Add && left.isString()) {
        if (left.text().size() + right.text().size() > textBytesLimit()) raiseError("String limit exceeded");
        Value joined;
        joined.type = "string";
        joined.text = left.text() + right.text();
        return result.own(std::move(joined));
    }
    if (op != BinaryOp::Divide && left.tag == Tag::Int64)
        return result.setInt(integerArithmetic(op, left.intValue, right.intValue));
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

std::int64_t Runtime::checkedIntegerOp(const std::string& op, std::int64_t a, std::int64_t b)
{
    return integerArithmetic(integerOpOfText(op), a, b);
}

// Overflow is detected by the checked builtins, so no operation is undefined.
std::int64_t Runtime::integerArithmetic(BinaryOp op, std::int64_t a, std::int64_t b)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::IntegerArithmetic);
    std::int64_t result = 0;
    switch (op) {
    case BinaryOp::Add:
        if (__builtin_add_overflow(a, b, &result)) raiseError("Integer overflow");
        return result;
    case BinaryOp::Subtract:
        if (__builtin_sub_overflow(a, b, &result)) raiseError("Integer overflow");
        return result;
    case BinaryOp::Multiply:
        if (__builtin_mul_overflow(a, b, &result)) raiseError("Integer overflow");
        return result;
    default:
        if (b == 0) raiseError("Division by zero");
        if (a == std::numeric_limits<std::int64_t>::min() && b == -1) raiseError("Integer overflow");
        return op == BinaryOp::IntegerDivide ? a / b : a % b;
    }
}

}  // namespace vek
