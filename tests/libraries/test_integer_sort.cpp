/*
 * Checks sortInt64 against std::sort on inputs of different sizes and value ranges, each in both
 * directions. The larger random-looking inputs come from generated, which turns a fixed number
 * sequence into the wanted range through a small function.
 */
#include "libraries/integer_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<std::int64_t>;

// Negating kMin or subtracting it from a positive number overflows, so these two expose a sort
// that compares by difference.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// count numbers from a linear congruential sequence, each shaped by `shape`.
Numbers generated(std::size_t count, std::int64_t (*shape)(std::uint64_t))
{
    Numbers numbers;
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::uint64_t seed = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^64 by definition, which the sequence relies on.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        numbers.push_back(shape(seed));
    }
    return numbers;
}

TEST(SortInt64, OrdersLikeAComparisonSortInBothDirections)
{
    struct Case {
        std::string name;
        Numbers numbers;
    };
    // The shifts set the range: s >> 33 keeps 31 bits, so 0 to 2^31 - 1, and s >> 54 keeps 10
    // bits, which less 512 gives -512 to 511.
    const std::vector<Case> cases{
        {"empty", {}},
        {"one", {7}},
        {"small with extremes", {3, kMin, -1, kMax, 0, kMin, 2}},
        {"every bit pattern", generated(5000, [](std::uint64_t s) { return static_cast<std::int64_t>(s); })},
        {"non-negative below 2^31", generated(5000, [](std::uint64_t s) { return static_cast<std::int64_t>(s >> 33); })},
        {"negatives and positives near zero",
         generated(5000, [](std::uint64_t s) { return static_cast<std::int64_t>(s >> 54) - 512; })},
        {"extremes and zero only",
         generated(3000, [](std::uint64_t s) { return std::int64_t{s % 3 == 0 ? kMin : s % 3 == 1 ? kMax : 0}; })},
        {"all equal", Numbers(2000, -42)},
        {"already sorted", [] {
             Numbers n(4096);
             // The cast comes before the subtraction because i is unsigned and would wrap below
             // 2048. The values run from -2048 to 2047.
             for (std::size_t i = 0; i < n.size(); ++i) n[i] = static_cast<std::int64_t>(i) - 2048;
             return n;
         }()},
    };
    for (const Case& c : cases) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(c.name + (ascending ? ", ascending" : ", descending"));
            Numbers expected = c.numbers;
            if (ascending)
                std::sort(expected.begin(), expected.end());
            else
                std::sort(expected.begin(), expected.end(), std::greater<std::int64_t>());
            // sortInt64 works in place, so each direction starts from a fresh copy.
            Numbers sorted = c.numbers;
            vek::library::sortInt64(sorted, ascending);
            EXPECT_EQ(sorted, expected);
        }
    }
}

}  // namespace
