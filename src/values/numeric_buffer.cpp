/*
 * Builds dense numeric buffers and converts between matrix64 values and float64[][] values. Every
 * matrix made here passes through makeMatrix64, which checks the shape against the container
 * limit, and then makeBuffer, which sets dimensions and strides and allocates the data.
 * castToMatrix64 selects the direction of a conversion; both directions rely on elements lying row
 * after row. Bad shapes, types and sizes are reported by standard exceptions.
 */
#include "values/numeric_buffer.h"

#include "values/runtime_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vek::numeric {

std::uint64_t Buffer::axisExtent(std::uint64_t axis) const
{
    // Tested against the rank, since entries of dims beyond it describe no axis.
    if (axis >= rank) throw std::out_of_range("axis");
    return dims[axis];
}

PayloadPtr<Buffer> makeBuffer(const std::vector<std::uint64_t>& shape)
{
    if (shape.empty() || shape.size() > 4) throw std::invalid_argument("rank must be 1..4");
    auto buffer = PayloadPtr<Buffer>::adopt(new Buffer());
    buffer->rank = shape.size();
    std::uint64_t count = 1;
    // Runs from the last axis to the first, so the last one is contiguous. Shape 2, 3, 4 gets the
    // strides 12, 4, 1 and a count of 24.
    for (std::size_t i = shape.size(); i-- > 0;) {
        if (shape[i] == 0) throw std::invalid_argument("zero dimension");
        // Dividing first finds an overflow before the multiplication could wrap. The count starts
        // at 1 and zero dimensions are refused above, so the divisor is not 0.
        if (shape[i] > std::numeric_limits<std::uint64_t>::max() / count) throw std::length_error("shape overflow");
        buffer->dims[i] = shape[i];
        buffer->strides[i] = count;
        count *= shape[i];
    }
    // The budget is checked before the resize, so an oversized shape allocates no element data.
    if (count > kBufferElementBudget) throw std::length_error("buffer budget exceeded");
    buffer->data.resize(count);
    return buffer;
}

}  // namespace vek::numeric

namespace vek {

namespace {

const std::string kMatrixType = "matrix64";
const std::string kRowsType = "float64[][]";
const std::string kRowType = "float64[]";
const std::string kItemType = "float64";

// Checks a float64[][] value row by row; returns its column count.
std::uint64_t rectangularColumns(const Value& rows)
{
    const auto& rowValues = rows.elements();
    if (rowValues.empty() || rowValues.front().elementCount() == 0) {
        throw std::invalid_argument("matrix64 requires nonempty rectangular matrix");
    }
    const std::size_t columns = rowValues.front().elementCount();
    for (const Value& row : rowValues) {
        if (row.type != kRowType || row.elementCount() != columns) {
            throw std::invalid_argument("matrix64 requires rectangular matrix");
        }
        // A row held as numbers has no separate item values whose types would need checking.
        if (row.holdsNumbers()) continue;
        for (const Value& item : row.elements()) {
            if (item.type != kItemType) throw std::invalid_argument("matrix64 requires float64 elements");
        }
    }
    return columns;
}

Value rowsToMatrix(const Value& rows)
{
    // Has to come first: the copy loop writes through an unchecked iterator and fits the matrix
    // because every row is known to have this many columns.
    const std::uint64_t columns = rectangularColumns(rows);
    Value matrix = makeMatrix64(rows.elementCount(), columns, 0.0);
    auto target = matrix.mutableBuffer().data.begin();
    for (const Value& row : rows.elements()) {
        const std::size_t count = row.elementCount();
        for (std::size_t i = 0; i < count; ++i) *target++ = row.elementValue(i).floatValue();
    }
    return matrix;
}

Value matrixToRows(const numeric::Buffer& buffer)
{
    if (buffer.rank < 2) throw std::out_of_range("axis");
    const std::uint64_t rowCount = buffer.dims[0];
    const std::uint64_t columns = buffer.dims[1];
    const std::uint64_t nodes = runtimeLimits().containerNodes;
    // The result counts one node for the outer array, one per row and one per element. With a
    // limit of 100, 9 rows of 10 need exactly 100 and pass; 10 rows of 10 need 111 and fail. The
    // first test keeps the subtraction from wrapping.
    if (rowCount >= nodes || nodes - rowCount - 1 < buffer.size()) {
        throw std::length_error("Array allocation limit exceeded");
    }
    std::vector<Value> rows;
    rows.reserve(rowCount);
    for (std::uint64_t r = 0; r < rowCount; ++r) {
        const auto first = buffer.data.begin() + static_cast<std::ptrdiff_t>(r * columns);
        Value row;
        row.type = kRowType;
        row.setFloat64Elements(std::vector<double>(first, first + static_cast<std::ptrdiff_t>(columns)));
        rows.push_back(std::move(row));
    }
    Value result;
    result.type = kRowsType;
    result.setElements(std::move(rows));
    return result;
}

}  // namespace

Value makeMatrix64(std::uint64_t rows, std::uint64_t columns, double fill)
{
    const std::uint64_t nodes = runtimeLimits().containerNodes;
    // Division avoids an overflowing product: with a limit of 100 and 7 rows, 14 columns pass and
    // 15 do not. The zero test on rows comes before it is used as a divisor.
    if (rows == 0 || columns == 0 || rows > nodes || columns > nodes / rows) {
        throw std::length_error("matrix64 shape limit");
    }
    Value matrix;
    matrix.type = kMatrixType;
    auto buffer = numeric::makeBuffer({rows, columns});
    // The data starts as +0.0; a fill of -0.0 must still be written.
    if (fill != 0.0 || std::signbit(fill)) std::fill(buffer->data.begin(), buffer->data.end(), fill);
    matrix.setBuffer(std::move(buffer));
    return matrix;
}

Value castToMatrix64(const Value& value, const std::string& target)
{
    if (target == kMatrixType && value.type == kRowsType) return rowsToMatrix(value);
    // A matrix64 value without a buffer is not converted and ends in the exception below, as does
    // a cast to the type the value already has.
    if (target == kRowsType && value.type == kMatrixType && value.buffer()) return matrixToRows(*value.buffer());
    throw std::invalid_argument("Invalid matrix64 conversion");
}

}  // namespace vek
