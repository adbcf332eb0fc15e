/*
 * Checks an open module by calling one matrix operation twice on fixed samples: the first call has
 * no buffer and must report the shape, the second fills a local buffer that is compared with known
 * results.
 */
#include "native/native_self_test.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vek::native {
namespace {

constexpr double kTolerance = 1e-12;
constexpr std::array<double, 6> kSampleA = {1, 2, 3, 4, 5, 6};     // 2 x 3
constexpr std::array<double, 6> kSampleB = {7, 8, 9, 10, 11, 12};  // 3 x 2
// Stored row by row; the first element is 1*7 + 2*9 + 3*11 = 58.
constexpr std::array<double, 4> kProduct = {58, 64, 139, 154};     // 2 x 2
constexpr std::array<double, 6> kTranspose = {1, 4, 2, 5, 3, 6};   // 3 x 2

VekInput matrixInput(const std::array<double, 6>& data, std::uint64_t rows, std::uint64_t cols)
{
    return VekInput{sizeof(VekInput), VEK_F64, 2, 0, rows, cols, rows * cols, data.data()};
}

bool hasShape(std::int32_t result, const VekOutput& output, std::uint64_t rows, std::uint64_t cols)
{
    return result == VEK_OK && output.type == VEK_F64 && output.rank == 2 && output.rows == rows
           && output.cols == cols;
}

}  // namespace

bool runNativeSelfTest(const Module& module, const std::string& operationId, bool multiply)
{
    const VekApi* api = module.api();
    if (!api) return false;
    const VekInput inputs[] = {matrixInput(kSampleA, 2, 3), matrixInput(kSampleB, 3, 2)};
    const std::uint32_t inputCount = multiply ? 2 : 1;
    // Both results have two columns, so only the row count varies: 4 values for the product, 6 for
    // the transpose.
    const std::uint64_t rows = multiply ? 2 : 3;
    const double* expected = multiply ? kProduct.data() : kTranspose.data();
    std::array<double, 6> buffer{};

    VekOutput output{};
    output.size = sizeof(VekOutput);
    if (!hasShape(api->invoke(operationId.c_str(), inputs, inputCount, &output, nullptr), output, rows, 2))
        return false;
    output.data = buffer.data();
    // Counted in elements, not bytes: 6 for either operation.
    output.capacity = buffer.size();
    if (!hasShape(api->invoke(operationId.c_str(), inputs, inputCount, &output, nullptr), output, rows, 2))
        return false;
    // The finite test is needed because a NaN difference compares false with the tolerance and
    // would pass.
    for (std::uint64_t i = 0; i < rows * 2; ++i)
        if (!std::isfinite(buffer[i]) || std::fabs(buffer[i] - expected[i]) > kTolerance) return false;
    return true;
}

}  // namespace vek::native
