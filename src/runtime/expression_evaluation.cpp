#include "runtime/runtime.h"

#include "libraries/database_operations.h"
#include "libraries/math_operations.h"
#include "libraries/text_operations.h"
#include "libraries/tree_operations.h"
#include "runtime/compiled_operands.h"
#include "runtime/kind_codes.h"
#include "core/member_keys.h"
#include "runtime/run_errors.h"
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <charconv>
#include <cstring>

namespace vek {

namespace {

// Run-time code only: nothing here runs while statics are initialised.
const CommonTypes kTypes = commonTypes();
// Argument i, evaluated; the absent node where an unchecked node lacks it.
Value argumentValue(Runtime& runtime, const CodeNode& node, std::size_t position)
{
    return runtime.evaluateExpression(position < node.list.size() ? *node.list[position] : absentNode());
}

// Element index of an array, read in place; one held as a number is made in scratch.
const Value& elementIn(const Value& array, std::size_t index, Value& scratch)
{
    if (!array.holdsNumbers()) return array.elements()[index];
    if (const NumberSpan<std::int64_t> integers = array.int64Elements(); !integers.empty()) {
        scratch.assignInt64(integers[index]);
    } else {
        scratch.assignFloat64(array.float64Elements()[index]);
    }
    return scratch;
}

Value makeStringValue(std::string text)
{
    Value result;
    result.type = kTypes.string;
    result.setText(std::move(text));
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

// An absent operand of an unchecked node evaluates as an empty value.
Value Runtime::evaluateExpression(const CodeNode& node)
{
    if (readsInPlace(node)) return evaluateInPlace(node);
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Expression);
    std::unique_lock<std::recursive_mutex> lock;
    if (sharedMutex) lock = std::unique_lock<std::recursive_mutex>(*sharedMutex);
    tick(node);
    return node.kind != KindCode::None ? evaluateCoded(node) : evaluateOutside(node);
}

// The kinds outside the kind table.
Value Runtime::evaluateOutside(const CodeNode& node)
{
    switch (node.outside) {
    case OutsideKind::MatrixElement: return evaluateMatrixElement(node);
    case OutsideKind::MatrixRows: return evaluateMatrixExtent(node, 0);
    case OutsideKind::MatrixCols: return evaluateMatrixExtent(node, 1);
    default: raiseError("Unsupported expression: " + *node.kindRef.text);
    }
}

Value Runtime::evaluateCoded(const CodeNode& node)
{
    switch (node.kind) {
    case KindCode::Var: {
        Value scratch;
        const Value& variable = readPlace(node, scratch);
        if (&variable == &scratch) return scratch;
        return variable;
    }
    case KindCode::Index: {
        Value scratch;
        const Value& element = readPlace(node, scratch);
        ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
        if (&element == &scratch) return scratch;
        return element;
    }
    case KindCode::Literal:
        return evaluateLiteral(node);
    case KindCode::Binary:
        return evaluateBinary(node);
    case KindCode::Format: {
        std::vector<Value> values;
        for (const CodeNode* argument : node.list) values.push_back(evaluateExpression(*argument));
        return makeStringValue(withRunErrors(*this, [&] { return library::formatValues(values); }));
    }
    case KindCode::DbField:
        return evaluateDatabaseField(node);
    case KindCode::File: {
        Value value = evaluateExpression(*node.child[0]);
        if (!library::isSafeFileName(value.text())) raiseError("Invalid file name");
        value.type = kTypes.file;
        return value;
    }
    case KindCode::OptionalNone:
    case KindCode::OptionalSome:
    case KindCode::OptionalPresent:
    case KindCode::OptionalValue:
        return evaluateOptional(node);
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
        Value value = evaluateExpression(*node.child[0]);
        if (value.type != kTypes.int64) return makeFloat64(-value.floatValue());
        value.setIntValue(checkedIntegerOp(BinaryOp::Subtract, 0, value.intValue()));
        return value;
    }
    case KindCode::LogicNot:
        return makeBoolValue(!evaluateExpression(*node.child[0]).boolValue());
    case KindCode::CsvParse:
    case KindCode::TextParseInt:
    case KindCode::TextSplit:
    case KindCode::TextTrimAscii:
    case KindCode::TextLowerAscii:
    case KindCode::TextCsv:
    case KindCode::TextHtml:
    case KindCode::MathExp:
    case KindCode::MathLog:
        return evaluateTextFunction(node);
    case KindCode::ByteAscii:
    case KindCode::BitAnd:
    case KindCode::BitOr:
    case KindCode::BitXor:
    case KindCode::BitNot:
    case KindCode::BitShl:
    case KindCode::BitShr:
        return evaluateBitFunction(node);
    default:
        break;
    }
    const KindEntry& row = *node.kindRef.row;
    if (row.databaseFunction) {
        const CompiledOperands operands(*this, node);
        return withRunErrors(*this, [&] { return library::evalDatabaseBuiltin(*node.source, operands, callbacks_); });
    }
    if (node.kind == KindCode::Tree || row.treeAccessor)
        return withRunErrors(*this, [&] { return library::evalTreeBuiltin(*node.source, callbacks_); });
    raiseError("Unsupported expression: " + row.name);
}

Value Runtime::evaluateLiteral(const CodeNode& node)
{
    switch (node.literal) {
    case ScalarLiteral::Int64:
        return makeInt64Value(static_cast<std::int64_t>(node.payload));
    case ScalarLiteral::Float64: {
        double number = 0.0;
        std::memcpy(&number, &node.payload, sizeof number);
        return makeFloat64(number);
    }
    case ScalarLiteral::Bool:
        return makeBoolValue(node.payload != 0);
    case ScalarLiteral::None:
        break;
    }
    const Value& constant = *node.constant;
    if (constant.type == kTypes.float64) return makeFloat64(constant.floatValue());
    return constant;
}

Value Runtime::evaluateCast(const CodeNode& node)
{
    Value value = evaluateExpression(*node.child[0]);
    const std::string& target = node.source->member(keys::kType).text;
    if (target == value.type) return value;
    if (target == kTypes.matrix64 || value.type == kTypes.matrix64)
        return withRunErrors(*this, [&] { return castToMatrix64(value, target); });
    if (target == kTypes.float64) return makeFloat64(static_cast<double>(value.intValue()));
    // -2^63 <= x < 2^63, written so that a NaN is refused as well.
    const double x = value.floatValue();
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) raiseError("Cast out of range");
    return makeInt64Value(static_cast<std::int64_t>(x));
}

// Every extent and the node count are checked before anything is built.
Value Runtime::evaluateFill(const CodeNode& node)
{
    const std::string& type = node.source->member(keys::kType).text;
    const std::vector<const CodeNode*>& dimensionNodes = node.list;
    if (type == kTypes.matrix64) {
        if (dimensionNodes.size() != 2) raiseError("matrix64 requires two dimensions");
        const std::int64_t rows = evaluateExpression(*dimensionNodes[0]).intValue();
        const std::int64_t columns = evaluateExpression(*dimensionNodes[1]).intValue();
        const Value fill = evaluateExpression(*node.child[0]);
        if (rows < 1 || columns < 1) raiseError("matrix64 invalid dimensions");
        return withRunErrors(*this, [&] {
            return makeMatrix64(static_cast<std::uint64_t>(rows), static_cast<std::uint64_t>(columns), fill.floatValue());
        });
    }
    const std::uint64_t limit = runtimeLimits().containerNodes;
    std::vector<std::uint64_t> dims;
    std::uint64_t product = 1;
    std::uint64_t total = 1;
    for (const CodeNode* dimensionNode : dimensionNodes) {
        const std::int64_t d = evaluateExpression(*dimensionNode).intValue();
        const auto extent = static_cast<std::uint64_t>(d);
        if (d < 0 || extent > limit || (extent > 0 && product > limit / extent))
            raiseError("Array allocation limit exceeded");
        product *= extent;
        total += product;
        if (total > limit) raiseError("Array allocation limit exceeded");
        dims.push_back(extent);
    }
    const Value fill = evaluateExpression(*node.child[0]);
    if (fill.type == kTypes.string && !fill.text().empty() && product > textBytesLimit() / fill.text().size())
        raiseError("Array string allocation limit exceeded");
    return fillArrayValue(type, dims, 0, fill, node);
}

Value Runtime::evaluateCollection(const CodeNode& node)
{
    const std::vector<const CodeNode*>& itemNodes = node.list;
    const std::uint64_t limit = runtimeLimits().containerNodes;
    std::vector<Value> items;
    items.reserve(std::min<std::uint64_t>(itemNodes.size(), limit));
    for (const CodeNode* itemNode : itemNodes) {
        if (items.size() >= limit) raiseError("Container limit exceeded");
        items.push_back(evaluateExpression(*itemNode));
    }
    Value result;
    result.type = node.source->member(keys::kType).text;
    result.setElements(std::move(items));
    return result;
}

Value Runtime::evaluateDatabaseField(const CodeNode& node)
{
    const Value database = evaluateExpression(*node.child[0]);
    const std::int64_t row = evaluateExpression(*node.child[1]).intValue();
    const std::string column = evaluateExpression(*node.child[2]).text();
    const std::size_t columnIndex = library::findColumn(library::schemaOrEmpty(database), column, callbacks_);
    const std::vector<Value>& records = database.elements();
    if (row < 0 || static_cast<std::uint64_t>(row) >= records.size() - 1) raiseError("Invalid database row");
    const NumberSpan<Value> fields = records[static_cast<std::size_t>(row) + 1].heldValues();
    const auto expected = fieldColumnTypes.find(*node.id);
    if (columnIndex >= fields.size || expected == fieldColumnTypes.end() ||
        fields[columnIndex].type != expected->second)
        raiseError("Database schema changed: field type mismatch");
    return fields[columnIndex];
}

Value Runtime::evaluateOptional(const CodeNode& node)
{
    if (node.kind == KindCode::OptionalNone) {
        Value none;
        none.type = "optional<" + node.source->member(keys::kType).text + ">";
        return none;
    }
    Value value = evaluateExpression(*node.child[0]);
    switch (node.kind) {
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

Value Runtime::evaluateSize(const CodeNode& node)
{
    const Value value = evaluateExpression(*node.child[0]);
    if (value.type == kTypes.string) return makeInt64Value(static_cast<std::int64_t>(value.text().size()));
    if (value.type == kTypes.matrix64) {
        if (!value.buffer()) raiseError("Invalid matrix64 payload");
        return makeInt64Value(static_cast<std::int64_t>(withRunErrors(*this, [&] { return value.buffer()->axisExtent(0); })));
    }
    const auto count = static_cast<std::int64_t>(value.elementCount());
    if (value.type == kTypes.database) return makeInt64Value(count > 0 ? count - 1 : 0);
    return makeInt64Value(count);
}

Value Runtime::evaluateBitFunction(const CodeNode& node)
{
    const std::int64_t a = argumentValue(*this, node, 0).intValue();
    const KindCode kind = node.kind;
    if (kind == KindCode::ByteAscii) {
        if (static_cast<std::uint64_t>(a) > 255) raiseError("Byte outside 0..255");
        return makeStringValue(std::string(1, a >= 32 && a <= 126 ? static_cast<char>(a) : '.'));
    }
    if (kind == KindCode::BitNot) return makeInt64Value(~a);
    const std::int64_t b = argumentValue(*this, node, 1).intValue();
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
Value Runtime::evaluateTextFunction(const CodeNode& node)
{
    Value first = argumentValue(*this, node, 0);
    const std::string& kind = node.kindRef.row->name;
    switch (node.kind) {
    case KindCode::CsvParse: {
        const auto records = withRunErrors(*this, [&] { return library::csvParse(first.text()); });
        std::vector<Value> rows;
        rows.reserve(records.size());
        for (const std::vector<std::string>& record : records) rows.push_back(makeStringArray("string[]", record));
        Value result;
        result.type = "string[][]";
        result.setElements(std::move(rows));
        return result;
    }
    case KindCode::TextParseInt:
        return makeInt64Value(withRunErrors(*this, [&] { return library::textParseInt(first.text()); }));
    case KindCode::TextSplit: {
        const std::string separator = argumentValue(*this, node, 1).text();
        const std::int64_t limit = argumentValue(*this, node, 2).intValue();
        const auto parts = withRunErrors(*this, [&] { return library::textSplit(first.text(), separator, limit); });
        return makeStringArray("list<string>", parts);
    }
    case KindCode::MathExp:
    case KindCode::MathLog:
        return makeFloat64(withRunErrors(*this, [&] { return library::evaluateMathFunction(kind, first.floatValue()); }));
    default:
        first.setText(withRunErrors(*this, [&] { return library::transformText(kind, first.text()); }));
        return first;
    }
}

ValueReference Runtime::resolveLvalue(const CodeNode& node)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
    tick(node);
    if (node.kind == KindCode::Var) return lookupBinding(node);
    if (node.kind != KindCode::Index) raiseError("Invalid lvalue");
    ValueReference base = resolveLvalue(*node.child[0]);
    const std::int64_t index = evaluateExpression(*node.child[1]).intValue();
    Value scratch;
    if (index < 0 || static_cast<std::uint64_t>(index) >= readElement(base, scratch).elementCount())
        raiseError("Array index out of bounds");
    base.path.push(static_cast<std::uint64_t>(index));
    return base;
}

// resolveLvalue's ticks, checks and their order, reading in place instead of
// building a reference, so that no element vector is copied or detached.
const Value& Runtime::readPlace(const CodeNode& node, Value& scratch)
{
    if (node.kind == KindCode::Var) return readVariable(node, scratch);
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
    tick(node);
    if (node.kind != KindCode::Index) raiseError("Invalid lvalue");
    return readIndexedPlace(node, scratch);
}

// A variable base is looked up before the index is evaluated and read after
// it, as resolveLvalue's reference would be.
const Value& Runtime::readIndexedPlace(const CodeNode& node, Value& scratch)
{
    const CodeNode& baseNode = *node.child[0];
    const ValueReference* binding = nullptr;
    const Value* base = nullptr;
    if (baseNode.kind == KindCode::Var) {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
        tick(baseNode);
        binding = &lookupBinding(baseNode);
    } else {
        base = &readPlace(baseNode, scratch);
    }
    const std::int64_t index = evaluateExpression(*node.child[1]).intValue();
    ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
    if (binding) base = &walkPath(*binding, scratch);
    if (index < 0 || static_cast<std::uint64_t>(index) >= base->elementCount()) raiseError("Array index out of bounds");
    return elementIn(*base, static_cast<std::size_t>(index), scratch);
}

const Value& Runtime::walkPathSteps(const ValueReference& reference, Value& scratch) const
{
    const Value* value = reference.value.get();
    const std::size_t length = reference.path.size();
    for (std::size_t step = 0; step < length; ++step) {
        const std::uint64_t index = reference.path[step];
        if (index >= value->elementCount()) raiseError("Array index out of bounds (or invalidated reference)");
        value = &elementIn(*value, static_cast<std::size_t>(index), scratch);
    }
    return *value;
}

const Value& Runtime::readElement(const ValueReference& reference, Value& scratch)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Access);
    return walkPath(reference, scratch);
}

// Bounds are checked before each step detaches, so a failing path copies nothing.
Value& Runtime::containerAtSteps(const ValueReference& reference)
{
    Value* value = reference.value.get();
    const std::size_t last = reference.path.size() - 1;
    for (std::size_t step = 0;; ++step) {
        const std::uint64_t index = reference.path[step];
        if (index >= value->elementCount()) raiseError("Array index out of bounds (or invalidated reference)");
        if (step == last) return *value;
        value = &value->mutableElements()[static_cast<std::size_t>(index)];
    }
}

void Runtime::writeElement(const ValueReference& reference, Value element)
{
    if (reference.path.size() == 0) {
        elementAt(reference) = std::move(element);
        return;
    }
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Access);
    Value& container = containerAtSteps(reference);
    container.setElementValue(static_cast<std::size_t>(reference.path[reference.path.size() - 1]), std::move(element));
}

bool Runtime::inNumbers(const ValueReference& reference) const
{
    const std::size_t length = reference.path.size();
    if (length == 0) return false;
    const Value* value = reference.value.get();
    for (std::size_t step = 0; step + 1 < length; ++step) {
        const std::uint64_t index = reference.path[step];
        if (index >= value->elementCount() || value->holdsNumbers()) return false;
        value = &value->elements()[static_cast<std::size_t>(index)];
    }
    return value->holdsNumbers();
}

Value& Runtime::elementAtSteps(const ValueReference& reference)
{
    Value& container = containerAtSteps(reference);
    return container.mutableElements()[static_cast<std::size_t>(reference.path[reference.path.size() - 1])];
}

// storeInto with a write that replaces the whole element, a number written in place.
void Runtime::storeThroughReference(const ValueReference& reference, Value value)
{
    if (__builtin_expect(profiling, 0)) {
        const StoreGuard<true> guard(*this, reference);
        return writeElement(reference, std::move(value));
    }
    const StoreGuard<false> guard(*this, reference);
    writeElement(reference, std::move(value));
}

}  // namespace vek
