#pragma once

#include <cstdint>
#include <vector>

namespace vek::library {

// Sorts the numbers in ascending or descending order. Equal int64 numbers
// cannot be told apart, so stability is moot. Large inputs go through a
// radix sort by bytes, which skips the bytes that every number shares.
void sortInt64(std::vector<std::int64_t>& numbers, bool ascending);

}  // namespace vek::library
