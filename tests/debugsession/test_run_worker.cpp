/*
 * Runs small programs in a RunSession and checks the snapshots it gives back. One test looks at
 * the profile report a run leaves behind when profiling is on, when the budget cuts the run short
 * and when profiling is off; the other stops three endless parallel branches at once. Each run is
 * started first and then waited for, because the final status and report are read from the
 * snapshot of the ended run.
 */
#include "debugsession/session_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vek::test {
namespace {

const std::string kProfileHeading = "Profile (exclusive wall time; main runtime only)\ncategory | calls | ms\n";

TEST(RunWorker, StoresTheRuntimesReportWhenTheRunEnds)
{
    struct Case {
        const char* label;
        bool profiling;
        std::uint64_t budget;
        QString status;
        std::string reportStart;
    };
    const J tree = program({output("a", "a"), output("b", "b")});
    // With a budget of 2 the third operation falls on statement b and fails there, yet b has
    // already been counted as a call, so both profiled cases report 2 statements.
    const std::vector<Case> cases = {
        {"profiled", true, kTestBudget, "Completed", kProfileHeading + "Statement | 2 | "},
        {"profiled and failed", true, 2, "Error [b]: Instruction budget exceeded (3 / 2 AST operations)",
         kProfileHeading + "Statement | 2 | "},
        {"not profiled", false, kTestBudget, "Completed", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunSession session;
        InterpreterOptions interpreter;
        interpreter.profiling = c.profiling;
        ASSERT_TRUE(session.startRun(tree, {}, budgetOf(c.budget), interpreter));
        const RunSnapshot end = waitForEnd(session);
        EXPECT_EQ(end.status, c.status);
        const std::string report = end.report.toStdString();
        EXPECT_EQ(report.substr(0, c.reportStart.size()), c.reportStart);
        // An empty prefix matches any report, so the unprofiled case needs this second check.
        if (c.reportStart.empty()) {
            EXPECT_EQ(report, "");
        }
    }
}

QJsonObject parallelOf(const QString& id, const Statements& processes)
{
    QJsonArray body;
    int index = 0;
    // The index rises before use: for the id "spin" the processes become spin-p1, spin-p2 and so
    // on.
    for (const QJsonObject& statement : processes)
        body.append(node("fn.process", id + "-p" + QString::number(++index), {{"body", block({statement})}}));
    return node("fn.parallel", id, {{"body", body}});
}

TEST(RunWorker, StopEndsEveryParallelBranchWithStopped)
{
    const J tree = program({output("start", "x"),
                            parallelOf("spin", {endlessLoop("spin-a", {}), endlessLoop("spin-b", {}),
                                                endlessLoop("spin-c", {})})});
    RunSession session;
    startRun(session, tree);
    // Waiting for output proves the program is under way before the stop; the second condition
    // ends the wait if the run dies early.
    const RunSnapshot started =
        waitFor(session, [](const RunSnapshot& s) { return !s.transcript.empty() || !s.running; });
    ASSERT_TRUE(started.running);
    const auto stopped = std::chrono::steady_clock::now();
    session.requestStop();
    const RunSnapshot end = waitForEnd(session);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
    EXPECT_EQ(end.status, "Stopped");
    EXPECT_EQ(end.transcript.bytes(), "x");
}

}  // namespace
}  // namespace vek::test
