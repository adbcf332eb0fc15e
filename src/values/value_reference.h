#pragma once

#include "values/value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vek {

// The element path of a reference: up to four indices inline, all of them
// on the heap once there are more. count is the length either way.
struct IndexPath {
    std::array<std::uint64_t, 4> inlineIndices{};
    std::uint64_t count = 0;
    std::vector<std::uint64_t> heap;

    void push(std::uint64_t index);
    std::size_t size() const { return count; }
    std::uint64_t operator[](std::size_t i) const { return count <= inlineIndices.size() ? inlineIndices[i] : heap[i]; }
};

// The same indices in the same order, however each path stores them.
bool samePath(const IndexPath& a, const IndexPath& b);

// A variable binding, or an assignable place resolved inside a variable.
struct ValueReference {
    std::shared_ptr<Value> value;
    IndexPath path;
    bool writable = false;
    bool isProtected = false;
};

}  // namespace vek
