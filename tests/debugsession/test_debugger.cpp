/*
 * Runs small programs through a RunSession and checks where it pauses, what a paused frame shows
 * and when requests from the test's thread take effect. The first test is a table: pausesOf
 * replays resume commands against steppingProgram and returns the ids of the nodes it paused at.
 * The other tests keep one session and lead it through a fixed sequence, where each step relies on
 * the pause reached before it, so their steps cannot be reordered freely.
 */
#include "debugsession/session_driver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vek::test {
namespace {

// The answer to one pause. runToNode matters for StepMode::RunToNode and stays empty for the other
// modes.
struct Command {
    StepMode mode;
    std::string runToNode;
};

// Debugger hook order: m1, m2, f1, f2 (depth 2), m3, m4, then per iteration
// m4 and l1, and m5.
J steppingProgram()
{
    // Apart from l1, which prints "l", each output prints its own id, so the transcript shows the
    // execution order. m1, m2 and m4 print nothing themselves, and a full run gives f1f2m3llm5.
    return program({declareInt("m1", "x", 1), call("m2", "f"), output("m3", "m3"),
                    forLoop("m4", "i", 1, 2, {output("l1", "l")}), output("m5", "m5")},
                   {function("f", "f", {output("f1", "f1"), output("f2", "f2")})});
}

// Runs to the end, answering each pause with the next command (Run once
// they are used up); returns the ids of the pauses in order.
std::vector<std::string> pausesOf(StepMode startMode, const std::string& runToNode,
                                  const std::set<std::string>& breakpoints, const std::vector<Command>& commands)
{
    RunSession session;
    // Set before the start; otherwise the worker could already be past m1 when its breakpoint
    // arrives.
    session.setBreakpoints(breakpoints);
    startRun(session, steppingProgram(), startMode, runToNode);
    std::vector<std::string> pauses;
    // The cap ends the test if the program keeps pausing; the longest list expected below has four
    // entries.
    for (std::size_t i = 0; pauses.size() < 20; ++i) {
        const RunSnapshot snapshot = waitForPauseOrEnd(session);
        // A timed-out wait also lands here, and the status check then fails.
        if (!snapshot.paused) {
            EXPECT_EQ(snapshot.status, "Completed");
            // Pausing must neither skip nor repeat a statement, so the full output is the same
            // whatever the commands were.
            EXPECT_EQ(snapshot.transcript.bytes(), "f1f2m3llm5");
            break;
        }
        EXPECT_EQ(snapshot.status, "Paused");
        // The status line's position is the pause's, not the last poll's.
        EXPECT_EQ(snapshot.currentNode.toStdString(), snapshot.pausedFrame->nodeId);
        EXPECT_EQ(snapshot.operations, snapshot.pausedFrame->operations);
        pauses.push_back(snapshot.pausedFrame->nodeId);
        // Run pauses only at breakpoints, so a row without commands still collects every
        // breakpoint hit.
        const Command next = i < commands.size() ? commands[i] : Command{StepMode::Run, ""};
        session.resume(next.mode, next.runToNode);
    }
    return pauses;
}

TEST(Debugger, PausesWhereBreakpointsAndStepCommandsSay)
{
    const Command into{StepMode::StepInto, ""};
    const Command over{StepMode::StepOver, ""};
    const Command out{StepMode::StepOut, ""};
    // commands answer the pauses in order, the first command being given at the first pause;
    // pauses is the complete list expected.
    struct Case {
        const char* label;
        StepMode start;
        std::string runToNode;
        std::set<std::string> breakpoints;
        std::vector<Command> commands;
        std::vector<std::string> pauses;
    };
    // Depth explains most rows. Step over at m2 (depth 1) passes f1 and f2 (depth 2) and pauses at
    // m3; step out at f1 also pauses at m3, the first statement back at depth 1. At m1 there is no
    // outer frame to reach, so step out runs to the end. Starting in StepInto pauses at m1, while
    // starting in StepOver or StepOut gives no pause at all. The breakpoint on m4 hits once before
    // the loop and once for each of its two iterations.
    const std::vector<Case> cases = {
        {"breakpoint on the first statement", StepMode::Run, "", {"m1"}, {}, {"m1"}},
        {"step into follows the call", StepMode::StepInto, "", {}, {into, into, into}, {"m1", "m2", "f1", "f2"}},
        {"step over runs the call through", StepMode::StepInto, "", {}, {over, over}, {"m1", "m2", "m3"}},
        {"a breakpoint inside the call wins over step over", StepMode::StepInto, "", {"f2"}, {over, over, over},
         {"m1", "m2", "f2", "m3"}},
        {"step out leaves the function", StepMode::StepInto, "", {}, {into, into, out}, {"m1", "m2", "f1", "m3"}},
        {"step out in the main program runs to the end", StepMode::StepInto, "", {}, {out}, {"m1"}},
        {"started in step over", StepMode::StepOver, "", {}, {}, {}},
        {"started in step out", StepMode::StepOut, "", {}, {}, {}},
        {"run to a loop body, twice", StepMode::RunToNode, "l1", {}, {{StepMode::RunToNode, "l1"}}, {"l1", "l1"}},
        {"run to a node that never runs", StepMode::RunToNode, "nowhere", {}, {}, {}},
        {"a loop breakpoint pauses before the loop and each iteration", StepMode::Run, "", {"m4"}, {},
         {"m4", "m4", "m4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(pausesOf(c.start, c.runToNode, c.breakpoints, c.commands), c.pauses);
    }
}

TEST(Debugger, APauseRequestedDuringInputTakesEffectAtTheNextStatement)
{
    RunSession session;
    startRun(session, program({declareInt("n", "n", 0), input("ask", "n", "?"), output("after", "done")}));
    // Waiting for the prompt first makes sure the pause request arrives while the input statement
    // is still open.
    ASSERT_TRUE(waitForInput(session).awaitingInput);
    session.requestPause();
    ASSERT_TRUE(session.submitInput("3"));
    const RunSnapshot paused = waitForPauseOrEnd(session);
    ASSERT_TRUE(paused.paused);
    EXPECT_EQ(paused.pausedFrame->nodeId, "after");
    // The answer is echoed after "> ", and "done" is absent because the pause comes before its
    // statement runs.
    EXPECT_EQ(paused.transcript.bytes(), "?\n> 3\n");

    session.resume(StepMode::Run, "");
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(end.transcript.bytes(), "?\n> 3\ndone");
    session.requestPause();
    EXPECT_FALSE(session.snapshot().paused) << "no pause request after the end";
}

// What a window sends while the worker runs: a pause request, breakpoints
// changed while running and while paused, resumes with a mode and a target,
// a resume that finds no pause, and a stop during a pause.
TEST(Debugger, RequestsDuringARunTakeEffectAtTheNextStatement)
{
    // Per iteration the hook sees spin, a, b.
    const J tree = program({output("start", "x"),
                            endlessLoop("spin", {declareInt("a", "a", 1), declareInt("b", "b", 2)})});
    RunSession session;
    startRun(session, tree);
    // The output proves that the worker is running before the pause is requested.
    waitFor(session, [](const RunSnapshot& s) { return !s.transcript.empty() || !s.running; });
    // The pause can fall on spin, a or b depending on timing, so the checks below name no node.
    session.requestPause();
    const RunSnapshot requested = waitForPauseOrEnd(session);
    ASSERT_TRUE(requested.paused);
    EXPECT_EQ(requested.status, "Paused");

    session.resume(StepMode::RunToNode, "a");
    const RunSnapshot resumed = session.snapshot();
    // resume itself clears the pause and raises the revision, so the next wait cannot return the
    // old pause.
    EXPECT_EQ(resumed.revision, requested.revision + 1);
    EXPECT_EQ(resumed.status, "Running");
    EXPECT_FALSE(resumed.paused);
    const RunSnapshot atTarget = waitForPauseOrEnd(session);
    ASSERT_TRUE(atTarget.paused);
    EXPECT_EQ(atTarget.pausedFrame->nodeId, "a");

    session.setBreakpoints({"b"});
    session.resume(StepMode::Run, "");
    const RunSnapshot atBreakpoint = waitForPauseOrEnd(session);
    ASSERT_TRUE(atBreakpoint.paused);
    EXPECT_EQ(atBreakpoint.pausedFrame->nodeId, "b") << "a breakpoint set during the pause";

    // With no breakpoints left, only the step can cause the next pause; after b, the last
    // statement of the body, that is spin.
    session.setBreakpoints({});
    session.resume(StepMode::StepOver, "");
    const RunSnapshot stepped = waitForPauseOrEnd(session);
    ASSERT_TRUE(stepped.paused);
    EXPECT_EQ(stepped.pausedFrame->nodeId, "spin");

    session.resume(StepMode::Run, "");
    // The session is already running here. If this call counted, StepInto would pause at the very
    // next statement instead of running on to b.
    session.resume(StepMode::StepInto, "");
    session.setBreakpoints({"b"});
    const RunSnapshot whileRunning = waitForPauseOrEnd(session);
    ASSERT_TRUE(whileRunning.paused);
    EXPECT_EQ(whileRunning.pausedFrame->nodeId, "b")
        << "a breakpoint set while running; the resume that found no pause changed no rule";

    // Sent while paused at b: the stop must release the waiting worker without a resume.
    session.requestStop();
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Stopped");
    session.resume(StepMode::StepInto, "");
    EXPECT_EQ(session.snapshot().revision, end.revision) << "no resume after the end";
    EXPECT_EQ(session.snapshot().status, "Stopped");
}

TEST(Debugger, ThePausedFrameShowsTheInnermostCallFrame)
{
    // x is declared twice, as an int64 in the main program and as a string in the loop body, so
    // that the frame has a shadowed name to resolve.
    const J tree = program(
        {declareInt("outer", "x", 1), declareInt("ro", "r", 5, true),
         forLoop("loop", "i", 1, 1, {declareText("inner", "x", "inner"), output("inside", "-")}),
         call("run-g", "g")},
        {function("g", "g", {declareInt("local", "y", 3), output("g-here", "+")})});
    RunSession session;
    session.setBreakpoints({"outer", "inside", "g-here"});
    startRun(session, tree);

    const RunSnapshot first = waitForPauseOrEnd(session);
    ASSERT_TRUE(first.paused);
    EXPECT_TRUE(first.pausedFrame->rows.empty()) << "nothing is declared before the first statement";
    EXPECT_EQ(first.pausedFrame->callDepth, 1u);
    EXPECT_EQ(first.pausedFrame->callStack, std::vector<std::string>({"main"}));
    session.resume(StepMode::Run, "");

    const RunSnapshot inLoop = waitForPauseOrEnd(session);
    ASSERT_TRUE(inLoop.paused);
    const std::vector<WatchRow>& rows = inLoop.pausedFrame->rows;
    // Three rows for four declarations: the inner x hides the outer one. The rows come in name
    // order, i, r, x, not in order of declaration.
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"i", "int64", "1", "readonly"}, {"r", "int64", "5", "readonly"}, {"x", "string", "inner", "writable"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i][0]);
        EXPECT_EQ(rows[i].type, expected[i][1]);
        EXPECT_EQ(rows[i].value, expected[i][2]);
        // The loop variable counts as readonly, just like r, which was declared so.
        EXPECT_EQ(rows[i].writable, expected[i][3] == "writable") << rows[i].name;
    }
    session.resume(StepMode::Run, "");

    const RunSnapshot inCall = waitForPauseOrEnd(session);
    ASSERT_TRUE(inCall.paused);
    EXPECT_EQ(inCall.pausedFrame->nodeId, "g-here");
    EXPECT_EQ(inCall.pausedFrame->callDepth, 2u);
    EXPECT_EQ(inCall.pausedFrame->callStack, std::vector<std::string>({"main", "g"}));
    // Only the local of g is listed; x and r belong to the caller's frame.
    ASSERT_EQ(inCall.pausedFrame->rows.size(), 1u);
    EXPECT_EQ(inCall.pausedFrame->rows[0].name, "y");
    session.resume(StepMode::Run, "");

    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_GT(end.operations, inCall.pausedFrame->operations);
    // The last paused frame outlives the run: its operation count moves on to the final total,
    // while its node stays at the last pause.
    EXPECT_EQ(end.pausedFrame->operations, end.operations) << "the final count";
    EXPECT_EQ(end.pausedFrame->nodeId, "g-here");
}

}  // namespace
}  // namespace vek::test
