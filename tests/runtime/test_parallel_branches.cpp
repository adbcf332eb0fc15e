/*
 * Runs small generated programs with fn.parallel and fn.async blocks and compares their output and
 * error text exactly. The helpers build a program as JSON text, give it a fresh Runtime, let an
 * optional callback install hooks before execution, and hand back an Outcome. Most tests go
 * through validation, while the refusal test executes the compiled code directly. Several programs
 * contain endless loops, so they end only when cancellation or the operation budget reaches the
 * branch. The last part limits the address space of a child process to make thread creation fail.
 */
#include "runtime/evaluation_harness.h"
#include "runtime/program_builder.h"

#include "runtime/runtime.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using namespace vek;
using namespace vek_test;

using Configure = std::function<void(Runtime&)>;

std::string parallelBlock(std::initializer_list<std::string> bodies)
{
    return concurrentBlock("fn.parallel", bodies);
}

// Each call builds its own Runtime, so operation counts and hooks never carry over from one
// program to the next. The default budget is the largest 64-bit value, and an empty callback is
// skipped.
Outcome run(const J& program, std::uint64_t budget = ~0ull, const Configure& configure = {})
{
    Runtime runtime(budget);
    if (configure) configure(runtime);
    return runDocument(runtime, program);
}

// Executes the body without validation, which refuses most of what a branch
// must also refuse at run time.
Outcome runUnchecked(J program, const Configure& configure)
{
    // The callback is called without a test for emptiness, so callers must pass a real one; an
    // empty std::function would throw. The program is a by-value parameter and therefore outlives
    // the code compiled from it.
    Runtime runtime(~0ull);
    configure(runtime);
    Outcome outcome;
    // Set after the callback has run, so this collector replaces an output hook that the callback
    // may have installed.
    runtime.outputHook = [&](const std::string& text, bool) { outcome.output += text; };
    const ProgramCode code(program);
    try {
        // Only a RuntimeError becomes part of the outcome. Another exception type would leave this
        // function and fail the test itself.
        runtime.execute(code);
    } catch (const RuntimeError& error) {
        outcome.error = error.what();
        outcome.location = error.location;
    }
    return outcome;
}

// One program with its expected result. The error defaults to the empty string, which means the
// run must succeed, and functions is the JSON text of an array.
struct Case {
    const char* name;
    std::string body;
    std::string output;
    std::string error = "";
    std::string functions = "[]";
};

// Compares output and error for every case, so a program that prints the right text but also fails
// is still reported. The budget and the callback apply to each case separately.
void expectCases(const std::vector<Case>& cases, std::uint64_t budget = ~0ull, const Configure& configure = {})
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(document(c.body, c.functions), budget, configure);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.error, c.error);
    }
}

// Enough work that a process doing it ends well after one that does none.
const std::string kBusyWork = forLoop("1", "20000", "[]");

TEST(ParallelBranches, OutputIsEmittedInBodyOrderAfterEveryBranchEnded)
{
    expectCases({
        {"parallel letters, the first one slowest",
         list({parallelBlock({list({kBusyWork, out(R"("A\n")")}), list({forLoop("1", "2000", "[]"), out(R"("B\n")")}),
                              list({out(R"("C\n")")})}),
               out(R"("end")")}),
         "A\nB\nC\nend"},
        {"async task before its continuation",
         list({concurrentBlock("fn.async", {list({kBusyWork, out(R"("y\n")")}), list({out(R"("x\n")")})})}),
         "y\nx\n"},
        {"flow.stop ends only its process",
         list({parallelBlock({list({out(R"("a")"), stmt("flow.stop"), out(R"("b")")}), list({out(R"("c")")})}),
               out(R"("d")")}),
         "acd"},
    });
}

// The last argument of declare marks a variable as protected. In the first case the total is 0 + 5
// + 10 = 15 whichever branch stores first, so the result depends on no lost store but not on
// timing.
TEST(ParallelBranches, ProtectedVariablesAreSharedAndLocalsVanish)
{
    // The function has its own x, starting at 10, next to the x of 1 in the main body. Two
    // branches add one each, so the function prints "12 " and the caller then prints its untouched
    // 1.
    const std::string addInFunction =
        voidFunction("f", list({declare("x", "int64", "10", true),
                                parallelBlock({list({assign("x", "x + 1")}), list({assign("x", "x + 1")})}),
                                out("x"), out(R"(" ")")}));
    expectCases({
        {"stores to protected variables survive the block",
         list({declare("total", "int64", "0", true),
               parallelBlock({list({declare("local", "int64", "5"), assign("total", "total + local")}),
                              list({assign("total", "total + 10")})}),
               out("total")}),
         "15"},
        {"a block in a function shares the function's protected locals",
         list({declare("x", "int64", "1", true), call("f"), out("x")}), "12 1", "", list({addInFunction})},
    });
}

TEST(ParallelBranches, ParentCountsTheOperationsOfEveryBranch)
{
    const J program = document(list({parallelBlock({list({out("1")}), list({out("2")}), list({out("3")})})}));
    // The Runtime is created here instead of through run(), because its operation count has to be
    // read after the program has ended.
    Runtime runtime(~0ull);
    EXPECT_EQ(runDocument(runtime, program).output, "123");
    // The block's statement, then one statement and one literal per process.
    EXPECT_EQ(runtime.operations, 1u + 3u * 2u);
}

TEST(ParallelBranches, BudgetIsSplitEvenlyBetweenTheProcesses)
{
    // Two of the branches finish and print, but the expected output is empty: a block that fails
    // emits nothing, not even the text of its completed branches.
    const std::string block = list({parallelBlock({list({endlessLoop()}), list({out("1")}), list({out("2")})})});
    // The block's own statement takes one operation of the budget.
    expectCases(
        {{"each of three gets a third", block, "", "Instruction budget exceeded (1000001 / 1000000 AST operations)"}},
        3000001);
    // After the block's own operation only two are left for three processes. The message then
    // carries no counts.
    expectCases({{"fewer operations left than processes", block, "", "Instruction budget exceeded"}}, 3);
}

TEST(ParallelBranches, AFailingBranchStopsTheOthersAndItsErrorWins)
{
    // The thousand passes delay the division, so that the endless sibling is likely to be running
    // already when it has to be stopped.
    const std::string loopingThenFailing = list({forLoop("1", "1000", "[]"), out("1 / 0")});
    // "before " was printed ahead of the block and stays, while "A" and "B" from inside it are
    // dropped. If a failure did not stop the siblings, their endless loops would hang the test
    // instead of failing an expectation.
    expectCases({
        {"a real error wins over the earlier branch's cancellation",
         list({out(R"("before ")"),
               parallelBlock({list({out(R"("A")"), endlessLoop()}), list({out(R"("B")"), out("1 / 0")}),
                              list({endlessLoop()})})}),
         "before ", "Division by zero"},
        {"a failing async continuation stops its task",
         list({concurrentBlock("fn.async", {list({endlessLoop()}), loopingThenFailing})}), "", "Division by zero"},
        {"a failing async task stops its continuation",
         list({concurrentBlock("fn.async", {loopingThenFailing, list({endlessLoop()})})}), "", "Division by zero"},
    });

    // A stop request reaches every branch through the parent's cancel hook.
    std::atomic<int> polls{0};
    // The counter is atomic because branches on different threads may poll it at the same time.
    // From poll 5001 on the hook keeps answering true, so a branch that polls later is stopped as
    // well.
    const Configure stopLater = [&polls](Runtime& runtime) {
        runtime.cancelHook = [&polls] { return ++polls > 5000; };
    };
    expectCases({{"stopped run", list({parallelBlock({list({endlessLoop()}), list({endlessLoop()})})}), "",
                  "Execution cancelled"}},
                ~0ull, stopLater);
}

TEST(ParallelBranches, OutputAboveTheLimitEmitsNothing)
{
    LimitsOverride limits;
    // The limit applies to the joined text: "abc" and "def" have three bytes each and would fit
    // alone, but together they make six. Two plus three bytes reach the limit exactly and pass.
    runtimeLimits().textBytes = 5;
    expectCases({
        {"six bytes", list({parallelBlock({list({out(R"("abc")")}), list({out(R"("def")")})})}), "",
         "Output limit exceeded"},
        {"five bytes", list({parallelBlock({list({out(R"("ab")")}), list({out(R"("cde")")})})}), "abcde"},
    });
}

// Installs every hook and service of a main runtime, so that a refusal shows
// that the branch did not inherit it.
Configure withEveryHost(int& progressCalls)
{
    // The returned callback keeps a reference to the caller's counter, which must outlive every
    // Runtime configured with it. The hooks answer with plausible values, so a branch that reached
    // one would carry on and the expected error would be missing.
    return [&progressCalls](Runtime& runtime) {
        runtime.inputHook = [](const std::string&, const std::string&) { return std::string("1"); };
        runtime.keyHook = [](const std::string&) { return std::int64_t{65}; };
        runtime.terminalHook = [](const library::Terminal&) {};
        runtime.scientificHook = [](const ScientificFrame&) {};
        // This hook counts its calls because a branch ignores progress silently: there is no error
        // text that could tell whether the host was reached.
        runtime.progressHook = [&progressCalls](std::int64_t, std::int64_t, const std::string&) { ++progressCalls; };
        runtime.services.nativeCall = [](const std::string&, const std::vector<library::NativeMatrix>&,
                                         const library::CancelTest&) { return library::NativeMatrix{}; };
        runtime.services.network = [](const library::NetRequest&, const library::CancelTest&) {
            return library::NetResult{};
        };
    };
}

TEST(ParallelBranches, BranchesRefuseWhatNeedsTheHost)
{
    // A row holds comma-separated statements without the enclosing brackets. An empty error means
    // that the branch accepts the statement and goes on.
    struct Refusal {
        const char* name;
        std::string statements;
        std::string error;
    };
    const std::vector<Refusal> refusals = {
        {"console input", declare("x", "int64", "0") + "," + stmt("io.input", field("target", "x") + "," +
                                                                                  field("prompt", R"("x?")")),
         "Input not allowed in concurrent process"},
        {"terminal", stmt("term.clear", "\"args\":[]"), "Terminal unavailable in concurrent process"},
        {"keyboard", stmt("key.flush"), "Keyboard service unavailable"},
        {"network", stmt("net.close", "\"args\":[]"), "Network service unavailable"},
        {"native call",
         declare("t", "float64[][]", "[[0.0]]") + "," +
             stmt("ext.call", R"("operation":"ext.test.copy","args":[],)" + field("target", "t")),
         "Native service unavailable or unauthorized"},
        {"file writing", stmt("io.write"), "Directory/image I/O not allowed in concurrent process"},
        {"directory listing", stmt("io.listdir"), "Directory/image I/O not allowed in concurrent process"},
        {"image reading", stmt("io.image_read"), "Directory/image I/O not allowed in concurrent process"},
        {"image writing", stmt("io.image_write"), "Directory/image I/O not allowed in concurrent process"},
        {"scientific display",
         declare("v", "int64[]", "[1, 2]") + "," + stmt("io.display", field("expr", "v")),
         "Scientific display service unavailable"},
        {"nested parallel", parallelBlock({"[]", "[]"}), "Nested Parallel is not supported"},
        {"nested async", concurrentBlock("fn.async", {"[]", "[]"}), "Nested Parallel is not supported"},
        {"progress does nothing",
         stmt("sys.progress", field("current", "1") + "," + field("total", "2") + R"(,"text":"half")") + "," +
             out(R"("went on")"),
         ""},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        int progressCalls = 0;
        // The statements run in the first branch, beside a harmless second one. The nested blocks
        // in the table have empty bodies, so their error can come only from the block itself.
        const J program =
            document(list({parallelBlock({"[" + refusal.statements + "]", list({out(R"("sibling")")})})}));
        const Outcome outcome = runUnchecked(program, withEveryHost(progressCalls));
        EXPECT_EQ(outcome.error, refusal.error);
        if (refusal.error.empty()) {
            // Both branches print without a separator, in body order. Output is compared only for
            // the row that succeeds.
            EXPECT_EQ(outcome.output, "went onsibling");
        }
        EXPECT_EQ(progressCalls, 0);
    }
}

TEST(ParallelBranches, SharedCounterHasItsExactTotalOnEveryRun)
{
    // Each pass reads the counter, adds one and stores the sum. If two branches could interleave
    // inside that step, an increment would be lost and the total would fall below 4 * 1000 = 4000.
    const std::string addThousand = list({forLoop("1", "1000", list({assign("counter", "counter + 1")}))});
    const J program = document(list({declare("counter", "int64", "0", true),
                                     parallelBlock({addThousand, addThousand, addThousand, addThousand}),
                                     out("counter")}));
    // A race shows up only in some runs, hence the repetition. ASSERT ends the test at the first
    // wrong total and names the attempt.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const Outcome outcome = run(program);
        ASSERT_EQ(outcome.output, "4000") << "run " << attempt << ": " << outcome.error;
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Address and thread sanitizers reserve very large address ranges, which does not go with the
// tight address space limit used below. The test for __has_feature is nested because a compiler
// without it could not parse the call in the same condition.
#define VEK_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEK_SANITIZED_BUILD 1
#endif
#endif

#if defined(__linux__) && !defined(VEK_SANITIZED_BUILD)
// With too little address space for a branch stack, no task thread starts:
// the block fails with that reason and the continuation still ends. Should
// a thread start after all, the short loops let the run end with output.
void runWithoutRoomForThreads(const char* kind)
{
    const std::string shortWork = list({forLoop("1", "1000", "[]")});
    const J program = document(list({concurrentBlock(kind, {list({out(R"("t")")}), shortWork})}));
    long pages = 0;
    // The first number in statm is the total size of the process in pages. It stays 0 if the file
    // cannot be opened or read, and the check below then ends the process.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    // RLIMIT_AS covers the whole address space, so the present size is added to 8 MiB of headroom.
    // With 10000 pages of 4096 bytes this gives 40960000 + 8388608 = 49348608 bytes.
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (8u << 20);
    const rlimit limit{room, room};
    // Exit code 2 keeps a failed setup apart from the code 0 that the test expects. The limit
    // holds for the entire process, so this function belongs only in a death test child.
    if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    const Outcome outcome = run(program);
    // The brackets make an empty output visible, and standard error is the stream that EXPECT_EXIT
    // matches against.
    std::fprintf(stderr, "[%s] [%s]\n", outcome.output.c_str(), outcome.error.c_str());
    // Ends the child at once, without running static destructors under the lowered limit.
    std::_Exit(0);
}

TEST(ParallelBranchesDeathTest, ABranchWhoseThreadCannotStartFailsTheBlock)
{
    // A fresh process: a forked one could reuse stacks that the C library
    // cached from earlier threads, and start its threads without new memory.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child starts the test program anew instead of continuing from a fork. The
    // setting is global, so the earlier value is put back at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* kind : {"fn.parallel", "fn.async"}) {
        SCOPED_TRACE(kind);
        // The first pair of brackets must be empty: even if the block's other process ends
        // normally, none of its text may appear.
        EXPECT_EXIT(runWithoutRoomForThreads(kind), testing::ExitedWithCode(0),
                    "\\[\\] \\[Parallel process thread could not be started\\]");
    }
    GTEST_FLAG_SET(death_test_style, style);
}
#endif

}  // namespace
