/*
 * Tests running work on a thread with a chosen stack size, both through the call that waits for
 * the work and through StackThread, which is started and joined separately. The work writes to
 * plain local variables of the test, which are read only after the wait or join.
 */
#include "platform/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <thread>

namespace {

using vek::platform::kWorkerStackBytes;
using vek::platform::runOnThreadWithStack;
using vek::platform::StackThread;

// Recurses with about 4 KiB of live frame per level.
std::uint64_t consumeStack(unsigned levels)
{
    // Volatile keeps the compiler from dropping the array, which would leave the recursion using
    // far less stack.
    volatile char frame[4096];
    frame[levels % sizeof frame] = static_cast<char>(levels);
    if (levels == 0)
        return 0;
    // Adding after the call returns keeps the frame in use during the recursion, so it cannot be
    // turned into a loop.
    return consumeStack(levels - 1) + static_cast<unsigned char>(frame[levels % sizeof frame]);
}

TEST(WorkerThread, RunsTheWorkOnAnotherThreadAndWaitsForIt)
{
    std::thread::id workerId;
    bool finished = false;
    ASSERT_TRUE(runOnThreadWithStack(kWorkerStackBytes, [&] {
        workerId = std::this_thread::get_id();
        finished = true;
    }));
    EXPECT_TRUE(finished);
    EXPECT_NE(workerId, std::this_thread::get_id());
}

// About 12 MiB of stack: more than a default 8 MiB thread stack holds.
TEST(WorkerThread, GivesTheWorkTheRequestedStack)
{
    const unsigned levels = 3000;
    std::uint64_t sum = 0;
    ASSERT_TRUE(runOnThreadWithStack(kWorkerStackBytes, [&] { sum = consumeStack(levels); }));
    // Each level adds its number modulo 256, so 3000 levels give 376060; a damaged frame would
    // change the sum.
    std::uint64_t expected = 0;
    for (unsigned level = 1; level <= levels; ++level)
        expected += static_cast<unsigned char>(level);
    EXPECT_EQ(sum, expected);
}

TEST(WorkerThread, ReportsAThreadThatCannotStart)
{
    bool ran = false;
    EXPECT_FALSE(runOnThreadWithStack(SIZE_MAX / 2, [&] { ran = true; }));
    EXPECT_FALSE(ran);

    StackThread thread;
    EXPECT_FALSE(thread.start(SIZE_MAX / 2, [&] { ran = true; }));
    // Joining a thread that never started must simply return.
    thread.join();
    EXPECT_FALSE(ran);
}

// Branch tasks start together and are joined later: start must not wait.
TEST(WorkerThread, StartReturnsWhileTheWorkRuns)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> finished{0};
    StackThread first;
    StackThread second;
    // The work cannot finish before release is set further down, so a start that waited for it
    // would hang here.
    ASSERT_TRUE(first.start(kWorkerStackBytes, [&] { released.wait(); ++finished; }));
    ASSERT_TRUE(second.start(kWorkerStackBytes, [&] { released.wait(); ++finished; }));
    EXPECT_EQ(finished.load(), 0);
    release.set_value();
    first.join();
    second.join();
    EXPECT_EQ(finished.load(), 2);
}

}  // namespace
