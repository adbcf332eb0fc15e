/*
 * Implements the matrix operations as pairs of functions, joined in the table at the end: a shape
 * rule that derives the result's size from the inputs, and a computation that fills a buffer of
 * that size. The dispatcher runs the shape rule first, then checks limits, buffer, overlap and
 * finite values, and only then computes. The functions therefore rely on valid inputs and repeat
 * none of those checks. Matrices are row-major doubles viewed in place through Eigen maps, and no
 * state is kept between calls.
 */
#include "matrix_operations.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace vek::eigen {
namespace {

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using InputView = Eigen::Map<const RowMajorMatrix>;
using OutputView = Eigen::Map<RowMajorMatrix>;

constexpr double maxIdentityOrder = 4096.0;
constexpr double symmetryPrecision = 1e-12;

// Wraps the caller's memory without copying it, so the view must not outlive that memory.
InputView view(const VekInput& input)
{
    return InputView(input.data, Eigen::Index(input.rows), Eigen::Index(input.cols));
}

OutputView view(double* out, ResultShape shape)
{
    return OutputView(out, Eigen::Index(shape.rows), Eigen::Index(shape.cols));
}

int32_t resultOf(ResultShape& result, uint64_t rows, uint64_t cols)
{
    result = {rows, cols};
    return VEK_OK;
}

bool square(const VekInput& input) { return input.rows == input.cols; }

// Shape rules.

int32_t transposedShape(const VekInput* in, ResultShape& result)
{
    return resultOf(result, in[0].cols, in[0].rows);
}

int32_t productShape(const VekInput* in, ResultShape& result)
{
    if (in[0].cols != in[1].rows) return VEK_SHAPE;
    return resultOf(result, in[0].rows, in[1].cols);
}

// The result's size depends on the input's value, so this rule reads data, which the other rules
// do not. It does so before the dispatcher's finite check and needs its own.
int32_t identityShape(const VekInput* in, ResultShape& result)
{
    if (in[0].rows != 1 || in[0].cols != 1) return VEK_SHAPE;
    const double order = in[0].data[0];
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. An order of 3 gives 3 x 3; 2.5 is refused since its floor is 2.
    if (!std::isfinite(order) || order < 1.0 || order > maxIdentityOrder || std::floor(order) != order)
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

// Each column of the second input is a separate right side, so a 3 x 3 system with a 3 x 2 second
// input gives a 3 x 2 solution.
int32_t solutionShape(const VekInput* in, ResultShape& result)
{
    if (!square(in[0])) return VEK_SHAPE;
    if (in[1].rows != in[0].rows) return VEK_SHAPE;
    return resultOf(result, in[0].rows, in[1].cols);
}

int32_t scalarShape(const VekInput*, ResultShape& result) { return resultOf(result, 1, 1); }

int32_t stackedSvdShape(const VekInput* in, ResultShape& result)
{
    // Three results share one matrix: a 3 x 2 input gives 3 + 1 + 2 = 6 rows and min(3, 2) = 2
    // columns.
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
    view(out, shape) = view(in[0]).transpose();
    return VEK_OK;
}

int32_t multiply(const VekInput* in, double* out, ResultShape shape)
{
    // noalias writes the product straight into the output without a temporary, which is correct
    // only because the dispatcher refuses overlapping buffers.
    view(out, shape).noalias() = view(in[0]) * view(in[1]);
    return VEK_OK;
}

// The input is not needed here, as identityShape has already turned its value into the shape.
int32_t identity(const VekInput*, double* out, ResultShape shape)
{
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
    // No invertibility test is needed, unlike in inverse and solve: zero is a valid determinant.
    out[0] = Eigen::PartialPivLU<RowMajorMatrix>(view(in[0])).determinant();
    return VEK_OK;
}

int32_t inverse(const VekInput* in, double* out, ResultShape shape)
{
    // Full pivoting reveals the rank that isInvertible needs; partial pivoting offers no such
    // test.
    const Eigen::FullPivLU<RowMajorMatrix> lu(view(in[0]));
    if (!lu.isInvertible()) return VEK_INVALID;
    view(out, shape) = lu.inverse();
    return VEK_OK;
}

int32_t solve(const VekInput* in, double* out, ResultShape shape)
{
    const Eigen::FullPivLU<RowMajorMatrix> lu(view(in[0]));
    if (!lu.isInvertible()) return VEK_INVALID;
    // The factors are applied to all right sides at once, without forming the inverse.
    view(out, shape) = lu.solve(view(in[1]));
    return VEK_OK;
}

int32_t norm(const VekInput* in, double* out, ResultShape)
{
    // stableNorm scales as it sums: squaring an entry of 1e200 directly would overflow although
    // the norm itself fits.
    out[0] = view(in[0]).stableNorm();
    return VEK_OK;
}

// Rows 0..m-1 hold U, row m the singular values, rows m+1..m+p hold V.
int32_t svd(const VekInput* in, double* out, ResultShape shape)
{
    // The thin factors have min(m, p) columns, exactly the width that stackedSvdShape reserves for
    // all three blocks.
    const Eigen::JacobiSVD<RowMajorMatrix> decomposition(view(in[0]), Eigen::ComputeThinU | Eigen::ComputeThinV);
    if (decomposition.info() != Eigen::Success) return VEK_INTERNAL;
    const auto m = Eigen::Index(in[0].rows);
    const auto p = Eigen::Index(in[0].cols);
    OutputView result = view(out, shape);
    result.topRows(m) = decomposition.matrixU();
    result.row(m) = decomposition.singularValues().transpose();
    // V is stored as it is, not transposed, so a caller rebuilding the input has to transpose it.
    result.bottomRows(p) = decomposition.matrixV();
    return VEK_OK;
}

// Symmetric within a relative 1e-12 after scaling by the largest magnitude,
// so that the test does not depend on the matrix's scale.
bool symmetric(const InputView& a)
{
    const double largest = a.cwiseAbs().maxCoeff();
    // A zero matrix is symmetric, and dividing by its largest magnitude would fill scaled with
    // NaN.
    if (largest == 0.0) return true;
    const RowMajorMatrix scaled = a / largest;
    // isApprox compares norms of whole matrices, not entry by entry. With ones on the diagonal and
    // a single 1e-9 beside it, the difference is about 1.4e-9, far above the tolerance, so the
    // matrix is refused.
    return scaled.isApprox(scaled.transpose(), symmetryPrecision);
}

int32_t eigenvalues(const VekInput* in, double* out, ResultShape shape)
{
    const InputView a = view(in[0]);
    // The solver reads only one triangle, so without this test an unsymmetric matrix would yield
    // the eigenvalues of a different one.
    if (!symmetric(a)) return VEK_INVALID;
    const Eigen::SelfAdjointEigenSolver<RowMajorMatrix> solver(a, Eigen::EigenvaluesOnly);
    if (solver.info() != Eigen::Success) return VEK_INTERNAL;
    // The solver gives the eigenvalues in increasing order, one per row of the n x 1 result.
    view(out, shape) = solver.eigenvalues();
    return VEK_OK;
}

}  // namespace

// The input count in each row must cover the highest index its two functions use, because the
// dispatcher checks the call against that count alone before they read in[1].
const MatrixOperation operations[operationCount] = {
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

}  // namespace vek::eigen
