#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace vek::platform {

// Stack of the run's worker and of every branch task: deep enough for the
// largest call depth with deeply nested expressions, independent of the
// platform's default thread stack.
constexpr std::size_t kWorkerStackBytes = 16u * 1024u * 1024u;

// A thread whose stack size is chosen by the caller. `work` must not throw:
// an exception escaping it ends the process. The destructor joins.
class StackThread {
public:
    StackThread();
    ~StackThread();
    StackThread(const StackThread&) = delete;
    StackThread& operator=(const StackThread&) = delete;

    // Starts `work` on a new thread with a stack of at least `stackBytes`.
    // False when no thread could be created; `work` has not run then.
    bool start(std::size_t stackBytes, std::function<void()> work);
    // Waits for the thread started last; does nothing when none runs.
    void join();

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

// Runs `work` on a new thread with a stack of at least `stackBytes` and waits
// for it to end. False when the thread could not be started.
bool runOnThreadWithStack(std::size_t stackBytes, std::function<void()> work);

}  // namespace vek::platform
