/*
 * Runs one operation of a loaded library through its C interface and gives back the result as a
 * matrix. callNativeOperation looks the operation up in the binding, describes the operands as C
 * records and invokes the library twice: first with no result buffer, to learn the result's shape,
 * then with a buffer of that size to be filled. Cancellation is tested before each invocation and
 * after the last, and the library can ask for it through nativeCancelCallback. Failures are thrown
 * as std::runtime_error.
 */
#include "native/native_call.h"

#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <stdexcept>
#include <utility>

namespace vek::native {

namespace {

using library::NativeMatrix;

constexpr std::uint32_t kInputRecordSize = 48;
constexpr std::uint32_t kOutputRecordSize = 48;
constexpr std::uint32_t kContextRecordSize = 24;
constexpr std::uint32_t kMatrixRank = 2;

static_assert(sizeof(VekInput) == kInputRecordSize && sizeof(VekOutput) == kOutputRecordSize
                  && sizeof(VekContext) == kContextRecordSize,
              "the C records must keep the sizes the libraries check");

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

bool isCancelled(const library::CancelTest& cancelled)
{
    // An empty function means that the call cannot be cancelled; calling it without this test
    // would throw.
    return cancelled && cancelled();
}

// Describes one operand without copying its elements; its shape must fit the
// limits and agree with what holds the elements.
VekInput describeOperand(const NativeMatrix& operand)
{
    const numeric::Buffer* buffer = operand.buffer.get();
    // An operand keeps its elements either in a shared buffer or in its own values. A buffer
    // carries dimensions of its own, which must agree with the operand's.
    if (buffer && (buffer->rank != kMatrixRank || buffer->dims[0] != operand.rows || buffer->dims[1] != operand.columns))
        fail("Invalid ABI input shape");
    const std::vector<double>& source = buffer ? buffer->data : operand.values;
    // The limits are tested first, so rows times columns is only worked out for a shape that fits
    // them.
    if (!nativeShapeFits(operand.rows, operand.columns) || source.size() != operand.rows * operand.columns)
        fail("Invalid ABI input shape");
    // The record borrows the element pointer, so the operand must stay alive and unmodified for as
    // long as the record is in use.
    return {kInputRecordSize, VEK_F64, kMatrixRank, 0, operand.rows, operand.columns, source.size(), source.data()};
}

// What the library may report as a result: a nonempty matrix within the limits.
bool isAcceptableOutput(const VekOutput& output)
{
    return output.type == VEK_F64 && output.rank == kMatrixRank && nativeShapeFits(output.rows, output.cols);
}

bool isUnchangedByFill(const VekOutput& filled, const VekOutput& prepared)
{
    return filled.type == VEK_F64 && filled.rank == kMatrixRank && filled.rows == prepared.rows
           && filled.cols == prepared.cols && filled.data == prepared.data && filled.capacity == prepared.capacity;
}

}  // namespace

std::int32_t VEK_CALL nativeCancelCallback(void* user)
{
    // This is called from library code through a C interface, which an exception must not cross. A
    // test that throws counts as a request to cancel.
    try {
        return isCancelled(*static_cast<const library::CancelTest*>(user)) ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

void invokeNativeChecked(const library::CancelTest& cancelled, const BoundOperation& bound,
                         const std::string& operation, const std::vector<VekInput>& inputs, VekOutput& output,
                         const VekContext& context)
{
    if (isCancelled(cancelled)) fail("Native call cancelled");
    const VekApi* api = bound.module ? bound.module->api() : nullptr;
    // Without a module or its function table nothing is invoked, and the call fails below like any
    // other ABI error.
    const std::int32_t code =
        api ? api->invoke(operation.c_str(), inputs.data(), static_cast<std::uint32_t>(inputs.size()), &output,
                          &context)
            : VEK_INVALID;
    if (code != VEK_OK) fail(operation + ": ABI error " + std::to_string(code));
}

NativeMatrix callNativeOperation(const Binding& binding, const std::string& operation,
                                 const std::vector<NativeMatrix>& operands, const library::CancelTest& cancelled)
{
    const auto found = binding.operations.find(operation);
    // The binding is the list of what may be called: a name absent from it is refused before any
    // library code runs.
    if (found == binding.operations.end()) fail("Native operation not authorized: " + operation);
    const BoundOperation& bound = found->second;
    if (operands.size() != bound.arity) fail("Native arity mismatch: " + operation);

    std::vector<VekInput> inputs;
    inputs.reserve(operands.size());
    for (const NativeMatrix& operand : operands) inputs.push_back(describeOperand(operand));

    // Zeroed, so the first invocation sees a null data pointer and capacity 0.
    VekOutput output{};
    output.size = kOutputRecordSize;
    // The library receives the test itself; the callback only reads it.
    VekContext context{kContextRecordSize, 0, &nativeCancelCallback,
                       const_cast<void*>(static_cast<const void*>(&cancelled))};

    invokeNativeChecked(cancelled, bound, operation, inputs, output, context);
    // The shape comes from the library, so it is checked before it decides how much memory is
    // allocated.
    if (!isAcceptableOutput(output)) fail("Invalid ABI output shape");

    NativeMatrix result;
    result.rows = output.rows;
    result.columns = output.cols;
    // For a 2 x 3 result this makes six zeros and a capacity of 6. The vector must not be resized
    // after its data pointer is handed out below.
    result.values.assign(output.rows * output.cols, 0.0);
    output.data = result.values.data();
    output.capacity = result.values.size();
    // Kept for comparison, as the library can write to output again during the second invocation.
    const VekOutput prepared = output;

    invokeNativeChecked(cancelled, bound, operation, inputs, output, context);
    // The result already has its shape and storage, so a second answer with another shape, pointer
    // or capacity would not describe the matrix being returned.
    if (!isUnchangedByFill(output, prepared)) fail("ABI output metadata changed");
    // A library may stop early on cancellation and still report success, so the values are dropped
    // rather than returned half filled.
    if (isCancelled(cancelled)) fail("Native call cancelled");
    return result;
}

std::function<NativeMatrix(const std::string&, const std::vector<NativeMatrix>&, const library::CancelTest&)>
nativeCallService(std::shared_ptr<const Binding> binding)
{
    // The function owns a share of the binding, which therefore lives at least as long as the
    // function and its copies.
    return [binding = std::move(binding)](const std::string& operation, const std::vector<NativeMatrix>& operands,
                                          const library::CancelTest& cancelled) {
        return callNativeOperation(*binding, operation, operands, cancelled);
    };
}

}  // namespace vek::native
