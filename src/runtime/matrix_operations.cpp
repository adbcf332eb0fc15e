/*
 * Reads and writes single elements of matrix64 values, reports their extents, and builds nested
 * arrays filled with one value. Element reads and writes both get their position from
 * matrixElementOffset, and they call it through withRunErrors because it can throw
 * std::out_of_range as well as raise a run error.
 */
#include "runtime/runtime.h"

#include "core/member_keys.h"
#include "runtime/run_errors.h"
#include "values/numeric_buffer.h"

#include <cmath>
#include <stdexcept>

namespace vek {

std::uint64_t Runtime::matrixElementOffset(const Value& matrix, std::int64_t row, std::int64_t column)
{
    if (matrix.type != "matrix64" || !matrix.buffer()) raiseError("Invalid matrix64 payload");
    const numeric::Buffer& buffer = *matrix.buffer();
    // The row is compared before the second axis is required, so a rank 1 buffer with too large a
    // row ends in the bounds error below, and with a valid row in the axis exception.
    if (row >= 0 && column >= 0) {
        if (buffer.rank == 0) throw std::out_of_range("axis");
        if (static_cast<std::uint64_t>(row) < buffer.dims[0]) {
            if (buffer.rank < 2) throw std::out_of_range("axis");
            // Row-major: with dims 3 by 4, row 2 and column 1 give 2 * 4 + 1 = 9.
            if (static_cast<std::uint64_t>(column) < buffer.dims[1])
                return static_cast<std::uint64_t>(row) * buffer.dims[1] + static_cast<std::uint64_t>(column);
        }
    }
    raiseError("Matrix index out of bounds");
}

// Bounds are checked before the value is evaluated, and the element is written
// last, into a buffer of its own.
void Runtime::assignMatrixElement(const CodeNode& target, const CodeNode& valueNode)
{
    tick(target);
    const ValueReference reference = resolveLvalue(*target.child[0]);
    if (!reference.writable) raiseError("Read-only matrix");
    const std::int64_t row = evaluateExpression(*target.child[1]).intValue();
    const std::int64_t column = evaluateExpression(*target.child[2]).intValue();
    Value scratch;
    // This offset is dropped; the call serves only to raise a bad index before valueNode runs.
    withRunErrors(*this, [&] { return matrixElementOffset(readElement(reference, scratch), row, column); });
    const Value value = evaluateExpression(valueNode);
    if (value.type != "float64" || !std::isfinite(value.floatValue())) raiseError("Invalid matrix element value");
    // Looked up again, with a new offset, so that the write fits the matrix as it stands after
    // valueNode has been evaluated.
    Value& matrix = elementAt(reference);
    const std::uint64_t offset = withRunErrors(*this, [&] { return matrixElementOffset(matrix, row, column); });
    matrix.mutableBuffer().data[offset] = value.floatValue();
}

// Every array and every leaf built counts one operation.
Value Runtime::fillArrayValue(const std::string& type, const std::vector<std::uint64_t>& dims, std::size_t depth,
                              const Value& fill, const CodeNode& node)
{
    // Dims {2, 3} count 1 + 2 * (1 + 3) = 9 operations. Empty dims count one and return the fill
    // itself.
    tick(node);
    if (depth == dims.size()) return fill;
    if (depth + 1 == dims.size()) {
        // The leaves count their operations; they are the same value.
        for (std::uint64_t i = 0; i < dims[depth]; ++i) tick(node);
        Value result;
        result.type = type;
        result.fillElements(dims[depth], fill);
        return result;
    }
    // Each level's type is its parent's without the last two characters.
    const std::string itemType = type.substr(0, type.size() >= 2 ? type.size() - 2 : 0);
    std::vector<Value> items;
    items.reserve(dims[depth]);
    for (std::uint64_t i = 0; i < dims[depth]; ++i) items.push_back(fillArrayValue(itemType, dims, depth + 1, fill, node));
    Value result;
    result.type = type;
    result.setElements(std::move(items));
    return result;
}

Value Runtime::evaluateMatrixElement(const CodeNode& node)
{
    const Value matrix = evaluateExpression(*node.child[0]);
    const std::int64_t row = evaluateExpression(*node.child[1]).intValue();
    const std::int64_t column = evaluateExpression(*node.child[2]).intValue();
    const std::uint64_t offset = withRunErrors(*this, [&] { return matrixElementOffset(matrix, row, column); });
    return makeFloat64(matrix.buffer()->data[offset]);
}

Value Runtime::evaluateMatrixExtent(const CodeNode& node, std::uint64_t axis)
{
    const Value matrix = evaluateExpression(*node.child[0]);
    // Checked here because the extent is read straight from the buffer, without
    // matrixElementOffset.
    if (matrix.type != "matrix64" || !matrix.buffer()) raiseError("Invalid matrix64 payload");
    return makeInt64Value(static_cast<std::int64_t>(withRunErrors(*this, [&] { return matrix.buffer()->axisExtent(axis); })));
}

}  // namespace vek
