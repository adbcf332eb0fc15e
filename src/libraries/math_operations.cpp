/*
 * Computes the natural logarithm for math_log and the exponential for any other kind.
 */
#include "libraries/math_operations.h"

#include <cmath>
#include <stdexcept>

namespace vek::library {

double evaluateMathFunction(const std::string& kind, double argument)
{
    const bool logarithm = kind == "math_log";
    if (logarithm && argument <= 0.0) throw std::runtime_error("Logarithm requires positive argument");
    const double result = logarithm ? std::log(argument) : std::exp(argument);
    // Catches what the first test lets through: a NaN argument, or exp(710), which overflows to
    // infinity.
    if (!std::isfinite(result)) throw std::runtime_error("Non-finite mathematical result");
    return result;
}

}  // namespace vek::library
