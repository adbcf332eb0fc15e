#pragma once

#include "core/member_key.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace vek {

// The members of an object: one vector of (key, value) entries in ascending
// order of the keys' unsigned bytes (a prefix sorts first). Iteration yields
// entries in that order with `first` the key and `second` the value. Any
// change (insertion, erasure, clear, assign) moves entries, so pointers and
// iterators into the store last only until the store changes.
template <typename Value>
class SortedMembers {
public:
    using Entry = std::pair<MemberKey, Value>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    std::size_t size() const noexcept { return entries_.size(); }
    bool empty() const noexcept { return entries_.empty(); }
    void clear() noexcept { entries_.clear(); }

    const_iterator find(std::string_view key) const
    {
        if (entries_.size() <= kScannedEntries) {
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (sameText(it->first.text(), key)) return it;
            }
            return entries_.end();
        }
        const auto found = lowerBound(key);
        return found != entries_.end() && sameText(found->first.text(), key) ? found : entries_.end();
    }
    iterator find(std::string_view key) { return entries_.begin() + (std::as_const(*this).find(key) - entries_.cbegin()); }
    std::size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }

    // The entry of the key, inserted with a default value at its sorted place
    // when absent; the flag tells whether it was inserted.
    std::pair<iterator, bool> try_emplace(std::string_view key)
    {
        const auto place = lowerBound(key);
        if (place != entries_.end() && sameText(place->first.text(), key))
            return {entries_.begin() + (place - entries_.cbegin()), false};
        return {entries_.emplace(place, MemberKey(key), Value()), true};
    }
    Value& operator[](std::string_view key) { return try_emplace(key).first->second; }

    std::size_t erase(std::string_view key)
    {
        const auto found = find(key);
        if (found == end()) return 0;
        entries_.erase(found);
        return 1;
    }
    iterator erase(const_iterator position) { return entries_.erase(position); }

    // Takes entries in any order; of entries with equal keys the last stays.
    void assign(std::vector<Entry>&& entries)
    {
        entries_ = std::move(entries);
        const auto below = [](const Entry& a, const Entry& b) { return a.first.text() < b.first.text(); };
        if (std::adjacent_find(entries_.begin(), entries_.end(), [&below](const Entry& a, const Entry& b) {
                return !below(a, b);
            }) == entries_.end())
            return;
        std::stable_sort(entries_.begin(), entries_.end(), below);
        keepLastOfEqualKeys();
    }

private:
    // Up to this many entries a scan for the equal key beats a binary search.
    static constexpr std::size_t kScannedEntries = 8;

    // Keys are short: a plain loop beats a call to memcmp.
    static bool sameText(const std::string& a, std::string_view b) noexcept
    {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    const_iterator lowerBound(std::string_view key) const
    {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
            [](const Entry& entry, std::string_view wanted) { return std::string_view(entry.first.text()) < wanted; });
    }

    // On sorted entries: of each run of equal keys only the last remains.
    void keepLastOfEqualKeys()
    {
        auto kept = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const auto next = it + 1;
            if (next != entries_.end() && next->first == it->first) continue;
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
        entries_.erase(kept, entries_.end());
    }

    std::vector<Entry> entries_;
};

}  // namespace vek
