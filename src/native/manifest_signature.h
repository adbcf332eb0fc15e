#pragma once

#include <string>

namespace vek {
class J;
}

namespace vek::native {

// "(type name, type name) -> returns" from a validated "params" array and
// "returns" type, e.g. "() -> int64".
std::string manifestSignature(const J& params, const std::string& returns);

}  // namespace vek::native
