#pragma once

#include "core/counted_block.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

// The elements of an array node, used as a std::vector. The store is null
// while there are no elements, else one heap block of a small header and the
// elements. Its address is kept in six bytes (the 48 bits a heap address
// takes on the 64-bit systems this runs on), so that the node keeps two
// bytes for its own fields. Growth by one doubles the room; reading a
// document sizes every block exactly (resize and reserve on an empty list).
// Iterators are pointers and last until the next insertion or erasure.
template <typename Value>
class NodeItems {
public:
    using value_type = Value;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = Value&;
    using const_reference = const Value&;
    using iterator = Value*;
    using const_iterator = const Value*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    NodeItems() noexcept = default;
    NodeItems(const NodeItems& other) { adopt(copyOf(other.begin(), other.size(), other.size())); }
    NodeItems(NodeItems&& other) noexcept : address_(other.address_) { other.address_ = {}; }
    // Copies first, so that assigning the elements of an own element is safe.
    NodeItems& operator=(const NodeItems& other)
    {
        if (this != &other) {
            NodeItems copy(other);
            swap(copy);
        }
        return *this;
    }
    // Takes other's elements before letting go of its own, which may hold other.
    NodeItems& operator=(NodeItems&& other) noexcept
    {
        Block* const taken = other.block();
        other.address_ = {};
        release(exchangeBlock(taken));
        return *this;
    }
    NodeItems& operator=(std::vector<Value> elements)
    {
        NodeItems filled;
        filled.adopt(copyOf(std::make_move_iterator(elements.begin()), elements.size(), elements.size()));
        swap(filled);
        return *this;
    }
    ~NodeItems() { release(block()); }

    iterator begin() noexcept { return elementsOf(block()); }
    iterator end() noexcept { return begin() + size(); }
    const_iterator begin() const noexcept { return elementsOf(block()); }
    const_iterator end() const noexcept { return begin() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    size_type size() const noexcept
    {
        const Block* const held = block();
        return held ? held->size : 0;
    }
    bool empty() const noexcept { return size() == 0; }
    size_type capacity() const noexcept
    {
        const Block* const held = block();
        return held ? held->capacity : 0;
    }

    reference operator[](size_type index) noexcept { return begin()[index]; }
    const_reference operator[](size_type index) const noexcept { return begin()[index]; }
    // Throws std::out_of_range past the end, as a vector's.
    reference at(size_type index) { return const_cast<reference>(std::as_const(*this).at(index)); }
    const_reference at(size_type index) const
    {
        if (index >= size()) throw std::out_of_range("NodeItems::at: index past the end");
        return begin()[index];
    }
    reference front() noexcept { return *begin(); }
    const_reference front() const noexcept { return *begin(); }
    reference back() noexcept { return end()[-1]; }
    const_reference back() const noexcept { return end()[-1]; }
    Value* data() noexcept { return begin(); }
    const Value* data() const noexcept { return begin(); }

    void reserve(size_type count)
    {
        if (count > capacity()) moveInto(count);
    }
    // Lets the block go: an emptied list holds no room.
    void clear() noexcept { release(exchangeBlock(nullptr)); }
    void resize(size_type count) { resizeWith(count, [](Value* place) { new (place) Value(); }); }
    // The value may be an element of this list: it is copied out before the
    // elements move to a larger block.
    void resize(size_type count, const Value& value)
    {
        if (count <= capacity()) {
            resizeWith(count, [&value](Value* place) { new (place) Value(value); });
            return;
        }
        const Value kept(value);
        resizeWith(count, [&kept](Value* place) { new (place) Value(kept); });
    }
    void push_back(const Value& value) { emplace_back(value); }
    void push_back(Value&& value) { emplace_back(std::move(value)); }
    template <typename... Args>
    reference emplace_back(Args&&... args)
    {
        return *emplace(end(), std::forward<Args>(args)...);
    }
    void pop_back() noexcept { shrinkTo(size() - 1); }

    iterator insert(const_iterator position, const Value& value) { return emplace(position, value); }
    iterator insert(const_iterator position, Value&& value) { return emplace(position, std::move(value)); }
    // The range may lie in this list: it is copied out before anything moves.
    template <typename InputIt>
    iterator insert(const_iterator position, InputIt first, InputIt last)
    {
        const size_type index = indexOf(position);
        std::vector<Value> added(first, last);
        if (added.empty()) return begin() + index;
        const size_type count = size();
        if (count + added.size() > capacity()) moveInto(grownCapacity(count + added.size()));
        Value* const elements = begin();
        for (Value& element : added) new (elements + block()->size++) Value(std::move(element));
        std::rotate(elements + index, elements + count, elements + block()->size);
        return elements + index;
    }
    // The arguments may refer to an element of this list.
    template <typename... Args>
    iterator emplace(const_iterator position, Args&&... args)
    {
        const size_type index = indexOf(position);
        const size_type count = size();
        if (count == capacity()) return emplaceIntoGrown(index, std::forward<Args>(args)...);
        Value* const elements = begin();
        if (index == count) {
            new (elements + count) Value(std::forward<Args>(args)...);
        } else {
            Value made(std::forward<Args>(args)...);
            new (elements + count) Value(std::move(elements[count - 1]));
            std::move_backward(elements + index, elements + count - 1, elements + count);
            elements[index] = std::move(made);
        }
        ++block()->size;
        return elements + index;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type index = indexOf(first);
        if (first == last) return begin() + index;
        Value* const elements = begin();
        std::move(elements + indexOf(last), elements + size(), elements + index);
        shrinkTo(size() - static_cast<size_type>(last - first));
        return begin() + index;
    }

    void swap(NodeItems& other) noexcept { std::swap(address_, other.address_); }

private:
    using Block = CountedBlock<Value>;

    // The block's address, low bits first, 16 bits a part.
    static constexpr int kAddressParts = 3;
    static constexpr int kAddressBits = 16 * kAddressParts;
    struct Address {
        std::uint16_t parts[kAddressParts] = {};
    };

    Block* block() const noexcept
    {
        std::uintptr_t bits = 0;
        for (int i = kAddressParts - 1; i >= 0; --i) bits = (bits << 16) | address_.parts[i];
        return reinterpret_cast<Block*>(bits);
    }
    static Address addressOf(const Block* held) noexcept
    {
        std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(held);
        Address address;
        for (int i = 0; i < kAddressParts; ++i, bits >>= 16) address.parts[i] = static_cast<std::uint16_t>(bits);
        return address;
    }
    Block* exchangeBlock(Block* held) noexcept
    {
        Block* const old = block();
        address_ = addressOf(held);
        return old;
    }
    void adopt(Block* held) noexcept { release(exchangeBlock(held)); }

    static Value* elementsOf(Block* held) noexcept { return held ? held->elements() : nullptr; }
    static const Value* elementsOf(const Block* held) noexcept { return held ? held->elements() : nullptr; }
    static constexpr std::size_t maxCapacity() noexcept { return Block::maxCapacity(); }

    // A block of room for `capacity` elements, or null for none. A heap
    // address past 48 bits cannot be kept and is refused as memory that
    // cannot be had.
    static Block* allocate(std::size_t capacity)
    {
        if (capacity == 0) return nullptr;
        Block* const made = Block::allocate(capacity, "Too many elements in one array");
        if (kAddressBits < 8 * sizeof(std::uintptr_t)
            && (reinterpret_cast<std::uintptr_t>(made) >> (kAddressBits % (8 * sizeof(std::uintptr_t)))) != 0) {
            Block::release(made);
            throw std::bad_alloc();
        }
        return made;
    }
    static void release(Block* held) noexcept { Block::release(held); }

    // A new block of room for `capacity` holding the first `count` elements
    // the iterator yields; nothing is left behind when a copy throws.
    template <typename It>
    static Block* copyOf(It first, std::size_t count, std::size_t capacity)
    {
        Block* const made = allocate(capacity);
        try {
            for (std::size_t i = 0; i < count; ++i, ++first) {
                new (elementsOf(made) + i) Value(*first);
                ++made->size;
            }
        } catch (...) {
            release(made);
            throw;
        }
        return made;
    }

    // Room for at least `needed`: twice the present room, or exactly what is
    // needed when that is more.
    size_type grownCapacity(size_type needed) const
    {
        if (needed > maxCapacity()) throw std::length_error("Too many elements in one array");
        return std::max<size_type>(needed, std::min<size_type>(capacity() * 2, maxCapacity()));
    }

    // Moves the elements into a block of room for `capacity`.
    void moveInto(size_type capacity)
    {
        adopt(copyOf(std::make_move_iterator(begin()), size(), capacity));
    }

    template <typename... Args>
    iterator emplaceIntoGrown(size_type index, Args&&... args)
    {
        Block* const grown = allocate(grownCapacity(size() + 1));
        Value* const to = elementsOf(grown);
        try {
            new (to + index) Value(std::forward<Args>(args)...);
        } catch (...) {
            release(grown);
            throw;
        }
        Value* const from = begin();
        const size_type count = size();
        for (size_type i = 0; i < index; ++i) new (to + i) Value(std::move(from[i]));
        for (size_type i = index; i < count; ++i) new (to + i + 1) Value(std::move(from[i]));
        grown->size = static_cast<std::uint32_t>(count + 1);
        adopt(grown);
        return to + index;
    }

    template <typename Make>
    void resizeWith(size_type count, const Make& make)
    {
        const size_type present = size();
        if (count <= present) {
            shrinkTo(count);
            return;
        }
        if (count > capacity()) moveInto(grownCapacity(count));
        Value* const elements = begin();
        for (size_type i = present; i < count; ++i) {
            make(elements + i);
            ++block()->size;
        }
    }

    // Ends the elements at `count`; no elements, no block.
    void shrinkTo(size_type count) noexcept
    {
        if (count == 0) {
            clear();
            return;
        }
        Block* const held = block();
        Value* const elements = elementsOf(held);
        for (size_type i = count; i < held->size; ++i) elements[i].~Value();
        held->size = static_cast<std::uint32_t>(count);
    }

    size_type indexOf(const_iterator position) const noexcept
    {
        return static_cast<size_type>(position - begin());
    }

    Address address_;
};

}  // namespace vek
