#include "platform/worker_thread.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <climits>
#include <process.h>
#include <windows.h>
#else
#include <climits>
#include <pthread.h>
#include <unistd.h>
#endif

namespace vek::platform {

struct StackThread::Handle {
    std::function<void()> work;
#ifdef _WIN32
    HANDLE thread = nullptr;
#else
    pthread_t thread{};
#endif
};

namespace {

#ifdef _WIN32

unsigned __stdcall runThreadWork(void* work) noexcept
{
    (*static_cast<std::function<void()>*>(work))();
    return 0;
}

bool createThread(std::size_t stackBytes, std::function<void()>* work, HANDLE& thread)
{
    if (stackBytes > UINT_MAX)
        return false;
    const std::uintptr_t created = _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), &runThreadWork, work,
                                                  STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    thread = reinterpret_cast<HANDLE>(created);
    return created != 0;
}

void joinThread(HANDLE thread)
{
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

#else

// glibc grows the heap of a thread's own arena by what each allocation
// lacks, one mprotect call per step: a thread building a large data set
// spends much of its time there. Blocks allocated and freed at the start
// leave the heap writable up to their size; freeing gives back the pages, not
// the protection. Each block is below the mmap threshold, so that it comes
// from the arena.
void reserveThreadHeap() noexcept
{
#ifdef __GLIBC__
    constexpr std::size_t kBlockBytes = 120u * 1024u;
    constexpr std::size_t kBlocks = 256;
    std::array<void*, kBlocks> blocks{};
    for (void*& block : blocks) block = std::malloc(kBlockBytes);
    for (void* block : blocks) std::free(block);
#endif
}

void* runThreadWork(void* work) noexcept
{
    reserveThreadHeap();
    (*static_cast<std::function<void()>*>(work))();
    return nullptr;
}

// Some systems accept only whole pages of at least the system minimum.
std::size_t usableStackSize(std::size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t pageBytes = page > 0 ? static_cast<std::size_t>(page) : 4096u;
    bytes = std::max(bytes, static_cast<std::size_t>(PTHREAD_STACK_MIN));
    if (bytes > SIZE_MAX - pageBytes)
        return bytes - bytes % pageBytes;
    return (bytes + pageBytes - 1) / pageBytes * pageBytes;
}

bool createThread(std::size_t stackBytes, std::function<void()>* work, pthread_t& thread)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    const bool created = pthread_attr_setstacksize(&attributes, usableStackSize(stackBytes)) == 0
        && pthread_create(&thread, &attributes, &runThreadWork, work) == 0;
    pthread_attr_destroy(&attributes);
    return created;
}

void joinThread(pthread_t thread) { pthread_join(thread, nullptr); }

#endif

}  // namespace

StackThread::StackThread() = default;

StackThread::~StackThread() { join(); }

bool StackThread::start(std::size_t stackBytes, std::function<void()> work)
{
    join();
    // The work lives in the handle, which outlives the thread until join().
    auto handle = std::make_unique<Handle>();
    handle->work = std::move(work);
    if (!createThread(stackBytes, &handle->work, handle->thread))
        return false;
    handle_ = std::move(handle);
    return true;
}

void StackThread::join()
{
    if (!handle_)
        return;
    joinThread(handle_->thread);
    handle_.reset();
}

bool runOnThreadWithStack(std::size_t stackBytes, std::function<void()> work)
{
    StackThread thread;
    return thread.start(stackBytes, std::move(work));
}

}  // namespace vek::platform
