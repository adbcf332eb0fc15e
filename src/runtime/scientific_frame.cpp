/*
 * Turns a runtime value into a ScientificFrame: shape, view, type and a flat row-major run of
 * doubles. A matrix64 value takes its numbers straight from its buffer, while arrays are converted
 * element by element. Both paths test the size against runtimeLimits().scientificValues before
 * filling values, and failures leave as std::runtime_error.
 */
#include "runtime/scientific_frame.h"

#include "core/type_strings.h"
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"
#include "values/value.h"

#include <stdexcept>

namespace vek {
namespace {

[[noreturn]] void failSize()
{
    throw std::runtime_error("Scientific display size limit");
}

ScientificFrame matrixFrame(const Value& value, const std::string& nodeId, const std::string& view)
{
    const numeric::Buffer* buffer = value.buffer();
    if (!buffer || buffer->size() > runtimeLimits().scientificValues) failSize();
    ScientificFrame frame;
    frame.id = nodeId;
    frame.view = view == "auto" ? "table" : view;
    frame.type = "float64[][]";
    if (buffer->rank < 2) throw std::runtime_error("axis");
    frame.rows = buffer->dims[0];
    frame.cols = buffer->dims[1];
    frame.values = buffer->data;
    return frame;
}

// An int64 beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double numberOf(const Value& element)
{
    return element.type == "int64" ? static_cast<double>(element.intValue()) : element.floatValue();
}

// rows x cols never exceeds the limit, and the product is never formed before that is known.
void checkFrameSize(std::uint64_t rows, std::uint64_t cols)
{
    const std::uint64_t limit = runtimeLimits().scientificValues;
    // Dividing avoids overflow: with a limit of 10 and 3 columns, 10 / 3 gives 3, so 3 rows pass
    // and 4 fail.
    if (rows > limit || cols > limit || (cols != 0 && rows > limit / cols)) failSize();
}

void appendRow(ScientificFrame& frame, const Value& row)
{
    const std::size_t count = row.elementCount();
    for (std::size_t i = 0; i < count; ++i) frame.values.push_back(numberOf(row.elementValue(i)));
}

}  // namespace

ScientificFrame makeScientificFrame(const Value& value, const std::string& nodeId, const std::string& view)
{
    if (value.type == "matrix64") return matrixFrame(value, nodeId, view);
    ScientificFrame frame;
    frame.id = nodeId;
    frame.type = value.type;
    if (!isScientificType(value.type)) throw std::runtime_error("Unsupported scientific type");
    const bool oneDimensional = arrayRank(value.type) == 1;
    frame.view = view != "auto" ? view : oneDimensional ? "plot" : "table";

    if (oneDimensional) {
        frame.rows = 1;
        frame.cols = value.elementCount();
    } else {
        frame.rows = value.elementCount();
        // The first row sets the width; an empty array has no front() to ask, so it becomes 0 x 0.
        frame.cols = frame.rows == 0 ? 0 : value.elements().front().elementCount();
    }
    // Must come before reserve, which multiplies the two extents.
    checkFrameSize(frame.rows, frame.cols);

    frame.values.reserve(frame.rows * frame.cols);
    if (oneDimensional) {
        appendRow(frame, value);
        return frame;
    }
    for (const Value& row : value.elements()) {
        // [[1,2],[3]] fails at its second row, so values holds exactly rows x cols numbers on
        // return.
        if (row.elementCount() != frame.cols)
            throw std::runtime_error("Scientific display requires rectangular matrix");
        appendRow(frame, row);
    }
    return frame;
}

}  // namespace vek
