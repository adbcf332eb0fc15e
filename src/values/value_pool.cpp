#include "values/value.h"

#include <cstddef>
#include <new>

namespace vek {

namespace {

constexpr std::size_t kKeptBlocks = 1024;

// Freed blocks of one size, kept for the next allocation on the same thread.
// A block may be freed on another thread than the one that allocated it; it
// then joins that thread's pool, which is safe since every block comes from
// operator new.
template <std::size_t Size>
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    // Blocks freed after the thread's pool is gone go straight to the heap.
    ~BlockPool()
    {
        while (head_) {
            FreeBlock* next = head_->next;
            ::operator delete(head_);
            head_ = next;
        }
        kept_ = kKeptBlocks;
    }

    void* take()
    {
        if (!head_) return ::operator new(Size);
        FreeBlock* block = head_;
        head_ = block->next;
        --kept_;
        return block;
    }

    void give(void* memory) noexcept
    {
        if (kept_ >= kKeptBlocks) {
            ::operator delete(memory);
            return;
        }
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = head_;
        head_ = block;
        ++kept_;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static_assert(Size >= sizeof(FreeBlock), "a block holds the free list link");

    FreeBlock* head_ = nullptr;
    std::size_t kept_ = 0;
};

template <std::size_t Size>
BlockPool<Size>& threadPool()
{
    thread_local BlockPool<Size> pool;
    return pool;
}

// The allocator of makeSharedValue; single objects come from the pool.
template <typename T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count != 1) return static_cast<T*>(::operator new(count * sizeof(T)));
        return static_cast<T*>(threadPool<sizeof(T)>().take());
    }
    void deallocate(T* memory, std::size_t count) noexcept
    {
        if (count != 1) {
            ::operator delete(memory);
            return;
        }
        threadPool<sizeof(T)>().give(memory);
    }

    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const PoolAllocator<U>&) const noexcept
    {
        return false;
    }
};

}  // namespace

std::shared_ptr<Value> makeSharedValue(Value&& value)
{
    return std::allocate_shared<Value>(PoolAllocator<Value>(), std::move(value));
}

}  // namespace vek
