#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek {

class J;
struct CodeNode;

// The compiled node of each document node, by the document node's address:
// an open-addressed table probed linearly from a multiplicative hash, so
// that the library families' lookups at run time cost a multiplication and,
// almost always, one comparison.
class NodeIndex {
public:
    // Makes node the compiled form of source, replacing an earlier one.
    void assign(const J* source, const CodeNode* node)
    {
        if (2 * (count_ + 1) > entries_.size()) grow();
        Entry& entry = entries_[slotOf(source)];
        if (!entry.source) ++count_;
        entry = {source, node};
    }

    // The compiled form of source, or null.
    const CodeNode* find(const J* source) const noexcept
    {
        if (entries_.empty()) return nullptr;
        return entries_[slotOf(source)].node;
    }

    bool contains(const J* source) const noexcept { return find(source) != nullptr; }

private:
    struct Entry {
        const J* source = nullptr;
        const CodeNode* node = nullptr;
    };

    // The entry holding source, or the empty one where it would go.
    std::size_t slotOf(const J* source) const noexcept
    {
        const std::size_t mask = entries_.size() - 1;
        std::size_t slot = hashOf(source) & mask;
        while (entries_[slot].source && entries_[slot].source != source) slot = (slot + 1) & mask;
        return slot;
    }

    std::size_t hashOf(const J* source) const noexcept
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    void grow()
    {
        std::vector<Entry> old;
        old.swap(entries_);
        entries_.resize(old.empty() ? 64 : 2 * old.size());
        shift_ = 64;
        for (std::size_t size = entries_.size(); size > 1; size /= 2) --shift_;
        for (const Entry& entry : old) {
            if (entry.source) entries_[slotOf(entry.source)] = entry;
        }
    }

    std::vector<Entry> entries_;
    std::size_t count_ = 0;
    unsigned shift_ = 64;
};

}  // namespace vek
