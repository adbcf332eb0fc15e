// Native operation library "@NAMESPACE@": ten dense-matrix operations on
// row-major float64 matrices, computed by Eigen directly on the caller's
// buffers. Every call is checked in a fixed order before any work, the shape
// query stops before touching input values (identity's order aside), and no
// exception leaves the library.
#ifndef VEK_PLUGIN_BUILD
#define VEK_PLUGIN_BUILD
#endif
#include "vek_plugin_api.h"
@EIGEN_INCLUDE@

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const char kLibraryId[] = "@NAMESPACE@";
const char kOperationPrefix[] = "@NAMESPACE@.";
// sizeof counts the terminating zero, so one is taken off; the dot stays part of the compared
// prefix.
const std::size_t kOperationPrefixLength = sizeof kOperationPrefix - 1;
const uint64_t kMaxOrder = 512;
const uint64_t kMaxMultiplyAdds = 1000000000;
// Applied to the raw double before it is cast, so the largest identity has 4096 x 4096 = 16777216
// elements.
const double kMaxIdentityOrder = 4096.0;
const double kSymmetryPrecision = 1e-12;

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using InputView = Eigen::Map<const RowMajorMatrix>;
using OutputView = Eigen::Map<RowMajorMatrix>;

// elements() multiplies without an overflow check, so call it only once withinBounds has tested
// rows against the element limit by division.
struct ResultShape {
    uint64_t rows;
    uint64_t cols;
    uint64_t elements() const { return rows * cols; }
};

// Work bounds beyond the element limit that every result obeys.
enum class WorkBound {
    none,
    multiplyAdds,        // inner dimension times result elements at most 1e9
    order,               // both input dimensions at most 512
    orderAndRightSides,  // order, and at most 512 result columns
};

// One row of the dispatch table. shape runs first and decides whether compute runs at all; compute
// relies on the bounds, overlap and finiteness checks that dispatch makes in between.
struct MatrixOperation {
    const char* name;
    uint32_t inputCount;
    WorkBound bound;
    // VEK_OK with the result's shape, or VEK_SHAPE / VEK_INVALID.
    int32_t (*shape)(const VekInput* inputs, ResultShape& result);
    // Writes the result into out (shape's rows x cols, row-major); the inputs
    // are checked, finite and do not overlap out.
    int32_t (*compute)(const VekInput* inputs, double* out, ResultShape shape);
};

// Wraps the caller's memory without copying it, so the view is valid only as long as that buffer.
// The dimensions must already have passed valid().
InputView view(const VekInput& input)
{
    return InputView(input.data, Eigen::Index(input.rows), Eigen::Index(input.cols));
}

OutputView view(double* out, ResultShape shape)
{
    return OutputView(out, Eigen::Index(shape.rows), Eigen::Index(shape.cols));
}

// Lets a shape rule store its result and report success in one return statement.
int32_t resultOf(ResultShape& result, uint64_t rows, uint64_t cols)
{
    result = ResultShape{rows, cols};
    return VEK_OK;
}

bool square(const VekInput& input) { return input.rows == input.cols; }

// Shape rules.

int32_t transposedShape(const VekInput* in, ResultShape& result)
{
    return resultOf(result, in[0].cols, in[0].rows);
}

// The inner dimensions must agree: 2 x 3 times 3 x 2 gives 2 x 2, while 2 x 3 times 2 x 3 is
// VEK_SHAPE.
int32_t productShape(const VekInput* in, ResultShape& result)
{
    if (in[0].cols != in[1].rows) return VEK_SHAPE;
    return resultOf(result, in[0].rows, in[1].cols);
}

// The result's shape depends on an input value here, so this rule reads data before dispatch has
// scanned it for finiteness and must test that itself.
int32_t identityShape(const VekInput* in, ResultShape& result)
{
    if (in[0].rows != 1 || in[0].cols != 1) return VEK_SHAPE;
    const double order = in[0].data[0];
    // 2.5 fails the floor test, 0 and 4097 fail the range, and NaN fails isfinite. What remains is
    // a whole number from 1 to 4096, which the cast below converts exactly.
    if (!std::isfinite(order) || order < 1.0 || order > kMaxIdentityOrder || std::floor(order) != order)
        return VEK_INVALID;
    const auto n = static_cast<uint64_t>(order);
    return resultOf(result, n, n);
}

int32_t sumShape(const VekInput* in, ResultShape& result)
{
    if (in[1].rows != in[0].rows || in[1].cols != in[0].cols) return VEK_SHAPE;
    return resultOf(result, in[0].rows, in[0].cols);
}

int32_t scalarOfSquareShape(const VekInput* in, ResultShape& result)
{
    if (!square(in[0])) return VEK_SHAPE;
    return resultOf(result, 1, 1);
}

int32_t squareShape(const VekInput* in, ResultShape& result)
{
    if (!square(in[0])) return VEK_SHAPE;
    return resultOf(result, in[0].rows, in[0].rows);
}

// The first input is the square coefficient matrix and the second holds one right-hand side per
// column, so the solution has the second input's shape.
int32_t solutionShape(const VekInput* in, ResultShape& result)
{
    if (!square(in[0])) return VEK_SHAPE;
    if (in[1].rows != in[0].rows) return VEK_SHAPE;
    return resultOf(result, in[0].rows, in[1].cols);
}

int32_t scalarShape(const VekInput*, ResultShape& result) { return resultOf(result, 1, 1); }

// Thin factors have min(rows, cols) columns, which lets U, the singular values and V share one
// matrix. A 2 x 3 input gives 2 + 1 + 3 = 6 rows and 2 columns.
int32_t stackedSvdShape(const VekInput* in, ResultShape& result)
{
    return resultOf(result, in[0].rows + 1 + in[0].cols, std::min(in[0].rows, in[0].cols));
}

int32_t eigenvalueShape(const VekInput* in, ResultShape& result)
{
    if (!square(in[0])) return VEK_SHAPE;
    return resultOf(result, in[0].rows, 1);
}

// Computations.

int32_t transpose(const VekInput* in, double* out, ResultShape shape)
{
    // Elements are written while others are still being read, so input and output must not share
    // memory; dispatch refuses overlap beforehand.
    view(out, shape) = view(in[0]).transpose();
    return VEK_OK;
}

int32_t multiply(const VekInput* in, double* out, ResultShape shape)
{
    // noalias makes Eigen write the product straight into out instead of through a temporary. That
    // is correct only because dispatch has ruled out overlap with either factor.
    view(out, shape).noalias() = view(in[0]) * view(in[1]);
    return VEK_OK;
}

int32_t identity(const VekInput*, double* out, ResultShape shape)
{
    // The order was already turned into the shape by identityShape, so the input is not needed
    // again.
    view(out, shape).setIdentity();
    return VEK_OK;
}

int32_t add(const VekInput* in, double* out, ResultShape shape)
{
    view(out, shape) = view(in[0]) + view(in[1]);
    return VEK_OK;
}

int32_t determinant(const VekInput* in, double* out, ResultShape)
{
    // A singular matrix is not refused here, unlike in inverse and solve. A product of pivots that
    // overflows is caught by the finiteness scan at the end of dispatch.
    out[0] = Eigen::PartialPivLU<RowMajorMatrix>(view(in[0])).determinant();
    return VEK_OK;
}

int32_t inverse(const VekInput* in, double* out, ResultShape shape)
{
    // Full pivoting reveals the rank, which isInvertible judges against Eigen's threshold. For {1,
    // 2, 2, 4} the second row is twice the first, so the call ends with VEK_INVALID and out is
    // left unwritten.
    const Eigen::FullPivLU<RowMajorMatrix> lu(view(in[0]));
    if (!lu.isInvertible()) return VEK_INVALID;
    view(out, shape) = lu.inverse();
    return VEK_OK;
}

int32_t solve(const VekInput* in, double* out, ResultShape shape)
{
    // Only the coefficient matrix is factorised; that one factorisation then serves all columns of
    // the right-hand side.
    const Eigen::FullPivLU<RowMajorMatrix> lu(view(in[0]));
    if (!lu.isInvertible()) return VEK_INVALID;
    view(out, shape) = lu.solve(view(in[1]));
    return VEK_OK;
}

int32_t norm(const VekInput* in, double* out, ResultShape)
{
    // The square root of the sum of squared elements, scaled as it is built up: an entry of 1e200
    // would overflow if it were squared directly.
    out[0] = view(in[0]).stableNorm();
    return VEK_OK;
}

// Rows 0..m-1 hold U, row m the singular values, rows m+1..m+p hold V.
int32_t svd(const VekInput* in, double* out, ResultShape shape)
{
    // The thin options must match stackedSvdShape: full factors would have more columns than the
    // result whenever the input is not square.
    const Eigen::JacobiSVD<RowMajorMatrix> decomposition(view(in[0]), Eigen::ComputeThinU | Eigen::ComputeThinV);
    if (decomposition.info() != Eigen::Success) return VEK_INTERNAL;
    const auto m = Eigen::Index(in[0].rows);
    const auto p = Eigen::Index(in[0].cols);
    OutputView result = view(out, shape);
    result.topRows(m) = decomposition.matrixU();
    // Eigen returns the singular values as a column, so they are transposed to fill the single row
    // between U and V.
    result.row(m) = decomposition.singularValues().transpose();
    result.bottomRows(p) = decomposition.matrixV();
    return VEK_OK;
}

// Symmetric within a relative 1e-12 after scaling by the largest magnitude,
// so that the test does not depend on the matrix's scale.
bool symmetric(const InputView& a)
{
    const double largest = a.cwiseAbs().maxCoeff();
    // Dividing a zero matrix by its largest magnitude would produce NaN and make the comparison
    // fail, although the matrix is symmetric.
    if (largest == 0.0) return true;
    // Every entry of the scaled copy lies between -1 and 1, so the squares summed by isApprox
    // cannot overflow for large inputs.
    const RowMajorMatrix scaled = a / largest;
    return scaled.isApprox(scaled.transpose(), kSymmetryPrecision);
}

int32_t eigenvalues(const VekInput* in, double* out, ResultShape shape)
{
    const InputView a = view(in[0]);
    // The solver reads only one triangle, so without this test a nonsymmetric matrix would
    // silently get the eigenvalues of a different, symmetric one.
    if (!symmetric(a)) return VEK_INVALID;
    const Eigen::SelfAdjointEigenSolver<RowMajorMatrix> solver(a, Eigen::EigenvaluesOnly);
    if (solver.info() != Eigen::Success) return VEK_INTERNAL;
    // The eigenvalues arrive in increasing order as one column, matching eigenvalueShape.
    view(out, shape) = solver.eigenvalues();
    return VEK_OK;
}

// In index order; an operation id is the prefix followed by a name.
const MatrixOperation kOperations[] = {
    {"transpose", 1, WorkBound::none, transposedShape, transpose},
    {"multiply", 2, WorkBound::multiplyAdds, productShape, multiply},
    {"identity", 1, WorkBound::none, identityShape, identity},
    {"add", 2, WorkBound::none, sumShape, add},
    {"determinant", 1, WorkBound::order, scalarOfSquareShape, determinant},
    {"inverse", 1, WorkBound::order, squareShape, inverse},
    {"solve", 2, WorkBound::orderAndRightSides, solutionShape, solve},
    {"norm", 1, WorkBound::none, scalarShape, norm},
    {"svd", 1, WorkBound::order, stackedSvdShape, svd},
    {"eigenvalues", 1, WorkBound::order, eigenvalueShape, eigenvalues},
};

// Dispatcher.

bool wellFormedCall(const char* operationId, const VekOutput* output, const VekContext* context)
{
    // The record sizes must match exactly, since later steps read and write the other fields. A
    // null context is accepted and means that the call cannot be cancelled.
    if (!operationId || !output) return false;
    if (output->size != sizeof(VekOutput) || output->reserved != 0) return false;
    return !context || (context->size == sizeof(VekContext) && context->reserved == 0);
}

const MatrixOperation* findOperation(const char* operationId)
{
    if (std::strncmp(operationId, kOperationPrefix, kOperationPrefixLength) != 0) return nullptr;
    // The prefix matched in full, so this pointer still lies within the string. If nothing follows
    // the prefix, the name is empty and matches no row.
    const char* name = operationId + kOperationPrefixLength;
    for (const MatrixOperation& operation : kOperations)
        if (std::strcmp(name, operation.name) == 0) return &operation;
    return nullptr;
}

bool valid(const VekInput& input)
{
    // The order of the tests matters: cols is known to be nonzero before the division, and the
    // division shows that rows * cols cannot wrap before the product is compared with count.
    return input.size == sizeof(VekInput) && input.type == VEK_F64 && input.rank == 2 &&
           input.reserved == 0 && input.rows >= 1 && input.cols >= 1 &&
           input.rows <= VEK_MAX_ELEMENTS / input.cols && input.count == input.rows * input.cols &&
           input.data != nullptr;
}

bool cancel(const VekContext* context)
{
    return context && context->cancelled && context->cancelled(context->user) != 0;
}

bool withinOrder(const VekInput& input) { return input.rows <= kMaxOrder && input.cols <= kMaxOrder; }

bool withinBounds(const MatrixOperation& operation, const VekInput* inputs, ResultShape shape)
{
    // Valid inputs make both result dimensions at least 1, so the division is defined. Passing it
    // also keeps elements() from wrapping in the switch below.
    if (shape.rows > VEK_MAX_ELEMENTS / shape.cols) return false;
    switch (operation.bound) {
    case WorkBound::none: return true;
    // Dividing avoids an overflowing product. For a 1000 x 1000 result the quotient is 1000, so an
    // inner dimension of 1000 passes and 1001 is refused.
    case WorkBound::multiplyAdds: return inputs[0].cols <= kMaxMultiplyAdds / shape.elements();
    case WorkBound::order: return withinOrder(inputs[0]);
    case WorkBound::orderAndRightSides: return withinOrder(inputs[0]) && shape.cols <= kMaxOrder;
    }
    return false;
}

// Byte ranges compared as unsigned addresses, so that any shared byte counts.
bool overlaps(const VekInput& input, const double* out, uint64_t outElements)
{
    const auto x = reinterpret_cast<std::uintptr_t>(input.data);
    const auto y = reinterpret_cast<std::uintptr_t>(out);
    // The block that starts first decides which length counts. With 6 input elements, an output
    // starting 48 bytes later is accepted and one starting 40 bytes later overlaps.
    if (x <= y) return y - x < input.count * sizeof(double);
    return x - y < outElements * sizeof(double);
}

bool allFinite(const double* data, uint64_t count)
{
    // Rows are contiguous, so the matrix can be scanned as one flat array whatever its shape.
    return Eigen::Map<const Eigen::ArrayXd>(data, Eigen::Index(count)).allFinite();
}

// The first failing check determines the code, so moving a step changes what callers see: an
// unknown id, for example, is reported before bad inputs are.
int32_t dispatch(const char* operationId, const VekInput* inputs, uint32_t inputCount, VekOutput* output,
                 const VekContext* context)
{
    if (!wellFormedCall(operationId, output, context)) return VEK_INVALID;
    const MatrixOperation* operation = findOperation(operationId);
    if (!operation) return VEK_UNKNOWN;
    if (!inputs || inputCount != operation->inputCount) return VEK_INVALID;
    for (uint32_t i = 0; i < inputCount; ++i)
        if (!valid(inputs[i])) return VEK_INVALID;
    // Cancellation is polled here and again after the computation, not while Eigen is working.
    if (cancel(context)) return VEK_CANCELLED;

    ResultShape shape{0, 0};
    const int32_t shapeCode = operation->shape(inputs, shape);
    if (shapeCode != VEK_OK) return shapeCode;
    if (!withinBounds(*operation, inputs, shape)) return VEK_CAPACITY;
    // The shape is stored before the buffer is examined, so a caller that gets VEK_CAPACITY for a
    // short buffer can read the size it needs.
    output->type = VEK_F64;
    output->rank = 2;
    output->rows = shape.rows;
    output->cols = shape.cols;
    // Null data with zero capacity is the shape query and ends here; null data with a claimed
    // capacity is an error.
    if (!output->data) return output->capacity == 0 ? VEK_OK : VEK_INVALID;
    if (output->capacity < shape.elements()) return VEK_CAPACITY;

    for (uint32_t i = 0; i < inputCount; ++i) {
        if (overlaps(inputs[i], output->data, shape.elements())) return VEK_INVALID;
        if (!allFinite(inputs[i].data, inputs[i].count)) return VEK_INVALID;
    }
    const int32_t computeCode = operation->compute(inputs, output->data, shape);
    if (computeCode != VEK_OK) return computeCode;
    if (cancel(context)) return VEK_CANCELLED;
    // Finite inputs can still overflow: adding 1e308 to 1e308 gives infinity, which is reported as
    // VEK_INTERNAL.
    return allFinite(output->data, shape.elements()) ? VEK_OK : VEK_INTERNAL;
}

// The host calls this through a plain function pointer, so anything thrown, such as a failed
// allocation inside Eigen, is turned into a code here.
int32_t VEK_CALL invoke(const char* operationId, const VekInput* inputs, uint32_t inputCount, VekOutput* output,
                        const VekContext* context)
{
    try {
        return dispatch(operationId, inputs, inputCount, output, context);
    } catch (...) {
        return VEK_INTERNAL;
    }
}

// The size fields are compared with sizeof at run time, so a layout change must stop the build
// rather than make calls fail.
static_assert(sizeof(VekInput) == 48 && sizeof(VekOutput) == 48, "records are part of the interface");
static_assert(sizeof(VekContext) == 24 && sizeof(VekApi) == 24, "records are part of the interface");

const VekApi kApi = {sizeof(VekApi), VEK_ABI_VERSION, kLibraryId, &invoke};

}  // namespace

extern "C" VEK_EXPORT const VekApi* VEK_CALL vek_get_api(uint32_t version)
{
    // Only the exact version gets the table, which has static storage and so stays valid while the
    // library is loaded.
    return version == VEK_ABI_VERSION ? &kApi : nullptr;
}
