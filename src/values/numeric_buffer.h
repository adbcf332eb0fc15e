#pragma once

#include "values/value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vek::numeric {

constexpr std::uint64_t kBufferElementBudget = 16777216;

// A dense row-major block of doubles with one to four axes: the heap payload
// of a matrix64.
class Buffer final : public ValuePayload {
public:
    Buffer() : ValuePayload(Kind::Buffer) {}

    std::array<std::uint64_t, 4> dims{};
    std::array<std::uint64_t, 4> strides{};
    std::uint64_t rank = 0;
    std::vector<double> data;

    std::uint64_t size() const { return data.size(); }
    // Throws std::out_of_range("axis") for an axis not below rank.
    std::uint64_t axisExtent(std::uint64_t axis) const;
};

// Throws std::invalid_argument / std::length_error with the buffer messages.
PayloadPtr<Buffer> makeBuffer(const std::vector<std::uint64_t>& shape);

}  // namespace vek::numeric

namespace vek {

Value makeMatrix64(std::uint64_t rows, std::uint64_t columns, double fill);
// float64[][] -> matrix64 and matrix64 -> float64[][]; standard exceptions otherwise.
Value castToMatrix64(const Value& value, const std::string& target);

}  // namespace vek
