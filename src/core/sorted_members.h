#pragma once

#include "core/counted_block.h"
#include "core/member_key.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vek {

// The members of an object: (key, value) entries in ascending order of the
// keys' unsigned bytes (a prefix sorts first). Iteration yields entries in
// that order with `first` the key and `second` the value. The store is one
// pointer, null while there are no members, else one heap block of a small
// header and the entries. Any insertion or erasure (and clear, assign) moves
// entries, so pointers and iterators into the store last only until the
// store changes.
template <typename Value>
class SortedMembers {
public:
    using Entry = std::pair<MemberKey, Value>;
    using iterator = Entry*;
    using const_iterator = const Entry*;

    SortedMembers() noexcept = default;
    SortedMembers(const SortedMembers& other)
    {
        if (other.empty()) return;
        SortedMembers copy;
        copy.block_ = allocate(other.size());
        for (const Entry& entry : other) copy.appendInPlace(entry);
        swap(copy);
    }
    SortedMembers(SortedMembers&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    // Copies first, so that assigning the members of an own value is safe.
    SortedMembers& operator=(const SortedMembers& other)
    {
        if (this != &other) {
            SortedMembers copy(other);
            swap(copy);
        }
        return *this;
    }
    // Takes other's block before letting go of its own, which may hold other.
    SortedMembers& operator=(SortedMembers&& other) noexcept
    {
        Block* taken = std::exchange(other.block_, nullptr);
        release(std::exchange(block_, taken));
        return *this;
    }
    ~SortedMembers() { release(block_); }

    iterator begin() noexcept { return block_ ? entriesOf(block_) : nullptr; }
    iterator end() noexcept { return begin() + size(); }
    const_iterator begin() const noexcept { return block_ ? entriesOf(block_) : nullptr; }
    const_iterator end() const noexcept { return begin() + size(); }
    std::size_t size() const noexcept { return block_ ? block_->size : 0; }
    bool empty() const noexcept { return size() == 0; }
    void clear() noexcept { release(std::exchange(block_, nullptr)); }
    void swap(SortedMembers& other) noexcept { std::swap(block_, other.block_); }

    const_iterator find(std::string_view key) const noexcept
    {
        const const_iterator first = begin();
        const const_iterator last = end();
        if (size() <= kScannedEntries) {
            for (const_iterator it = first; it != last; ++it) {
                if (sameText(it->first.text(), key)) return it;
            }
            return last;
        }
        const const_iterator found = lowerBound(key);
        return found != last && sameText(found->first.text(), key) ? found : last;
    }
    iterator find(std::string_view key) noexcept { return const_cast<iterator>(std::as_const(*this).find(key)); }
    std::size_t count(std::string_view key) const noexcept { return find(key) == end() ? 0 : 1; }

    // The entry of the key, inserted with a default value at its sorted place
    // when absent; the flag tells whether it was inserted.
    std::pair<iterator, bool> try_emplace(std::string_view key)
    {
        const const_iterator place = lowerBound(key);
        const std::size_t index = static_cast<std::size_t>(place - begin());
        if (place != end() && sameText(place->first.text(), key)) return {begin() + index, false};
        return {insertAt(index, MemberKey(key)), true};
    }
    Value& operator[](std::string_view key) { return try_emplace(key).first->second; }

    std::size_t erase(std::string_view key)
    {
        const const_iterator found = find(key);
        if (found == end()) return 0;
        erase(found);
        return 1;
    }
    iterator erase(const_iterator position) noexcept
    {
        const std::size_t index = static_cast<std::size_t>(position - begin());
        Entry* const entries = begin();
        std::move(entries + index + 1, entries + size(), entries + index);
        shrinkTo(size() - 1);
        return begin() + index;
    }

    // Takes entries in any order; of entries with equal keys the last stays.
    void assign(std::vector<Entry>&& entries)
    {
        assignUnordered(entries.size(), [&entries](const auto& append) {
            for (Entry& entry : entries) append(std::move(entry.first)) = std::move(entry.second);
        });
    }
    // Replaces the members by the entries `fill` makes, in any order: it is
    // handed a function that appends an entry of a key and returns the
    // entry's value to be filled in. Room for `expected` entries is taken at
    // once. Of entries with equal keys the last stays.
    template <typename Fill>
    void assignUnordered(std::size_t expected, Fill&& fill)
    {
        SortedMembers filled;
        if (expected > 0) filled.block_ = allocate(expected);
        fill([&filled](MemberKey&& key) -> Value& { return filled.insertAt(filled.size(), std::move(key))->second; });
        filled.restoreOrder();
        swap(filled);
    }

private:
    // Up to this many entries a scan for the equal key beats a binary search.
    static constexpr std::size_t kScannedEntries = 8;

    using Block = CountedBlock<Entry>;

    static Entry* entriesOf(Block* block) noexcept { return block->elements(); }
    static const Entry* entriesOf(const Block* block) noexcept { return block->elements(); }
    static Block* allocate(std::size_t capacity) { return Block::allocate(capacity, "Too many members in one object"); }
    static void release(Block* block) noexcept { Block::release(block); }

    // Room for one more: twice the places, four at first.
    std::size_t grownCapacity() const
    {
        const std::size_t capacity = block_ ? block_->capacity : 0;
        return capacity == 0 ? 4 : capacity * 2;
    }

    // A copy of the entry after the last one; there must be room.
    void appendInPlace(const Entry& entry)
    {
        new (entriesOf(block_) + block_->size) Entry(entry);
        ++block_->size;
    }

    // Places an entry of the key and a default value at the index, moving
    // the entries from there one place on.
    iterator insertAt(std::size_t index, MemberKey&& key)
    {
        if (!block_ || block_->size == block_->capacity) return insertIntoGrown(index, std::move(key));
        Entry* const entries = entriesOf(block_);
        const std::size_t count = block_->size;
        if (index == count) {
            new (entries + count) Entry(std::move(key), Value());
        } else {
            new (entries + count) Entry(std::move(entries[count - 1]));
            std::move_backward(entries + index, entries + count - 1, entries + count);
            entries[index] = Entry(std::move(key), Value());
        }
        ++block_->size;
        return entries + index;
    }

    iterator insertIntoGrown(std::size_t index, MemberKey&& key)
    {
        Block* const grown = allocate(grownCapacity());
        Entry* const from = begin();
        Entry* const to = entriesOf(grown);
        const std::size_t count = size();
        for (std::size_t i = 0; i < index; ++i) new (to + i) Entry(std::move(from[i]));
        new (to + index) Entry(std::move(key), Value());
        for (std::size_t i = index; i < count; ++i) new (to + i + 1) Entry(std::move(from[i]));
        grown->size = static_cast<std::uint32_t>(count + 1);
        release(std::exchange(block_, grown));
        return to + index;
    }

    // Ends the entries at `count`; no entries, no block.
    void shrinkTo(std::size_t count) noexcept
    {
        Entry* const entries = begin();
        for (std::size_t i = count; i < size(); ++i) entries[i].~Entry();
        if (count == 0) {
            clear();
        } else {
            block_->size = static_cast<std::uint32_t>(count);
        }
    }

    // Keys are short: a plain loop beats a call to memcmp.
    static bool sameText(const std::string& a, std::string_view b) noexcept
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    const_iterator lowerBound(std::string_view key) const noexcept
    {
        return std::lower_bound(begin(), end(), key,
            [](const Entry& entry, std::string_view wanted) { return std::string_view(entry.first.text()) < wanted; });
    }

    // Sorts entries appended in any order; of each run of equal keys only the
    // last appended remains.
    void restoreOrder()
    {
        const auto below = [](const Entry& a, const Entry& b) { return a.first.text() < b.first.text(); };
        const auto notBelow = [&below](const Entry& a, const Entry& b) { return !below(a, b); };
        if (std::adjacent_find(begin(), end(), notBelow) == end()) return;
        std::stable_sort(begin(), end(), below);
        Entry* const entries = begin();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size(); ++i) {
            if (i + 1 < size() && entries[i + 1].first == entries[i].first) continue;
            if (kept != i) entries[kept] = std::move(entries[i]);
            ++kept;
        }
        shrinkTo(kept);
    }

    Block* block_ = nullptr;
};

}  // namespace vek
