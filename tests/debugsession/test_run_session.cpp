/*
 * Drives a run session from outside: tests start small programs on its worker, wait until a
 * snapshot shows the state they need, then answer input, queue keys, resume or stop, and compare
 * later snapshots. Snapshots are copies, so they can be compared with one another after the run
 * has moved on. The wait conditions also accept a run that has ended, so a program that fails
 * early shows up as a failed assertion. Tests that lower the process-wide limits hold a guard that
 * puts them back, as later tests share them.
 */
#include "debugsession/session_driver.h"

#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace vek::test {
namespace {

using Clock = std::chrono::steady_clock;

// Restores the process-wide limits a test lowers.
class LimitsGuard {
public:
    // Runs on early exits from a failed ASSERT too, so lowered limits do not leak into the next
    // test.
    ~LimitsGuard() { runtimeLimits() = saved_; }

private:
    // Copied when the guard is created, so the guard must come before the first change to the
    // limits.
    RuntimeLimits saved_ = runtimeLimits();
};

TEST(RunSession, ReportsTheTranscriptAndFinalStatusOfARun)
{
    struct Case {
        const char* label;
        J tree;
        std::uint64_t budget;
        std::string transcript;
        QString status;
    };
    const QJsonObject badAssignment =
        node("op.assign", "f-bad", {{"left", var("f-bad-left", "missing")}, {"right", intLiteral("f-bad-right", 1)}});
    // The output stands before the faulty call, yet the expected transcript is empty: the unknown
    // name is found before any statement runs.
    const J failingCall = program({output("before", "x"), call("run-f", "f")}, {function("f", "f", {badAssignment})});
    // In the budget case each output counts as two operations, the statement and its text. `a`
    // uses 1 and 2, `b` is 3, and `b-text` is the fourth against a budget of 3, so "a" is printed
    // and "b" is not.
    const std::vector<Case> cases = {
        {"output without and with a line feed", program({output("a", "a"), output("b", "b\n")}), kTestBudget, "ab\n",
         "Completed"},
        {"validation error", failingCall, kTestBudget, "", "Error [f-bad-left]: E_NAME: Unknown name: missing"},
        {"budget", program({output("a", "a"), output("b", "b")}), 3, "a",
         "Error [b-text]: Instruction budget exceeded (4 / 3 AST operations)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunSession session;
        ASSERT_TRUE(session.startStandardRun(c.tree, {}, budgetOf(c.budget)));
        const RunSnapshot end = waitForEnd(session);
        EXPECT_EQ(end.transcript.bytes(), c.transcript);
        EXPECT_EQ(end.status, c.status);
        EXPECT_FALSE(end.running);
    }
}

TEST(RunSession, ARunErrorInsideAFunctionNamesTheFailingNode)
{
    // The error must name the node inside the function, not the call "run-f" that led to it.
    const J tree = program({call("run-f", "f")},
                           {function("f", "f", {node("fn.wait", "f-wait", {{"expr", intLiteral("f-ms", -1)}})})});
    RunSession session;
    startRun(session, tree);
    // The location is the node counted last: the duration's literal.
    EXPECT_EQ(waitForEnd(session).status, "Error [f-ms]: Wait duration out of range");
}

TEST(RunSession, InputIsRefusedUntilItFitsTheRequestThenEchoed)
{
    const J tree = program({declareInt("n", "n", 0), input("ask", "n", "Number?"), outputVar("show", "n")});
    RunSession session;
    EXPECT_FALSE(session.submitInput("1")) << "no request pending";
    startRun(session, tree);
    const RunSnapshot asking = waitForInput(session);
    ASSERT_TRUE(asking.awaitingInput);
    EXPECT_EQ(asking.status, "Waiting for input");
    EXPECT_EQ(asking.prompt, "Number?");
    EXPECT_EQ(asking.inputType, "int64");

    EXPECT_FALSE(session.submitInput("x")) << "wrong type";
    // The id ties an answer to one request, so an answer meant for an earlier prompt cannot land
    // in this one.
    EXPECT_FALSE(session.submitInput("4", asking.inputRequestId - 1)) << "an older request";
    const RunSnapshot unchanged = session.snapshot();
    // Refused answers must leave no trace: the revision is unchanged and the request stays open.
    EXPECT_EQ(unchanged.revision, asking.revision);
    EXPECT_TRUE(unchanged.awaitingInput);

    EXPECT_TRUE(session.submitInput(" 42 ", asking.inputRequestId));
    EXPECT_FALSE(session.submitInput("7")) << "already answered";
    const RunSnapshot end = waitForEnd(session);
    // The echo keeps the answer as typed, spaces included, while the variable holds the parsed 42,
    // printed last without a line feed.
    EXPECT_EQ(end.transcript.bytes(), "Number?\n>  42 \n42");
    EXPECT_EQ(end.status, "Completed");
}

TEST(RunSession, AnAnswerThatWouldOverflowTheEchoLimitIsAcceptedUnechoed)
{
    LimitsGuard guard;
    // The pad supplies 10 bytes of transcript. Prompt "P" adds 1, the line feed with "> " adds 3,
    // and "abc" with its line feed 4, which just meets the limit of 18.
    const J tree = program({output("pad", "0123456789"), declareText("s", "s", ""), input("ask", "s", "P"),
                            input("again", "s", "Q"), outputVar("show", "s")});
    // The first echo needs 1 + 10 + 3 + 4 = 18 bytes.
    runtimeLimits().inputEchoBytes = 18;
    RunSession session;
    startRun(session, tree);
    waitForInput(session);
    EXPECT_TRUE(session.submitInput("abc"));
    const RunSnapshot second = waitForPrompt(session, "Q");
    EXPECT_EQ(second.transcript.bytes(), "0123456789P\n> abc\n");
    EXPECT_TRUE(session.submitInput("d"));
    // The transcript is already 18 bytes long, so neither the prompt "Q" nor its answer is echoed.
    // The final "d" is the program's own output and proves that the answer reached the variable.
    EXPECT_EQ(waitForEnd(session).transcript.bytes(), "0123456789P\n> abc\nd");
}

// Each program blocks in its own way; Stop must end every one of them promptly.
TEST(RunSession, StopEndsEveryBlockingWaitWithStopped)
{
    struct Case {
        const char* label;
        J tree;
        // Tells from a snapshot that the program has reached its wait, or for the loop that it is
        // about to enter it; stopping sooner would test less than the label says.
        std::function<bool(const RunSnapshot&)> blocked;
        std::set<std::string> breakpoints;
    };
    const std::vector<Case> cases = {
        {"console input", program({declareInt("n", "n", 0), input("ask", "n", "?")}),
         [](const RunSnapshot& s) { return s.awaitingInput; }, {}},
        {"key wait", program({declareInt("k", "k", 0), key("key.getkey", "get", "k")}),
         [](const RunSnapshot& s) { return s.keysUsed; }, {}},
        {"fn.wait", program({output("start", "waiting"), wait("nap", 60000)}),
         [](const RunSnapshot& s) { return !s.transcript.empty(); }, {}},
        {"pause", program({output("start", "x"), output("stop-here", "y")}),
         [](const RunSnapshot& s) { return s.paused; }, {"stop-here"}},
        {"endless loop", program({output("start", "x"), endlessLoop("spin", {declareInt("v", "v", 1)})}),
         [](const RunSnapshot& s) { return !s.transcript.empty(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunSession session;
        session.setBreakpoints(c.breakpoints);
        startRun(session, c.tree);
        const RunSnapshot blocked = waitFor(session, [&](const RunSnapshot& s) { return c.blocked(s) || !s.running; });
        // The wait above also returns for a run that has ended, so this rules out a program that
        // did not block.
        ASSERT_TRUE(blocked.running);
        const Clock::time_point stopped = Clock::now();
        session.requestStop();
        const RunSnapshot end = waitForEnd(session);
        // Far below the 60 seconds of the longest wait, so a stop that merely waited for the
        // program to finish would fail.
        EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(2));
        EXPECT_EQ(end.status, "Stopped");
        EXPECT_FALSE(end.paused);
        EXPECT_FALSE(end.awaitingInput);
    }
}

TEST(RunSession, DestroyingTheSessionEndsAWaitingRun)
{
    const Clock::time_point start = Clock::now();
    {
        RunSession session;
        startRun(session, program({declareInt("k", "k", 0), key("key.getkey", "get", "k")}));
        waitFor(session, [](const RunSnapshot& s) { return s.keysUsed; });
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(RunSession, ANewRunStartsAfreshAndReplacesOneThatWaitsForInput)
{
    RunSession session;
    library::Terminal screen;
    screen.cells[1].codePoint = 'i';
    session.publishTerminal(screen);
    session.storeScientificFrame(ScientificFrame{"show", "auto", "int64[]", 1, 1, {1.0}});
    // Changed after publishing, to show that the session kept its own copy: the snapshot must
    // still hold 'i'.
    screen.cells[1].codePoint = 'j';
    const RunSnapshot published = session.snapshot();
    EXPECT_EQ(published.terminalRevision, 1u);
    ASSERT_TRUE(published.terminal);
    EXPECT_EQ(published.terminal->cells[1].codePoint, static_cast<std::uint32_t>('i')) << "a copy of the screen";
    EXPECT_EQ(published.framesRevision, 1u);

    startRun(session, program({output("hello", "old"), declareInt("n", "n", 0), input("ask", "n", "?")}));
    const RunSnapshot waiting = waitForInput(session);
    ASSERT_TRUE(waiting.awaitingInput);
    // Run ids come from the same rising counter as revisions, so a new run's id is above any
    // revision seen earlier.
    EXPECT_GT(waiting.runId, published.revision);
    EXPECT_EQ(waiting.terminalRevision, 0u);
    EXPECT_FALSE(waiting.terminal);
    EXPECT_EQ(waiting.framesRevision, 0u);
    EXPECT_TRUE(waiting.frames->empty());

    // Read while the old run is held at its input, so nothing else moves the counter before the
    // next start.
    const std::uint64_t before = session.snapshot().revision;
    startRun(session, program({output("fresh", "new")}));
    const RunSnapshot fresh = session.snapshot();
    // The old run's wake-up and its end take one step each and the new start the third: from 10
    // the id becomes 13.
    EXPECT_EQ(fresh.runId, before + 3) << "the old run's wake-up and its end count";
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.transcript.bytes(), "new");
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(end.runId, fresh.runId);
    EXPECT_EQ(waiting.transcript.bytes(), "old") << "an earlier snapshot keeps its transcript";
}

// Keys wait in a bounded queue; the pause on "hold" keeps the program from taking any.
TEST(RunSession, KeysAreQueuedOnlyWhileTheProgramUsesTheKeyboard)
{
    // The breakpoint on "probe" pauses before the first keyboard statement has run, the one on
    // "hold" after it, which gives the test both sides of the change.
    const J tree = program({
        declareInt("k", "k", 0),
        declareBool("b", "b"),
        key("key.available", "probe", "b"),
        node("sys.comment", "hold", {{"text", "hold"}}),
        key("key.getkey", "first", "k"), outputVar("show-first", "k"),
        key("key.inkey", "second", "k"), outputVar("show-second", "k"),
        key("key.flush", "flush"),
        key("key.inkey", "none", "k"), outputVar("show-none", "k"),
        input("ask", "k", "?"),
    });
    RunSession session;
    session.setBreakpoints({"probe", "hold"});
    startRun(session, tree);
    ASSERT_TRUE(waitForPauseOrEnd(session).paused);
    EXPECT_FALSE(session.queueKey(65)) << "before the first keyboard statement";
    session.resume(StepMode::Run, "");
    // Asks for the node as well, because a snapshot taken right after the resume could still show
    // the pause on "probe". `paused` is tested first, before the frame is dereferenced.
    const RunSnapshot holding = waitFor(session, [](const RunSnapshot& s) {
        return (s.paused && s.pausedFrame->nodeId == "hold") || !s.running;
    });
    ASSERT_TRUE(holding.paused);
    EXPECT_TRUE(holding.keysUsed);

    // Key codes must be positive; zero is what the program gets from key.inkey when no key is
    // waiting.
    EXPECT_FALSE(session.queueKey(0));
    EXPECT_FALSE(session.queueKey(-5));
    // Fills the queue to the brim with 1 to 256; the pause on "hold" keeps these places taken.
    for (std::int64_t code = 1; code <= 256; ++code) ASSERT_TRUE(session.queueKey(code)) << code;
    EXPECT_FALSE(session.queueKey(257)) << "the queue holds 256 codes";
    session.resume(StepMode::Run, "");

    const RunSnapshot asking = waitForInput(session);
    ASSERT_TRUE(asking.awaitingInput);
    // The three digits are three reads: getkey takes 1, inkey takes 2, flush drops the remaining
    // 254 codes, and the last inkey finds the queue empty and yields 0 without waiting.
    EXPECT_EQ(asking.transcript.bytes(), "120");
    EXPECT_FALSE(session.queueKey(9)) << "while an input is pending";
    session.requestStop();
    // Refused as soon as the stop is requested, without waiting for the worker to end.
    EXPECT_FALSE(session.queueKey(9)) << "after a stop";
    EXPECT_EQ(waitForEnd(session).status, "Stopped");
}

// A program that waits for the user has counted its operations so far, not
// only those of the last position report.
TEST(RunSession, AWaitingProgramShowsTheOperationsCountedSoFar)
{
    const std::vector<J> waiting = {
        program({declareInt("k", "k", 0), input("ask", "k", "?")}),
        program({declareInt("k", "k", 0), key("key.getkey", "first", "k")}),
    };
    for (const J& tree : waiting) {
        RunSession session;
        startRun(session, tree);
        // Takes the first snapshot with a count above zero. It must already include the waiting
        // statement, so the count has to be brought up to date when the wait begins.
        const RunSnapshot held =
            waitFor(session, [](const RunSnapshot& s) { return s.operations > 0 || !s.running; });
        EXPECT_TRUE(held.running) << "the run waits";
        EXPECT_GE(held.operations, 3u) << "the declaration, its literal and the waiting statement";
        session.requestStop();
        EXPECT_EQ(waitForEnd(session).status, "Stopped");
    }
}

TEST(RunSession, ProgressEstimatesTheTimeLeftOfTheCurrentSeries)
{
    // An input after each progress report holds the program still, so the test can read the
    // estimate that belongs to that report.
    const J tree = program({
        declareInt("n", "n", 0),
        progress("p0", 0, 10, "load"), input("i0", "n", "a"),
        progress("p5", 5, 10, "load"), input("i5", "n", "b"),
        progress("p10", 10, 10, "load"), input("i10", "n", "c"),
        progress("back", 3, 10, "load"), input("iback", "n", "d"),
        progress("other", 4, 10, "save"), input("iother", "n", "e"),
    });
    RunSession session;
    startRun(session, tree);
    const auto atPrompt = [&](const char* prompt) { return waitForPrompt(session, prompt); };
    const RunSnapshot first = atPrompt("a");
    // -1 stands for no estimate: a series with a single report has no pace to go by.
    EXPECT_EQ(first.etaSeconds, -1.0);
    EXPECT_EQ(first.progressCurrent, 0);
    EXPECT_EQ(first.progressTotal, 10);
    EXPECT_EQ(first.progressText, "load");
    // Puts a known lower bound on the time between the first two reports, which the estimate below
    // must reflect.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(session.submitInput("1"));

    // (10 - 5) x elapsed / (5 - 0): the time spent since the series began.
    const RunSnapshot half = atPrompt("b");
    // From 0 to 5 of 10 the formula gives exactly the time elapsed in the series, so at least the
    // 30 ms slept.
    EXPECT_GE(half.etaSeconds, 0.03);
    // The series began after the run did, so its elapsed time cannot exceed the run's.
    EXPECT_LE(half.etaSeconds, half.elapsedSeconds);
    ASSERT_TRUE(session.submitInput("1"));
    EXPECT_EQ(atPrompt("c").etaSeconds, 0.0);
    ASSERT_TRUE(session.submitInput("1"));
    EXPECT_EQ(atPrompt("d").etaSeconds, -1.0) << "a smaller current starts a new series";
    ASSERT_TRUE(session.submitInput("1"));
    const RunSnapshot other = atPrompt("e");
    // The current value rises here from 3 to 4, so only the changed text can be what starts the
    // new series.
    EXPECT_EQ(other.etaSeconds, -1.0) << "another text starts a new series";
    EXPECT_EQ(other.progressText, "save");
    // The program is still waiting at its last prompt and is ended here without an answer.
    session.requestStop();
}

// Sets just what the storage limits look at: the id, under which a frame is stored and replaced,
// and the number of values.
ScientificFrame frameOf(const std::string& nodeId, std::size_t values)
{
    ScientificFrame frame;
    frame.id = nodeId;
    frame.values.assign(values, 1.0);
    return frame;
}

TEST(RunSession, ScientificFramesAreBoundedInCountAndValues)
{
    LimitsGuard guard;
    RunSession session;
    const std::uint64_t slots = runtimeLimits().scientificFrames;
    // Fills all slots with distinct ids, one value each, so the next new id must be refused.
    for (std::uint64_t i = 0; i < slots; ++i) session.storeScientificFrame(frameOf("show-" + std::to_string(i), 1));
    // The inner handler checks the message and throws again, since EXPECT_THROW alone sees just
    // the type.
    EXPECT_THROW(
        {
            try {
                session.storeScientificFrame(frameOf("one-more", 1));
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Scientific console storage limit");
                throw;
            }
        },
        std::runtime_error);
    // A known id replaces its frame and needs no new slot, so this works although the store is
    // full.
    session.storeScientificFrame(frameOf("show-3", 5));
    RunSnapshot stored = session.snapshot();
    EXPECT_EQ(stored.frames->size(), slots);
    EXPECT_EQ(stored.frames->at("show-3")->values.size(), 5u);
    // Each stored frame raises the revision by one, the replacement included; the refused frame
    // does not.
    EXPECT_EQ(stored.framesRevision, slots + 1);

    // The stored node's own old values do not count; the others' do.
    runtimeLimits().scientificTotal = (slots - 1) + 10;
    // The other frames hold slots - 1 values, which leaves exactly 10 for this one: 10 fits and 11
    // is one too many.
    session.storeScientificFrame(frameOf("show-3", 10));
    EXPECT_THROW(session.storeScientificFrame(frameOf("show-3", 11)), std::runtime_error);
    stored = session.snapshot();
    // A refused replacement must leave the earlier frame in place, not remove it first.
    EXPECT_EQ(stored.frames->at("show-3")->values.size(), 10u);
    EXPECT_EQ(stored.framesRevision, slots + 2);
}

TEST(RunSession, ARunDisplaysItsFramesThroughTheSession)
{
    // Fills an array of three elements with 7 and displays it. The frame is stored under the id of
    // the display statement, "show", not under the variable's name.
    const J tree = program({
        node("declare", "a", {{"name", "a"}, {"type", "int64[]"},
                              {"init", node("fill", "a-fill", {{"type", "int64[]"},
                                                               {"dims", QJsonArray{intLiteral("a-size", 3)}},
                                                               {"value", intLiteral("a-zero", 7)}})}}),
        node("io.display", "show", {{"expr", var("show-a", "a")}}),
    });
    RunSession session;
    startRun(session, tree);
    const RunSnapshot end = waitForEnd(session);
    ASSERT_EQ(end.status, "Completed");
    ASSERT_EQ(end.frames->count("show"), 1u);
    EXPECT_EQ(end.frames->at("show")->values, std::vector<double>({7, 7, 7}));
    EXPECT_EQ(end.framesRevision, 1u);
}

TEST(RunSession, AWorkerThatCannotStartEndsTheRunWithAnErrorStatus)
{
    // A size this large keeps the worker thread from being created, so the start has to report
    // failure through its result and the status.
    RunSession session(std::numeric_limits<std::size_t>::max() / 2);
    EXPECT_FALSE(session.startStandardRun(program({output("a", "a")}), {}, budgetOf(kTestBudget)));
    // No wait is needed: no worker exists, so the final state must be in place when the start
    // returns.
    const RunSnapshot end = session.snapshot();
    EXPECT_FALSE(end.running);
    EXPECT_EQ(end.status, kStatusNoWorker);
    EXPECT_EQ(end.revision, 2u);
}

// The network service stands in for any host service running on the worker.
TEST(RunSession, NothingThrownOnTheWorkerEscapesIt)
{
    // Written on the worker through the service's reference capture. Both this and `services` are
    // declared before the session, so they outlive its worker.
    std::error_code joinError;
    library::FileServices services;
    RunSession session;
    services.network = [&](const library::NetRequest&, const library::CancelTest&) -> library::NetResult {
        try {
            // Called on the worker itself, this would be a thread joining itself, which the
            // standard library reports as a deadlock error.
            session.joinWorker();
        } catch (const std::system_error& error) {
            joinError = error.code();
        }
        // Thrown after the join error has been caught, and not a std::exception, so the worker
        // needs a catch-all to turn it into a status.
        throw 42;
    };
    // The smallest program that calls the network service; the result is not looked at, as the
    // service throws before giving one.
    const J tree = program({
        declareBool("up", "up"),
        node("net.connected", "probe", {{"args", QJsonArray()}, {"target", var("probe-target", "up")}}),
    });
    startRun(session, tree, StepMode::Run, "", services);
    EXPECT_EQ(waitForEnd(session).status, kStatusUnknownFailure);
    EXPECT_EQ(joinError, std::errc::resource_deadlock_would_occur);
    // From the test's thread the join succeeds, and the second call must cope with a worker that
    // has already been joined.
    session.joinWorker();
    session.joinWorker();
}

}  // namespace
}  // namespace vek::test
