#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace vek {

// The elements of an array node, used as a std::vector: one pointer, null
// until the first element, else a vector on the heap, so that the many nodes
// without elements pay one pointer. Iterators are pointers and last, as a
// vector's, until the next insertion or erasure.
//
// It reads as a `const std::vector<Value>&` wherever one is asked for. Once
// the list has held an element, that view lasts as long as the list and
// follows every change (emptied lists keep their vector); the view of a list
// that never held one is a shared empty vector, which does not follow.
template <typename Value>
class NodeItems {
public:
    using Vector = std::vector<Value>;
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
    NodeItems(const NodeItems& other) : vector_(other.empty() ? nullptr : new Vector(*other.vector_)) {}
    NodeItems(NodeItems&& other) noexcept : vector_(std::exchange(other.vector_, nullptr)) {}
    // Copies first, so that assigning the elements of an own element is safe.
    NodeItems& operator=(const NodeItems& other)
    {
        if (this != &other) *this = Vector(other);
        return *this;
    }
    // Takes other's elements before letting go of its own, which may hold other.
    NodeItems& operator=(NodeItems&& other) noexcept
    {
        Vector* const taken = std::exchange(other.vector_, nullptr);
        if (!vector_) {
            vector_ = taken;
        } else if (taken) {
            *vector_ = std::move(*taken);
            delete taken;
        } else {
            vector_->clear();
        }
        return *this;
    }
    NodeItems& operator=(Vector elements)
    {
        if (vector_) {
            *vector_ = std::move(elements);
        } else if (!elements.empty()) {
            vector_ = new Vector(std::move(elements));
        }
        return *this;
    }
    ~NodeItems() { delete vector_; }

    operator const Vector&() const noexcept { return vector_ ? *vector_ : none(); }

    iterator begin() noexcept { return vector_ ? vector_->data() : nullptr; }
    iterator end() noexcept { return begin() + size(); }
    const_iterator begin() const noexcept { return vector_ ? vector_->data() : nullptr; }
    const_iterator end() const noexcept { return begin() + size(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    size_type size() const noexcept { return vector_ ? vector_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    size_type capacity() const noexcept { return vector_ ? vector_->capacity() : 0; }

    reference operator[](size_type index) { return (*vector_)[index]; }
    const_reference operator[](size_type index) const { return (*vector_)[index]; }
    // Throws std::out_of_range past the end, as the vector's.
    reference at(size_type index) { return const_cast<reference>(std::as_const(*this).at(index)); }
    const_reference at(size_type index) const { return static_cast<const Vector&>(*this).at(index); }
    reference front() { return (*vector_).front(); }
    const_reference front() const { return (*vector_).front(); }
    reference back() { return (*vector_).back(); }
    const_reference back() const { return (*vector_).back(); }
    Value* data() noexcept { return begin(); }
    const Value* data() const noexcept { return begin(); }

    void reserve(size_type count)
    {
        if (count > 0) filled().reserve(count);
    }
    void clear() noexcept
    {
        if (vector_) vector_->clear();
    }
    void resize(size_type count)
    {
        if (count > 0 || vector_) filled().resize(count);
    }
    void resize(size_type count, const Value& value)
    {
        if (count > 0 || vector_) filled().resize(count, value);
    }
    void push_back(const Value& value) { filled().push_back(value); }
    void push_back(Value&& value) { filled().push_back(std::move(value)); }
    template <typename... Args>
    reference emplace_back(Args&&... args)
    {
        return filled().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { vector_->pop_back(); }

    iterator insert(const_iterator position, const Value& value) { return emplace(position, value); }
    iterator insert(const_iterator position, Value&& value) { return emplace(position, std::move(value)); }
    template <typename InputIt>
    iterator insert(const_iterator position, InputIt first, InputIt last)
    {
        const size_type index = indexOf(position);
        if (first == last) return begin() + index;
        Vector& elements = filled();
        elements.insert(elements.cbegin() + static_cast<difference_type>(index), first, last);
        return elements.data() + index;
    }
    template <typename... Args>
    iterator emplace(const_iterator position, Args&&... args)
    {
        const size_type index = indexOf(position);
        Vector& elements = filled();
        elements.emplace(elements.cbegin() + static_cast<difference_type>(index), std::forward<Args>(args)...);
        return elements.data() + index;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type index = indexOf(first);
        if (first == last) return begin() + index;
        vector_->erase(vector_->cbegin() + static_cast<difference_type>(index),
            vector_->cbegin() + static_cast<difference_type>(indexOf(last)));
        return begin() + index;
    }

    void swap(NodeItems& other) noexcept { std::swap(vector_, other.vector_); }

private:
    static const Vector& none() noexcept
    {
        static const Vector empty;
        return empty;
    }

    Vector& filled()
    {
        if (!vector_) vector_ = new Vector;
        return *vector_;
    }

    size_type indexOf(const_iterator position) const noexcept
    {
        return static_cast<size_type>(position - begin());
    }

    Vector* vector_ = nullptr;
};

}  // namespace vek
