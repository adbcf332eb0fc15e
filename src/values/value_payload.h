#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vek {

// The heap part of a value: its text, its elements, the numbers of an int64[]
// or float64[] array, the fields of a record or its numeric buffer, one block
// kind per payload kind. Every copy of a value holds the same block
// and counts itself in it; a writer detaches a block that others still hold.
// The count is atomic because parallel branches share values.
class ValuePayload {
public:
    enum class Kind : std::uint8_t { Text, Elements, Int64Numbers, Float64Numbers, Record, Buffer };

    explicit ValuePayload(Kind kind) noexcept : kind_(kind) {}
    // A copy is a new block with one holder.
    ValuePayload(const ValuePayload& other) noexcept : kind_(other.kind_) {}
    ValuePayload& operator=(const ValuePayload&) noexcept { return *this; }

    Kind kind() const noexcept { return kind_; }
    void retain() const noexcept { holders_.fetch_add(1, std::memory_order_relaxed); }
    // Acquire: a holder on another thread that just let go has finished its
    // reads before the caller writes.
    bool soleHolder() const noexcept { return holders_.load(std::memory_order_acquire) == 1; }
    std::size_t holders() const noexcept { return holders_.load(std::memory_order_relaxed); }

private:
    friend void releasePayload(const ValuePayload* payload) noexcept;

    mutable std::atomic<std::size_t> holders_{1};
    Kind kind_;

protected:
    ~ValuePayload() = default;
};

// Lets go of one holder's count; the last holder destroys the block.
void releasePayload(const ValuePayload* payload) noexcept;

// An owning handle to one payload block outside a value (a buffer being
// built, or lent to a native call).
template <typename Block>
class PayloadPtr {
public:
    PayloadPtr() noexcept = default;
    // Adopts a block that has just been made (one holder).
    static PayloadPtr adopt(Block* block) noexcept
    {
        PayloadPtr result;
        result.block_ = block;
        return result;
    }
    PayloadPtr(const PayloadPtr& other) noexcept : block_(other.block_)
    {
        if (block_) block_->retain();
    }
    PayloadPtr(PayloadPtr&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    // A handle for writing also reads.
    template <typename Other>
    PayloadPtr(PayloadPtr<Other> other) noexcept : block_(other.release())
    {
    }
    PayloadPtr& operator=(PayloadPtr other) noexcept
    {
        std::swap(block_, other.block_);
        return *this;
    }
    ~PayloadPtr()
    {
        if (block_) releasePayload(block_);
    }

    Block* get() const noexcept { return block_; }
    Block& operator*() const noexcept { return *block_; }
    Block* operator->() const noexcept { return block_; }
    explicit operator bool() const noexcept { return block_ != nullptr; }
    // Gives the holder's count to the caller.
    Block* release() noexcept { return std::exchange(block_, nullptr); }

private:
    Block* block_ = nullptr;
};

}  // namespace vek
