#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace vek {

// A stack whose popped elements stay constructed, emptied by their clear(),
// so that pushing again reuses their storage instead of allocating. It reads
// like a vector of the elements pushed and not yet popped.
template <typename T>
class ReusableStack {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // The element the next push() makes the top, without pushing it: an
    // emptied element kept from an earlier pop, or a new one.
    T& next()
    {
        if (size_ == items_.size()) items_.emplace_back();
        return items_[size_];
    }
    // Makes next() the top and returns it.
    T& push()
    {
        T& top = next();
        ++size_;
        return top;
    }
    void pop_back() { items_[--size_].clear(); }
    void clear()
    {
        while (size_ != 0) pop_back();
    }
    // Empties the stack and frees every kept element.
    void release()
    {
        clear();
        items_.clear();
    }
    void reserve(std::size_t count) { items_.reserve(count); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.begin() + static_cast<std::ptrdiff_t>(size_); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.begin() + static_cast<std::ptrdiff_t>(size_); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

private:
    std::vector<T> items_;
    std::size_t size_ = 0;
};

}  // namespace vek
