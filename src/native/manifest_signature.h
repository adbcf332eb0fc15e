#pragma once

#include <string>

namespace vek {
class J;
}

namespace vek::native {

// "(type name, type name) -> returns" from a validated "params" array and
// "returns" type, e.g. "() -> int64".
std::string manifestSignature(const J& params, const std::string& returns);

// Whether a manifest operation takes only matrices ("float64[][]") and gives
// one: the operations a run can bind and a palette can show.
bool isMatrixOperation(const J& operation);

}  // namespace vek::native
