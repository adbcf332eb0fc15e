#include "libraries/integer_sort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace vek::library {

namespace {

// Below this count a comparison sort is faster than eight counting passes.
constexpr std::size_t kRadixThreshold = 1024;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr int kBytes = 8;

using Counts = std::array<std::array<std::size_t, 256>, kBytes>;

// Flipping the sign bit makes the unsigned order of the keys the signed order of the numbers.
std::uint64_t keyOf(std::int64_t number)
{
    return static_cast<std::uint64_t>(number) ^ kSignBit;
}

std::size_t digitOf(std::uint64_t key, int byte)
{
    return static_cast<std::size_t>((key >> (8 * byte)) & 0xFF);
}

void radixSortAscending(std::vector<std::int64_t>& numbers)
{
    const std::size_t count = numbers.size();
    std::vector<std::uint64_t> keys(count);
    std::vector<std::uint64_t> scratch(count);
    Counts counts{};
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = keyOf(numbers[i]);
        for (int byte = 0; byte < kBytes; ++byte) ++counts[byte][digitOf(keys[i], byte)];
    }
    for (int byte = 0; byte < kBytes; ++byte) {
        std::array<std::size_t, 256>& starts = counts[byte];
        // Every key has the same digit here: the pass would change nothing.
        if (starts[digitOf(keys[0], byte)] == count) continue;
        std::size_t next = 0;
        for (std::size_t& start : starts) next += std::exchange(start, next);
        for (const std::uint64_t key : keys) scratch[starts[digitOf(key, byte)]++] = key;
        keys.swap(scratch);
    }
    for (std::size_t i = 0; i < count; ++i) numbers[i] = static_cast<std::int64_t>(keys[i] ^ kSignBit);
}

}  // namespace

void sortInt64(std::vector<std::int64_t>& numbers, bool ascending)
{
    if (numbers.size() < kRadixThreshold) {
        if (ascending)
            std::sort(numbers.begin(), numbers.end());
        else
            std::sort(numbers.begin(), numbers.end(), std::greater<std::int64_t>());
        return;
    }
    radixSortAscending(numbers);
    if (!ascending) std::reverse(numbers.begin(), numbers.end());
}

}  // namespace vek::library
