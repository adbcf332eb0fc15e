// Entry point and dispatcher: every call is checked in a fixed order before
// any work, the shape query stops before touching input values (identity's
// order aside), and no exception leaves the library.
#include "matrix_operations.h"
#include "vek_plugin_api.h"

#include <Eigen/Core>

#include <cstdint>
#include <cstring>

namespace vek::eigen {
namespace {

constexpr char operationPrefix[] = "ext.eigen.";
// sizeof counts the terminating NUL, so 11 - 1 = 10 characters are compared.
constexpr std::size_t operationPrefixLength = sizeof operationPrefix - 1;
constexpr uint64_t maxOrder = 512;
constexpr uint64_t maxMultiplyAdds = 1000000000;

// Declared ahead of its definition because the table below needs its address.
int32_t VEK_CALL invoke(const char* operationId, const VekInput* inputs, uint32_t inputCount,
                        VekOutput* output, const VekContext* context);

// The table has static storage, so the pointer handed out by vek_get_api does not depend on any
// call's lifetime.
const VekApi api = {sizeof(VekApi), VEK_ABI_VERSION, "ext.eigen", invoke};

// The context is optional, but one that is given must have the exact record size and a zero
// reserved field, like the output.
bool wellFormedCall(const char* operationId, const VekOutput* output, const VekContext* context)
{
    if (!operationId || !output) return false;
    if (output->size != sizeof(VekOutput) || output->reserved != 0) return false;
    return !context || (context->size == sizeof(VekContext) && context->reserved == 0);
}

// The table holds names without the prefix, so "ext.eigen.add" is looked up as "add". The rest
// must match in full: "ext.eigen.adds" finds nothing.
const MatrixOperation* findOperation(const char* operationId)
{
    if (std::strncmp(operationId, operationPrefix, operationPrefixLength) != 0) return nullptr;
    const char* name = operationId + operationPrefixLength;
    for (const MatrixOperation& operation : operations)
        if (std::strcmp(name, operation.name) == 0) return &operation;
    return nullptr;
}

// The order of the tests matters: cols is known to be at least 1 before it divides, and the
// quotient bounds rows before rows * cols is formed, so the product cannot wrap.
bool valid(const VekInput& input)
{
    return input.size == sizeof(VekInput) && input.type == VEK_F64 && input.rank == 2 &&
           input.reserved == 0 && input.rows >= 1 && input.cols >= 1 &&
           input.rows <= VEK_MAX_ELEMENTS / input.cols && input.count == input.rows * input.cols &&
           input.data != nullptr;
}

// Without a context or a callback the call cannot be cancelled.
bool cancel(const VekContext* context)
{
    return context && context->cancelled && context->cancelled(context->user) != 0;
}

bool withinOrder(const VekInput& input) { return input.rows <= maxOrder && input.cols <= maxOrder; }

bool withinBounds(const MatrixOperation& operation, const VekInput* inputs, ResultShape shape)
{
    // Divides instead of multiplying to avoid overflow; cols is not zero, because valid inputs and
    // the shape rules give dimensions of at least 1.
    if (shape.rows > VEK_MAX_ELEMENTS / shape.cols) return false;
    switch (operation.bound) {
    case WorkBound::none: return true;
    // Each result element costs one multiply-add per column of the left input. A 1000 x 1000
    // result leaves 1000000000 / 1000000 = 1000, so up to 1000 such columns pass.
    case WorkBound::multiplyAdds: return inputs[0].cols <= maxMultiplyAdds / shape.elements();
    case WorkBound::order: return withinOrder(inputs[0]);
    case WorkBound::orderAndRightSides: return withinOrder(inputs[0]) && shape.cols <= maxOrder;
    }
    return false;
}

// Byte ranges compared as unsigned addresses, so that any shared byte counts.
bool overlaps(const VekInput& input, const double* out, uint64_t outElements)
{
    const auto x = reinterpret_cast<std::uintptr_t>(input.data);
    const auto y = reinterpret_cast<std::uintptr_t>(out);
    // Subtracting the lower address from the higher cannot wrap. An input of 4 doubles at 1000
    // covers 32 bytes: an output at 1024 overlaps (24 < 32), one at 1032 does not.
    if (x <= y) return y - x < input.count * sizeof(double);
    return x - y < outElements * sizeof(double);
}

bool allFinite(const double* data, uint64_t count)
{
    return Eigen::Map<const Eigen::ArrayXd>(data, Eigen::Index(count)).allFinite();
}

int32_t dispatch(const char* operationId, const VekInput* inputs, uint32_t inputCount,
                 VekOutput* output, const VekContext* context)
{
    if (!wellFormedCall(operationId, output, context)) return VEK_INVALID;
    const MatrixOperation* operation = findOperation(operationId);
    if (!operation) return VEK_UNKNOWN;
    if (!inputs || inputCount != operation->inputCount) return VEK_INVALID;
    for (uint32_t i = 0; i < inputCount; ++i)
        if (!valid(inputs[i])) return VEK_INVALID;
    if (cancel(context)) return VEK_CANCELLED;

    ResultShape shape;
    // The shape rule runs after the input count and the inputs are checked, since it indexes them
    // freely.
    if (const int32_t code = operation->shape(inputs, shape); code != VEK_OK) return code;
    if (!withinBounds(*operation, inputs, shape)) return VEK_CAPACITY;
    // The shape is stored before the buffer is looked at, so a caller whose buffer is too small
    // also learns the size it needs.
    output->type = VEK_F64;
    output->rank = 2;
    output->rows = shape.rows;
    output->cols = shape.cols;
    // A null buffer with zero capacity is the shape query; a null buffer that claims capacity is
    // an error.
    if (!output->data) return output->capacity == 0 ? VEK_OK : VEK_INVALID;
    if (output->capacity < shape.elements()) return VEK_CAPACITY;

    for (uint32_t i = 0; i < inputCount; ++i) {
        // Overlap has to be refused before compute, which writes results while it may still be
        // reading the inputs.
        if (overlaps(inputs[i], output->data, shape.elements())) return VEK_INVALID;
        if (!allFinite(inputs[i].data, inputs[i].count)) return VEK_INVALID;
    }
    if (const int32_t code = operation->compute(inputs, output->data, shape); code != VEK_OK) return code;
    if (cancel(context)) return VEK_CANCELLED;
    // Finite inputs can still overflow, as 1e200 * 1e200 does in a product. The buffer has been
    // written by then, so its contents count only with VEK_OK.
    return allFinite(output->data, shape.elements()) ? VEK_OK : VEK_INTERNAL;
}

// Callers come through a C interface, so an exception such as a failed allocation is turned into a
// code here.
int32_t VEK_CALL invoke(const char* operationId, const VekInput* inputs, uint32_t inputCount,
                        VekOutput* output, const VekContext* context)
{
    try {
        return dispatch(operationId, inputs, inputCount, output, context);
    } catch (...) {
        return VEK_INTERNAL;
    }
}

static_assert(sizeof(VekInput) == 48 && sizeof(VekOutput) == 48, "records are part of the interface");
static_assert(sizeof(VekContext) == 24 && sizeof(VekApi) == 24, "records are part of the interface");

}  // namespace
}  // namespace vek::eigen

extern "C" VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version)
{
    return version == VEK_ABI_VERSION ? &vek::eigen::api : nullptr;
}
