#pragma once

#include <string>

namespace vek::library {

// math_exp and math_log; throws std::runtime_error with the function's message.
double evaluateMathFunction(const std::string& kind, double argument);

}  // namespace vek::library
