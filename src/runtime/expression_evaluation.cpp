#include "runtime/runtime.h"

#include "libraries/database_operations.h"
#include "libraries/math_operations.h"
#include "libraries/text_operations.h"
#include "libraries/tree_operations.h"
#include "runtime/kind_codes.h"
#include "runtime/member_keys.h"
#include "runtime/run_errors.h"
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <charconv>
#include <cstring>

namespace vek {

namespace {

// Run-time code only: nothing here runs while statics are initialised.
const CommonTypes kTypes = commonTypes();
constexpr auto kVarCode = static_cast<std::uint16_t>(KindCode::Var);
constexpr auto kIndexCode = static_cast<std::uint16_t>(KindCode::Index);

const J& argumentNode(const J& node, std::size_t position)
{
    const std::vector<J>& arguments = node.member(keys::kArgs).items;
    return position < arguments.size() ? arguments[position] : nullNode();
}

Value makeStringValue(std::string text)
{
    Value result;
    result.type = kTypes.string;
    result.text = std::move(text);
    return result;
}

Value makeStringArray(const std::string& type, const std::vector<std::string>& texts)
{
    std::vector<Value> items;
    items.reserve(texts.size());
    for (const std::string& text : texts) items.push_back(makeStringValue(text));
    Value result;
    result.type = type;
    result.setElements(std::move(items));
    return result;
}

}  // namespace

Value Runtime::evaluateExpression(const J& node)
{
    if (readsInPlace(node)) return evaluateInPlace(node);
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Expression);
    std::unique_lock<std::recursive_mutex> lock;
    if (sharedMutex) lock = std::unique_lock<std::recursive_mutex>(*sharedMutex);
    tick(node);
    const std::uint16_t code = node.cachedKindCode;
    return code != 0 ? evaluateCoded(node, code) : evaluateUncoded(node);
}

// The kinds outside the kind table, which carry no code.
Value Runtime::evaluateUncoded(const J& node)
{
    const std::string& kind = node.member(keys::kKind).text;
    if (kind == "matrix.element") return evaluateMatrixElement(node);
    if (kind == "matrix.rows") return evaluateMatrixExtent(node, 0);
    if (kind == "matrix.cols") return evaluateMatrixExtent(node, 1);
    raiseError("Unsupported expression: " + kind);
}

Value Runtime::evaluateCoded(const J& node, std::uint16_t code)
{
    switch (static_cast<KindCode>(code)) {
    case KindCode::Var:
        return readPlace(node);
    case KindCode::Index: {
        const Value& element = readPlace(node);
        ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
        return element;
    }
    case KindCode::Literal:
        return evaluateLiteral(node);
    case KindCode::Binary:
        return evaluateBinary(node);
    case KindCode::Format: {
        std::vector<Value> values;
        for (const J& argument : node.member(keys::kArgs).items) values.push_back(evaluateExpression(argument));
        return makeStringValue(withRunErrors(*this, [&] { return library::formatValues(values); }));
    }
    case KindCode::DbField:
        return evaluateDatabaseField(node);
    case KindCode::File: {
        Value value = evaluateExpression(node.member(keys::kValue));
        if (!library::isSafeFileName(value.text)) raiseError("Invalid file name");
        value.type = kTypes.file;
        return value;
    }
    case KindCode::OptionalNone:
    case KindCode::OptionalSome:
    case KindCode::OptionalPresent:
    case KindCode::OptionalValue:
        return evaluateOptional(node, code);
    case KindCode::Size:
        return evaluateSize(node);
    case KindCode::List:
    case KindCode::Array:
        return evaluateCollection(node);
    case KindCode::Fill:
        return evaluateFill(node);
    case KindCode::Cast:
        return evaluateCast(node);
    case KindCode::Neg: {
        Value value = evaluateExpression(node.member(keys::kExpr));
        if (value.type != kTypes.int64) return makeFloat64(-value.floatValue);
        value.intValue = checkedIntegerOp("-", 0, value.intValue);
        return value;
    }
    case KindCode::LogicNot:
        return makeBoolValue(!evaluateExpression(node.member(keys::kExpr)).boolValue);
    case KindCode::CsvParse:
    case KindCode::TextParseInt:
    case KindCode::TextSplit:
    case KindCode::TextTrimAscii:
    case KindCode::TextLowerAscii:
    case KindCode::TextCsv:
    case KindCode::TextHtml:
    case KindCode::MathExp:
    case KindCode::MathLog:
        return evaluateTextFunction(node, code);
    case KindCode::ByteAscii:
    case KindCode::BitAnd:
    case KindCode::BitOr:
    case KindCode::BitXor:
    case KindCode::BitNot:
    case KindCode::BitShl:
    case KindCode::BitShr:
        return evaluateBitFunction(node, code);
    default:
        break;
    }
    const KindEntry& row = kindTable()[code];
    if (row.databaseFunction)
        return withRunErrors(*this, [&] { return library::evalDatabaseBuiltin(node, callbacks_); });
    if (static_cast<KindCode>(code) == KindCode::Tree || row.treeAccessor)
        return withRunErrors(*this, [&] { return library::evalTreeBuiltin(node, callbacks_); });
    raiseError("Unsupported expression: " + row.name);
}

Value Runtime::evaluateLiteral(const J& node)
{
    switch (node.literalKind) {
    case J::LiteralKind::Int64:
        return makeInt64Value(static_cast<std::int64_t>(node.literalValue));
    case J::LiteralKind::Float64: {
        double number = 0.0;
        std::memcpy(&number, &node.literalValue, sizeof number);
        return makeFloat64(number);
    }
    case J::LiteralKind::Bool:
        return makeBoolValue(node.literalValue != 0);
    case J::LiteralKind::None:
        break;
    }
    const std::string& type = node.member(keys::kType).text;
    const J& value = node.member(keys::kValue);
    Value result;
    result.type = type;
    if (result.type == kTypes.float64) {
        double number = 0.0;
        numberTextToDouble(value.text, number);
        return makeFloat64(number);
    }
    if (result.type == kTypes.int64) {
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), result.intValue);
    } else if (result.type == kTypes.boolean) {
        result.boolValue = value.boolValue;
    } else {
        result.text = value.text;
    }
    return result;
}

Value Runtime::evaluateCast(const J& node)
{
    Value value = evaluateExpression(node.member(keys::kExpr));
    const std::string& target = node.member(keys::kType).text;
    if (target == value.type) return value;
    if (target == kTypes.matrix64 || value.type == kTypes.matrix64)
        return withRunErrors(*this, [&] { return castToMatrix64(value, target); });
    if (target == kTypes.float64) return makeFloat64(static_cast<double>(value.intValue));
    // -2^63 <= x < 2^63, written so that a NaN is refused as well.
    const double x = value.floatValue;
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) raiseError("Cast out of range");
    return makeInt64Value(static_cast<std::int64_t>(x));
}

// Every extent and the node count are checked before anything is built.
Value Runtime::evaluateFill(const J& node)
{
    const std::string& type = node.member(keys::kType).text;
    const std::vector<J>& dimensionNodes = node.member(keys::kDims).items;
    if (type == kTypes.matrix64) {
        if (dimensionNodes.size() != 2) raiseError("matrix64 requires two dimensions");
        const std::int64_t rows = evaluateExpression(dimensionNodes[0]).intValue;
        const std::int64_t columns = evaluateExpression(dimensionNodes[1]).intValue;
        const Value fill = evaluateExpression(node.member(keys::kValue));
        if (rows < 1 || columns < 1) raiseError("matrix64 invalid dimensions");
        return withRunErrors(*this, [&] {
            return makeMatrix64(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(columns), fill.floatValue);
        });
    }
    const std::uint64_t limit = runtimeLimits().containerNodes;
    std::vector<std::uint64_t> dims;
    std::uint64_t product = 1;
    std::uint64_t total = 1;
    for (const J& dimensionNode : dimensionNodes) {
        const std::int64_t d = evaluateExpression(dimensionNode).intValue;
        const auto extent = static_cast<std::uint64_t>(d);
        if (d < 0 || extent > limit || (extent > 0 && product > limit / extent))
            raiseError("Array allocation limit exceeded");
        product *= extent;
        total += product;
        if (total > limit) raiseError("Array allocation limit exceeded");
        dims.push_back(extent);
    }
    const Value fill = evaluateExpression(node.member(keys::kValue));
    if (fill.type == kTypes.string && !fill.text.empty() && product > textBytesLimit() / fill.text.size())
        raiseError("Array string allocation limit exceeded");
    return fillArrayValue(type, dims, 0, fill, node);
}

Value Runtime::evaluateCollection(const J& node)
{
    const std::vector<J>& itemNodes = node.member(keys::kItems).items;
    const std::uint64_t limit = runtimeLimits().containerNodes;
    std::vector<Value> items;
    items.reserve(std::min<std::uint64_t>(itemNodes.size(), limit));
    for (const J& itemNode : itemNodes) {
        if (items.size() >= limit) raiseError("Container limit exceeded");
        items.push_back(evaluateExpression(itemNode));
    }
    Value result;
    result.type = node.member(keys::kType).text;
    result.setElements(std::move(items));
    return result;
}

Value Runtime::evaluateDatabaseField(const J& node)
{
    const Value database = evaluateExpression(node.member(keys::kBase));
    const std::int64_t row = evaluateExpression(node.member(keys::kRow)).intValue;
    const std::string column = evaluateExpression(node.member(keys::kColumn)).text;
    const std::size_t columnIndex = library::findColumn(library::schemaOrEmpty(database), column, callbacks_);
    const std::vector<Value>& records = database.elements();
    if (row < 0 || static_cast<std::uint64_t>(row) >= records.size() - 1) raiseError("Invalid database row");
    const std::vector<Value>& fields = records[static_cast<std::size_t>(row) + 1].elements();
    const auto expected = fieldColumnTypes.find(node.member(keys::kId).text);
    if (columnIndex >= fields.size() || expected == fieldColumnTypes.end() ||
        fields[columnIndex].type != expected->second)
        raiseError("Database schema changed: field type mismatch");
    return fields[columnIndex];
}

Value Runtime::evaluateOptional(const J& node, std::uint16_t code)
{
    if (static_cast<KindCode>(code) == KindCode::OptionalNone) {
        Value none;
        none.type = "optional<" + node.member(keys::kType).text + ">";
        return none;
    }
    Value value = evaluateExpression(node.member(keys::kExpr));
    switch (static_cast<KindCode>(code)) {
    case KindCode::OptionalSome: {
        Value some;
        some.type = "optional<" + value.type + ">";
        some.setElements({std::move(value)});
        return some;
    }
    case KindCode::OptionalPresent:
        return makeBoolValue(value.elementCount() != 0);
    default:
        if (value.elementCount() == 0) raiseError("Optional value absent");
        return value.elements().front();
    }
}

Value Runtime::evaluateSize(const J& node)
{
    const Value value = evaluateExpression(node.member(keys::kExpr));
    if (value.type == kTypes.string) return makeInt64Value(static_cast<std::int64_t>(value.text.size()));
    if (value.type == kTypes.matrix64) {
        if (!value.buffer) raiseError("Invalid matrix64 payload");
        return makeInt64Value(static_cast<std::int64_t>(withRunErrors(*this, [&] { return value.buffer->axisExtent(0); })));
    }
    const auto count = static_cast<std::int64_t>(value.elementCount());
    if (value.type == kTypes.database) return makeInt64Value(count > 0 ? count - 1 : 0);
    return makeInt64Value(count);
}

Value Runtime::evaluateBitFunction(const J& node, std::uint16_t code)
{
    const std::int64_t a = evaluateExpression(argumentNode(node, 0)).intValue;
    const auto kind = static_cast<KindCode>(code);
    if (kind == KindCode::ByteAscii) {
        if (static_cast<std::uint64_t>(a) > 255) raiseError("Byte outside 0..255");
        return makeStringValue(std::string(1, a >= 32 && a <= 126 ? static_cast<char>(a) : '.'));
    }
    if (kind == KindCode::BitNot) return makeInt64Value(~a);
    const std::int64_t b = evaluateExpression(argumentNode(node, 1)).intValue;
    const auto bits = static_cast<std::uint64_t>(a);
    switch (kind) {
    case KindCode::BitAnd: return makeInt64Value(a & b);
    case KindCode::BitOr: return makeInt64Value(a | b);
    case KindCode::BitXor: return makeInt64Value(a ^ b);
    default: break;
    }
    if (static_cast<std::uint64_t>(b) > 63) raiseError("Shift count outside 0..63");
    const std::uint64_t shifted = kind == KindCode::BitShl ? bits << b : bits >> b;
    return makeInt64Value(static_cast<std::int64_t>(shifted));
}

// The text, CSV and math functions: arguments first, then the library call.
Value Runtime::evaluateTextFunction(const J& node, std::uint16_t code)
{
    Value first = evaluateExpression(argumentNode(node, 0));
    const std::string& kind = kindTable()[code].name;
    switch (static_cast<KindCode>(code)) {
    case KindCode::CsvParse: {
        const auto records = withRunErrors(*this, [&] { return library::csvParse(first.text); });
        std::vector<Value> rows;
        rows.reserve(records.size());
        for (const std::vector<std::string>& record : records) rows.push_back(makeStringArray("string[]", record));
        Value result;
        result.type = "string[][]";
        result.setElements(std::move(rows));
        return result;
    }
    case KindCode::TextParseInt:
        return makeInt64Value(withRunErrors(*this, [&] { return library::textParseInt(first.text); }));
    case KindCode::TextSplit: {
        const std::string separator = evaluateExpression(argumentNode(node, 1)).text;
        const std::int64_t limit = evaluateExpression(argumentNode(node, 2)).intValue;
        const auto parts = withRunErrors(*this, [&] { return library::textSplit(first.text, separator, limit); });
        return makeStringArray("list<string>", parts);
    }
    case KindCode::MathExp:
    case KindCode::MathLog:
        return makeFloat64(withRunErrors(*this, [&] { return library::evaluateMathFunction(kind, first.floatValue); }));
    default:
        first.text = withRunErrors(*this, [&] { return library::transformText(kind, first.text); });
        return first;
    }
}

ValueReference Runtime::resolveLvalue(const J& node)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
    tick(node);
    if (isKind(node, kVarCode)) return lookupBinding(node);
    if (!isKind(node, kIndexCode)) raiseError("Invalid lvalue");
    ValueReference base = resolveLvalue(node.member(keys::kBase));
    const std::int64_t index = evaluateExpression(node.member(keys::kIndex)).intValue;
    if (index < 0 || static_cast<std::uint64_t>(index) >= readElement(base).elementCount())
        raiseError("Array index out of bounds");
    base.path.push(static_cast<std::uint64_t>(index));
    return base;
}

// Only the current frame is searched: a function never sees its caller's names.
const ValueReference& Runtime::searchBinding(const J& var)
{
    if (frames.empty()) raiseError("Unknown variable");
    const CallFrame& frame = frames.back();
    const std::uint32_t slot = var.symbolId;
    const ValueReference* binding = slot != 0 && slot < frame.slots.size() ? frame.slotBinding(slot)
                                                                           : frame.find(var.member(keys::kName).text);
    if (!binding) raiseError("Unknown variable");
    return *binding;
}

// resolveLvalue's ticks, checks and their order, reading in place instead of
// building a reference, so that no element vector is copied or detached.
const Value& Runtime::readPlace(const J& node)
{
    if (isKind(node, kVarCode)) return readVariable(node);
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
    tick(node);
    if (!isKind(node, kIndexCode)) raiseError("Invalid lvalue");
    return readIndexedPlace(node);
}

// A variable base is looked up before the index is evaluated and read after
// it, as resolveLvalue's reference would be.
const Value& Runtime::readIndexedPlace(const J& node)
{
    const J& baseNode = node.member(keys::kBase);
    const ValueReference* binding = nullptr;
    const Value* base = nullptr;
    if (isKind(baseNode, kVarCode)) {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
        tick(baseNode);
        binding = &lookupBinding(baseNode);
    } else {
        base = &readPlace(baseNode);
    }
    const std::int64_t index = evaluateExpression(node.member(keys::kIndex)).intValue;
    ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
    if (binding) base = &walkPath(*binding);
    if (index < 0 || static_cast<std::uint64_t>(index) >= base->elementCount()) raiseError("Array index out of bounds");
    return base->elements()[static_cast<std::size_t>(index)];
}

const Value& Runtime::walkPathSteps(const ValueReference& reference) const
{
    const Value* value = reference.value.get();
    const std::size_t length = reference.path.size();
    for (std::size_t step = 0; step < length; ++step) {
        const std::uint64_t index = reference.path[step];
        if (index >= value->elementCount()) raiseError("Array index out of bounds (or invalidated reference)");
        value = &value->elements()[static_cast<std::size_t>(index)];
    }
    return *value;
}

const Value& Runtime::readElement(const ValueReference& reference)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Access);
    return walkPath(reference);
}

// Bounds are checked before each step detaches, so a failing path copies nothing.
Value& Runtime::elementAtSteps(const ValueReference& reference)
{
    Value* value = reference.value.get();
    const std::size_t length = reference.path.size();
    for (std::size_t step = 0; step < length; ++step) {
        const std::uint64_t index = reference.path[step];
        if (index >= value->elementCount()) raiseError("Array index out of bounds (or invalidated reference)");
        value = &value->mutableElements()[static_cast<std::size_t>(index)];
    }
    return *value;
}

void Runtime::storeThroughReference(const ValueReference& reference, Value value)
{
    storeInto(reference, [&value](Value& place) { place = std::move(value); });
}

}  // namespace vek
