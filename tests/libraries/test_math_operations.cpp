/*
 * Runs evaluateMathFunction through a table of names, arguments and expected outcomes. Every row
 * checks both the error text and the value, so a successful row must give an empty error and a
 * failing row must leave the value untouched.
 */
#include "libraries/math_operations.h"

#include "text_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(MathOperations, ComputesFiniteResultsOrFails)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Rows sit on both sides of the limits of double: exp(709) is about 8.2e307 and fits, exp(710)
    // overflows and must fail, while exp(-1000) underflows to an accepted 0.
    const struct {
        const char* kind;
        double argument;
        double result;
        std::string error;
    } cases[] = {
        {"math_exp", 0.0, 1.0, ""},
        {"math_exp", 1.0, std::exp(1.0), ""},
        {"math_exp", -1000.0, 0.0, ""},
        {"math_exp", -infinity, 0.0, ""},
        {"math_exp", 709.0, std::exp(709.0), ""},
        {"math_exp", 710.0, 0.0, "Non-finite mathematical result"},
        {"math_exp", nan, 0.0, "Non-finite mathematical result"},
        {"math_log", 1.0, 0.0, ""},
        {"math_log", std::exp(2.0), 2.0, ""},
        {"math_log", 5e-324, std::log(5e-324), ""},
        {"math_log", 0.0, 0.0, "Logarithm requires positive argument"},
        {"math_log", -0.0, 0.0, "Logarithm requires positive argument"},
        {"math_log", -1.0, 0.0, "Logarithm requires positive argument"},
        {"math_log", -infinity, 0.0, "Logarithm requires positive argument"},
        {"math_log", infinity, 0.0, "Non-finite mathematical result"},
        {"math_log", nan, 0.0, "Non-finite mathematical result"},
    };
    for (const auto& c : cases) {
        // Failing rows expect 0.0 because a throw skips the assignment in the lambda, leaving this
        // initial value.
        double result = 0.0;
        const std::string error =
            vek_test::errorOf([&] { result = vek::library::evaluateMathFunction(c.kind, c.argument); });
        EXPECT_EQ(error, c.error) << c.kind << "(" << c.argument << ")";
        EXPECT_DOUBLE_EQ(result, c.result) << c.kind << "(" << c.argument << ")";
    }
}

}  // namespace
