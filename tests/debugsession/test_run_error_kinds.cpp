#include "debugsession/session_driver.h"
#include "runtime/program_builder.h"
#include "runtime/runtime.h"
#include "values/runtime_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vek {

inline void PrintTo(RunErrorKind kind, std::ostream* out)
{
    static const char* const names[] = {"Failure", "Cancelled", "BudgetExceeded", "OutOfMemory"};
    *out << names[static_cast<int>(kind)];
}

namespace test {
namespace {

using vek_test::declare;
using vek_test::document;
using vek_test::field;
using vek_test::stmt;

struct Raised {
    bool thrown = false;
    RunErrorKind kind = RunErrorKind::Failure;
    std::string location;
    std::string message;
};

Raised runOnRuntime(const J& program, std::uint64_t budget, const std::function<void(Runtime&)>& setUp)
{
    Runtime runtime(budget);
    runtime.configure(InterpreterOptions());
    setUp(runtime);
    Raised raised;
    try {
        runtime.run(program, [](const std::string&, bool) {});
    } catch (const RuntimeError& error) {
        raised = {true, error.kind, error.location, error.what()};
    }
    return raised;
}

const std::string kRead =
    stmt("io.read", "\"id\":\"read\"," + field("file", "file(\"a.txt\")") + "," + field("target", "t"));

J readingProgram()
{
    return document("[" + declare("t", "string", "\"\"") + "," + kRead + "]");
}

// Operations alternate between the loop ("spin", odd counts) and its
// condition ("spin-condition", even counts).
J endlessProgram()
{
    return program({endlessLoop("spin", {})});
}

// The baseline reading, then a machine with nothing left.
MemoryReader exhaustedAfterBaseline()
{
    auto readings = std::make_shared<int>(0);
    return [readings]() -> std::optional<platform::MemoryHeadroom> {
        constexpr std::uint64_t MiB = 1u << 20;
        if ((*readings)++ == 0) return platform::MemoryHeadroom{100 * MiB, 4096 * MiB, 3072 * MiB};
        return platform::MemoryHeadroom{4096 * MiB, 4096 * MiB, 0};
    };
}

// Each way a run can end early raises a run error of its own kind, and the
// session shows it with the status it always had.
TEST(RunErrorKinds, EachEndingCarriesItsKindAndKeepsItsStatus)
{
    // How the run is ended: by the program and its services alone, by a stop
    // while it waits, or by the memory guard at a position poll.
    enum class Ending { ByItself, StopWhileWaiting, MemoryGuard };
    struct Case {
        const char* label;
        J program;
        std::uint64_t budget;
        Ending ending;
        library::FileServices services;
        RunErrorKind kind;
        std::string location;
        std::string message;
        QString status;
    };
    library::FileServices exhausting;
    exhausting.readText = [](const std::string&) -> std::string { throw std::bad_alloc(); };
    const std::vector<Case> cases = {
        {"stopped while waiting", program({wait("nap", 60000)}), kTestBudget, Ending::StopWhileWaiting, {},
         RunErrorKind::Cancelled, "nap-ms", "Execution cancelled", "Stopped"},
        {"budget overrun", endlessProgram(), 1000, Ending::ByItself, {}, RunErrorKind::BudgetExceeded, "spin",
         "Instruction budget exceeded (1001 / 1000 AST operations)",
         "Error [spin]: Instruction budget exceeded (1001 / 1000 AST operations)"},
        {"out of memory in a service", readingProgram(), kTestBudget, Ending::ByItself, exhausting,
         RunErrorKind::OutOfMemory, "read", "Out of memory", "Error [read]: Out of memory"},
        {"out of memory seen by the guard", endlessProgram(), kTestBudget, Ending::MemoryGuard, {},
         RunErrorKind::OutOfMemory, "spin-condition", "Out of memory", "Error [spin-condition]: Out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Raised raised = runOnRuntime(c.program, c.budget, [&c](Runtime& runtime) {
            runtime.services = c.services;
            // The stop is seen at the wait's first look at the flag, after the
            // statement and its duration have been counted.
            if (c.ending == Ending::StopWhileWaiting)
                runtime.cancelHook = [polls = 0]() mutable { return ++polls > 2; };
            if (c.ending == Ending::MemoryGuard)
                runtime.positionHook = [](std::uint64_t, const std::string&) { throw std::bad_alloc(); };
        });
        ASSERT_TRUE(raised.thrown);
        EXPECT_EQ(raised.kind, c.kind);
        EXPECT_EQ(raised.location, c.location);
        EXPECT_EQ(raised.message, c.message);

        RunSession session;
        if (c.ending == Ending::MemoryGuard) session.setMemoryReader(exhaustedAfterBaseline());
        ASSERT_TRUE(session.startStandardRun(c.program, c.services, budgetOf(c.budget)));
        if (c.ending == Ending::StopWhileWaiting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            session.requestStop();
        }
        EXPECT_EQ(waitForEnd(session).status, c.status);
    }
}

// A branch failure whose text happens to read as a cancellation is still
// the real failure that wins over its sibling's cancellation.
TEST(RunErrorKinds, ParallelBranchesTellCancellationByItsKind)
{
    const std::string spinning = vek_test::process("[" + vek_test::endlessLoop() + "]");
    const std::string reading = vek_test::process("[" + declare("t", "string", "\"\"") + "," + kRead + "]");
    const J tree = document("[" + stmt("fn.parallel", "\"body\":[" + spinning + "," + reading + "]") + "]");
    const Raised raised = runOnRuntime(tree, kTestBudget, [](Runtime& runtime) {
        runtime.services.readText = [](const std::string&) -> std::string {
            throw std::runtime_error(kExecutionCancelled);
        };
    });
    ASSERT_TRUE(raised.thrown);
    EXPECT_EQ(raised.kind, RunErrorKind::Failure);
    EXPECT_EQ(raised.location, "read");
    EXPECT_EQ(raised.message, "Execution cancelled");
}

}  // namespace
}  // namespace test
}  // namespace vek
