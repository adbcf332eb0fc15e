// The ten dense-matrix operations of the plug-in, as a table the dispatcher
// walks: each row knows its input count, its shape rule, its size bound and
// its computation over the caller's buffers.
#pragma once

#include "vek_plugin_api.h"

#include <cstdint>

namespace vek::eigen {

struct ResultShape {
    uint64_t rows = 0;
    uint64_t cols = 0;
    uint64_t elements() const { return rows * cols; }
};

// Work bounds beyond the element limit that every result obeys.
enum class WorkBound {
    none,
    multiplyAdds,        // inner dimension times result elements at most 1e9
    order,               // both input dimensions at most 512
    orderAndRightSides,  // order, and at most 512 result columns
};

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

constexpr uint32_t operationCount = 10;

// In index order: transpose, multiply, identity, add, determinant, inverse,
// solve, norm, svd, eigenvalues.
extern const MatrixOperation operations[operationCount];

}  // namespace vek::eigen
