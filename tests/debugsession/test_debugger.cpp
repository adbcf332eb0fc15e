#include "debugsession/session_driver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vek::test {
namespace {

struct Command {
    StepMode mode;
    std::string runToNode;
};

// Debugger hook order: m1, m2, f1, f2 (depth 2), m3, m4, then per iteration
// m4 and l1, and m5.
J steppingProgram()
{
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
    session.setBreakpoints(breakpoints);
    startRun(session, steppingProgram(), startMode, runToNode);
    std::vector<std::string> pauses;
    for (std::size_t i = 0; pauses.size() < 20; ++i) {
        const RunSnapshot snapshot = waitForPauseOrEnd(session);
        if (!snapshot.paused) {
            EXPECT_EQ(snapshot.status, "Completed");
            EXPECT_EQ(snapshot.transcript.bytes(), "f1f2m3llm5");
            break;
        }
        EXPECT_EQ(snapshot.status, "Paused");
        pauses.push_back(snapshot.pausedFrame->nodeId);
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
    struct Case {
        const char* label;
        StepMode start;
        std::string runToNode;
        std::set<std::string> breakpoints;
        std::vector<Command> commands;
        std::vector<std::string> pauses;
    };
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
    ASSERT_TRUE(waitForInput(session).awaitingInput);
    session.requestPause();
    ASSERT_TRUE(session.submitInput("3"));
    const RunSnapshot paused = waitForPauseOrEnd(session);
    ASSERT_TRUE(paused.paused);
    EXPECT_EQ(paused.pausedFrame->nodeId, "after");
    EXPECT_EQ(paused.transcript.bytes(), "?\n> 3\n");

    session.resume(StepMode::Run, "");
    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(end.transcript.bytes(), "?\n> 3\ndone");
    session.requestPause();
    EXPECT_FALSE(session.snapshot().paused) << "no pause request after the end";
}

TEST(Debugger, ThePausedFrameShowsTheInnermostCallFrame)
{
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
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"i", "int64", "1", "readonly"}, {"r", "int64", "5", "readonly"}, {"x", "string", "inner", "writable"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i][0]);
        EXPECT_EQ(rows[i].type, expected[i][1]);
        EXPECT_EQ(rows[i].value, expected[i][2]);
        EXPECT_EQ(rows[i].writable, expected[i][3] == "writable") << rows[i].name;
    }
    session.resume(StepMode::Run, "");

    const RunSnapshot inCall = waitForPauseOrEnd(session);
    ASSERT_TRUE(inCall.paused);
    EXPECT_EQ(inCall.pausedFrame->nodeId, "g-here");
    EXPECT_EQ(inCall.pausedFrame->callDepth, 2u);
    EXPECT_EQ(inCall.pausedFrame->callStack, std::vector<std::string>({"main", "g"}));
    ASSERT_EQ(inCall.pausedFrame->rows.size(), 1u);
    EXPECT_EQ(inCall.pausedFrame->rows[0].name, "y");
    session.resume(StepMode::Run, "");

    const RunSnapshot end = waitForEnd(session);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_GT(end.operations, inCall.pausedFrame->operations);
    EXPECT_EQ(end.pausedFrame->operations, end.operations) << "the final count";
    EXPECT_EQ(end.pausedFrame->nodeId, "g-here");
}

}  // namespace
}  // namespace vek::test
