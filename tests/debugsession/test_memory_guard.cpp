/*
 * Checks when a run is ended for lack of memory, first on the bare decision function, then on the
 * guard object, and finally on whole runs in a session. Readings come from a fake reader handed to
 * the guard or session before it starts, because the first reading is the baseline that later ones
 * are compared with. The fake's counter is shared with the test, which can therefore tell how
 * often memory was read. The session tests also start a second run after a failure, to show that
 * nothing of the failed one carries over.
 */
#include "debugsession/memory_guard.h"
#include "debugsession/session_driver.h"
#include "runtime/program_builder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace vek::test {
namespace {

constexpr std::uint64_t MiB = 1u << 20;
constexpr std::uint64_t GiB = 1u << 30;

TEST(MemoryGuard, StopsAGrowingRunBeforeTheMachineIsDownToItsReserve)
{
    // `now` lists the memory held by the process, the machine's total and what is still available;
    // `previous` is what the process held at the reading before.
    struct Case {
        const char* label;
        platform::MemoryHeadroom now;
        std::uint64_t previous;
        bool exhausted;
    };
    // The run began with the process holding 100 MiB.
    const std::uint64_t baseline = 100 * MiB;
    // The reserve is the larger of 256 MiB and 5% of the machine: 5% of 64 GiB is 3.2 GiB, so 3
    // GiB available is too little and 4 GiB is enough. Below the reserve, the run is blamed once
    // it has grown by 64 MiB: 164 - 100 counts, 163 - 100 does not. The pace cases project the
    // last growth once more: from 1280 MiB to 2 GiB is 768 MiB, and 1024 - 768 leaves exactly the
    // 256 MiB reserve, which still passes.
    const std::vector<Case> cases = {
        {"plenty left", {3 * GiB, 16 * GiB, 8 * GiB}, 3 * GiB, false},
        {"small machine below 256 MiB", {3 * GiB, 4 * GiB, 255 * MiB}, 3 * GiB, true},
        {"small machine at 256 MiB", {3 * GiB, 4 * GiB, 256 * MiB}, 3 * GiB, false},
        {"large machine below 5%", {3 * GiB, 64 * GiB, 3 * GiB}, 3 * GiB, true},
        {"large machine above 5%", {3 * GiB, 64 * GiB, 4 * GiB}, 3 * GiB, false},
        {"nothing left", {3 * GiB, 4 * GiB, 0}, 3 * GiB, true},
        {"run grew by 64 MiB", {164 * MiB, 4 * GiB, 10 * MiB}, 164 * MiB, true},
        {"run grew by less than 64 MiB", {163 * MiB, 4 * GiB, 10 * MiB}, 163 * MiB, false},
        {"run shrank", {50 * MiB, 4 * GiB, 10 * MiB}, 50 * MiB, false},
        {"the last pace would eat the reserve", {2 * GiB, 4 * GiB, 1 * GiB}, 1 * GiB, true},
        {"the last pace would leave the reserve", {2 * GiB, 4 * GiB, 1 * GiB}, 1280 * MiB, false},
        {"shrinking since the last reading", {2 * GiB, 4 * GiB, 1 * GiB}, 3 * GiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(memoryExhausted(c.now, baseline, c.previous), c.exhausted);
    }
    // A total of zero falls back to the 256 MiB floor.
    EXPECT_EQ(memoryReserveBytes(0), 256 * MiB);
    EXPECT_EQ(memoryReserveBytes(100 * GiB), 5 * GiB);
}

// Readings that begin at `resident` and report the machine exhausted from
// the `exhaustedFrom`-th reading on (0: never); `reads` counts them.
struct FakeMemory {
    // Shared, so copies of the reader held by a guard or session count into the same number the
    // test looks at.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    // Counted from 1 with the baseline included, so 3 means a baseline, one good reading, then
    // exhaustion.
    int exhaustedFrom = 0;

    MemoryReader reader() const
    {
        // Captures copies of the pointer and the threshold, so `exhaustedFrom` must be set before
        // reader() is called; a later change does not reach a reader already made.
        return [reads = reads, from = exhaustedFrom]() -> std::optional<platform::MemoryHeadroom> {
            const int reading = ++*reads;
            if (from != 0 && reading >= from) return platform::MemoryHeadroom{4 * GiB, 4 * GiB, 0};
            return platform::MemoryHeadroom{100 * MiB, 4 * GiB, 3 * GiB};
        };
    }
};

TEST(MemoryGuard, ReadsAtMostOncePerIntervalAndNotAtAllWithoutABaseline)
{
    FakeMemory memory;
    memory.exhaustedFrom = 3;
    MemoryGuard guard(memory.reader());
    constexpr std::int64_t interval = MemoryGuard::kReadingIntervalNs;
    // Takes the baseline at time 0, and the next reading falls due one interval later.
    guard.begin(0);
    EXPECT_EQ(*memory.reads, 1);
    EXPECT_FALSE(guard.exhausted(interval - 1));
    EXPECT_EQ(*memory.reads, 1);
    EXPECT_FALSE(guard.exhausted(interval));
    // One and a half intervals after the start is only half an interval after the last reading, so
    // no new one is taken.
    EXPECT_FALSE(guard.exhausted(interval + interval / 2));
    EXPECT_EQ(*memory.reads, 2);
    EXPECT_TRUE(guard.exhausted(2 * interval));
    EXPECT_EQ(*memory.reads, 3);

    auto calls = std::make_shared<int>(0);
    MemoryGuard unreadable([calls]() -> std::optional<platform::MemoryHeadroom> {
        ++*calls;
        return std::nullopt;
    });
    // The baseline reading fails here, which switches the guard off: even ten intervals later the
    // reader is not called again.
    unreadable.begin(0);
    EXPECT_FALSE(unreadable.exhausted(10 * interval));
    EXPECT_EQ(*calls, 1);
}

using vek_test::declare;
using vek_test::document;
using vek_test::endlessLoop;
using vek_test::field;
using vek_test::out;
using vek_test::stmt;

bool endsWith(const QString& text, const char* end)
{
    return text.endsWith(QString::fromLatin1(end));
}

TEST(RunSessionMemory, TheGuardStopsTheRunWithOutOfMemoryAndTheNextRunStartsAfresh)
{
    FakeMemory memory;
    memory.exhaustedFrom = 3;
    RunSession session;
    session.setMemoryReader(memory.reader());
    // The endless loop keeps the run alive until the third reading, so only the guard can end it
    // within the test's budget.
    startRun(session, document("[" + out("\"a\"") + "," + endlessLoop() + "]"));
    const RunSnapshot end = waitForEnd(session);
    // The poll may catch the loop at different nodes, so the test asks for some node id between
    // the brackets, not a particular one.
    EXPECT_TRUE(end.status.startsWith("Error [") && !end.status.startsWith("Error []")) << end.status.toStdString();
    EXPECT_TRUE(endsWith(end.status, "]: Out of memory")) << end.status.toStdString();
    EXPECT_EQ(end.transcript.bytes(), "a");

    FakeMemory plenty;
    session.setMemoryReader(plenty.reader());
    startRun(session, document("[" + out("\"b\"") + "]"));
    const RunSnapshot next = waitForEnd(session);
    EXPECT_EQ(next.status, "Completed");
    EXPECT_EQ(next.transcript.bytes(), "b");
}

TEST(RunSessionMemory, MemoryIsReadWithThePositionPollOnly)
{
    FakeMemory memory;
    RunSession session;
    session.setMemoryReader(memory.reader());
    // The loop is long enough to pass the 40960 operations asserted below; a shorter one would
    // leave the limits on readings with little to prove.
    const J counting = document("[" + declare("s", "int64", "0") + "," +
                                vek_test::forLoop("1", "300000", "[" + vek_test::assign("s", "s + i") + "]") + "]");
    startRun(session, counting);
    const RunSnapshot end = waitForEnd(session);
    ASSERT_EQ(end.status, "Completed");
    ASSERT_GT(end.operations, 4096u * 10);
    // The baseline, then at most one reading per 4096 operations and per interval.
    const double intervals = end.elapsedSeconds * 1e9 / MemoryGuard::kReadingIntervalNs;
    // With 40960 operations this allows 1 + 10 = 11 readings.
    EXPECT_LE(*memory.reads, 1 + static_cast<int>(end.operations / 4096));
    // The cast drops a started interval, hence 2 and not 1: 3.7 intervals allow 5 readings.
    EXPECT_LE(*memory.reads, 2 + static_cast<int>(intervals));
    EXPECT_GE(*memory.reads, 1);
}

TEST(RunSessionMemory, AnAllocationFailureAnywhereEndsTheRunWithOutOfMemory)
{
    struct Case {
        const char* label;
        std::string body;
        QString status;
    };
    const std::string read = stmt("io.read", "\"id\":\"read\"," + field("file", "file(\"a.txt\")") + "," +
                                                 field("target", "t"));
    const std::vector<Case> cases = {
        {"service call", "[" + declare("t", "string", "\"\"") + "," + read + "]", "Error [read]: Out of memory"},
        {"parallel branch",
         "[" + stmt("fn.parallel", "\"id\":\"both\",\"body\":[" +
                                       vek_test::process("[" + declare("t", "string", "\"\"") + "," + read + "]") +
                                       "," + vek_test::process("[" + endlessLoop() + "]") + "]") +
             "]",
         "Error [read]: Out of memory"},
    };
    library::FileServices services;
    // The failure comes from the service itself, without any low reading from a memory reader.
    services.readText = [](const std::string&) -> std::string { throw std::bad_alloc(); };
    RunSession session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // In the parallel case the sibling loops endlessly, so the run can end only if the failing
        // branch also brings the other down, and the status must still name "read".
        startRun(session, document(c.body), StepMode::Run, "", services);
        EXPECT_EQ(waitForEnd(session).status, c.status);
        startRun(session, document("[" + out("\"next\"") + "]"));
        const RunSnapshot next = waitForEnd(session);
        EXPECT_EQ(next.status, "Completed");
        EXPECT_EQ(next.transcript.bytes(), "next");
    }
}

}  // namespace
}  // namespace vek::test
