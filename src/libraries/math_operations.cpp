#include "libraries/math_operations.h"

#include <stdexcept>

namespace vek::library {

// The math functions are not in place yet: each one fails.
double evaluateMathFunction(const std::string& kind, double)
{
    throw std::runtime_error("Unsupported expression: " + kind);
}

}  // namespace vek::library
