#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

namespace vek {

// One heap block of a small header and room for `capacity` elements placed
// inline after it, of which the first `size` are constructed: the storage of
// a node's items and of an object's members.
template <typename Element>
struct alignas(alignof(void*)) CountedBlock {
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;

    Element* elements() noexcept { return reinterpret_cast<Element*>(this + 1); }
    const Element* elements() const noexcept { return reinterpret_cast<const Element*>(this + 1); }

    static constexpr std::size_t maxCapacity() noexcept
    {
        return std::min<std::size_t>(std::numeric_limits<std::uint32_t>::max(),
            (std::numeric_limits<std::size_t>::max() - sizeof(CountedBlock)) / sizeof(Element));
    }

    // A block of room for `capacity` elements, none constructed; past
    // maxCapacity() a std::length_error of the text `tooMany`.
    static CountedBlock* allocate(std::size_t capacity, const char* tooMany)
    {
        static_assert(alignof(Element) <= alignof(CountedBlock) && sizeof(CountedBlock) % alignof(Element) == 0);
        if (capacity > maxCapacity()) throw std::length_error(tooMany);
        CountedBlock* const block =
            new (::operator new(sizeof(CountedBlock) + capacity * sizeof(Element))) CountedBlock;
        block->capacity = static_cast<std::uint32_t>(capacity);
        return block;
    }

    // Destroys the constructed elements and frees the block; null does nothing.
    static void release(CountedBlock* block) noexcept
    {
        if (!block) return;
        Element* const elements = block->elements();
        for (std::uint32_t i = 0; i < block->size; ++i) elements[i].~Element();
        block->~CountedBlock();
        ::operator delete(block);
    }
};

}  // namespace vek
