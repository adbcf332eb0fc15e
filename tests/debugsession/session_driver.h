/*
 * Small functions compose QJsonObject nodes, from literals up to loops and functions, and
 * program() wraps them into one document that readJson turns into the J tree a session runs.
 * startRun hands that tree to the session, and the wait functions then sample snapshots on the
 * test's own thread. Child nodes take ids derived from their parent's, so a test names only its
 * statements and must keep those ids distinct. A wait can also return because the run ended or
 * time ran out, so the test has to check the snapshot it gets back.
 */
#pragma once

// Builds small program documents and drives a RunSession the way a window
// does: start a run, then poll snapshot() until a condition holds.
#include "core/json_node.h"
#include "debugsession/run_session.h"
#include "support/qt_print.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>


namespace vek::test {

using Statements = std::vector<QJsonObject>;

// The kind and id are inserted last and insert replaces, so an entry with either key in members
// loses to the arguments.
inline QJsonObject node(const char* kind, const QString& id, QJsonObject members = {})
{
    members.insert("kind", kind);
    members.insert("id", id);
    return members;
}

// The value travels as decimal text, which keeps every int64 exact; a double would turn
// 9007199254740993 into 9007199254740992.
inline QJsonObject intLiteral(const QString& id, std::int64_t value)
{
    return node("literal", id, {{"type", "int64"}, {"value", QString::number(value)}});
}

inline QJsonObject textLiteral(const QString& id, const QString& text)
{
    return node("literal", id, {{"type", "string"}, {"value", text}});
}

inline QJsonObject var(const QString& id, const QString& name)
{
    return node("var", id, {{"name", name}});
}

inline QJsonArray block(const Statements& statements)
{
    QJsonArray items;
    for (const QJsonObject& statement : statements) items.append(statement);
    return items;
}

// The initial value is a node of its own with a derived id: declaring "m1" also creates "m1-init".
inline QJsonObject declareInt(const QString& id, const QString& name, std::int64_t value, bool readonly = false)
{
    return node("declare", id,
                {{"name", name}, {"type", "int64"}, {"init", intLiteral(id + "-init", value)}, {"readonly", readonly}});
}

inline QJsonObject declareBool(const QString& id, const QString& name)
{
    const QJsonObject init = node("literal", id + "-init", {{"type", "bool"}, {"value", false}});
    return node("declare", id, {{"name", name}, {"type", "bool"}, {"init", init}});
}

inline QJsonObject declareText(const QString& id, const QString& name, const QString& value)
{
    return node("declare", id, {{"name", name}, {"type", "string"}, {"init", textLiteral(id + "-init", value)}});
}

inline QJsonObject output(const QString& id, const QString& text)
{
    return node("io.output", id, {{"expr", textLiteral(id + "-text", text)}});
}

inline QJsonObject outputVar(const QString& id, const QString& name)
{
    return node("io.output", id, {{"expr", var(id + "-value", name)}});
}

inline QJsonObject input(const QString& id, const QString& name, const QString& prompt)
{
    return node("io.input", id,
                {{"target", var(id + "-target", name)}, {"prompt", textLiteral(id + "-prompt", prompt)}});
}

inline QJsonObject wait(const QString& id, std::int64_t ms)
{
    return node("fn.wait", id, {{"expr", intLiteral(id + "-ms", ms)}});
}

// current and total are literal nodes with ids, while text is a plain string member.
inline QJsonObject progress(const QString& id, std::int64_t current, std::int64_t total, const QString& text)
{
    return node("sys.progress", id,
                {{"current", intLiteral(id + "-current", current)},
                 {"total", intLiteral(id + "-total", total)},
                 {"text", text}});
}

// A keyboard statement; key.flush has no target.
inline QJsonObject key(const char* kind, const QString& id, const QString& target = {})
{
    return target.isEmpty() ? node(kind, id) : node(kind, id, {{"target", var(id + "-target", target)}});
}

// Both bounds are included: from 1 to 2 runs the body twice. The variable is a bare name, not a
// var node, and the loop declares it itself.
inline QJsonObject forLoop(const QString& id, const QString& name, std::int64_t from, std::int64_t to,
                           const Statements& body)
{
    return node("flow.for", id,
                {{"var", name},
                 {"from", intLiteral(id + "-from", from)},
                 {"to", intLiteral(id + "-to", to)},
                 {"body", block(body)}});
}

// The condition is a literal true, so it never ends the loop; a test using this has to stop the
// run itself.
inline QJsonObject endlessLoop(const QString& id, const Statements& body)
{
    return node("flow.while", id,
                {{"condition", node("literal", id + "-condition", {{"type", "bool"}, {"value", true}})},
                 {"body", block(body)}});
}

// Passes no arguments, which matches function(), whose definitions take no parameters and return
// void.
inline QJsonObject call(const QString& id, const QString& name)
{
    return node("fn.call", id, {{"name", name}, {"args", QJsonArray()}});
}

inline QJsonObject function(const QString& id, const QString& name, const Statements& body)
{
    return node("fn.define", id, {{"name", name}, {"return", "void"}, {"params", QJsonArray()}, {"body", block(body)}});
}

inline J program(const Statements& body, const Statements& functions = {})
{
    const QJsonObject root{
        {"schema", "vek.ast"}, {"version", 1}, {"functions", block(functions)}, {"body", block(body)}};
    return readJson(QJsonValue(root));
}

constexpr std::uint64_t kTestBudget = 100000000;

// The options of a run in mode Run with the given budget.
inline RunOptions budgetOf(std::uint64_t budget)
{
    RunOptions options;
    options.budget = budget;
    return options;
}

// ASSERT_TRUE needs a void function, and on failure it leaves only this helper; the calling test
// carries on with a session that has not started.
inline void startRun(RunSession& session, const J& tree, StepMode mode = StepMode::Run,
                     const std::string& runToNode = std::string(), const library::FileServices& services = {})
{
    RunOptions options = budgetOf(kTestBudget);
    options.mode = mode;
    options.runToNode = runToNode;
    ASSERT_TRUE(session.startStandardRun(tree, services, options));
}

// The first snapshot that satisfies the condition; fails the test after 10 s.
inline RunSnapshot waitFor(const RunSession& session, const std::function<bool(const RunSnapshot&)>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // The condition is tested on the same copy that is returned, so it holds for the caller
        // even if the worker has moved on since.
        RunSnapshot snapshot = session.snapshot();
        if (condition(snapshot)) return snapshot;
        // Checked after the condition, so a state already reached is accepted however late the
        // poll comes. ADD_FAILURE does not leave the function, and the caller still gets the last
        // snapshot.
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "timed out; status " << snapshot.status.toStdString();
            return snapshot;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline RunSnapshot waitForEnd(const RunSession& session)
{
    return waitFor(session, [](const RunSnapshot& s) { return !s.running; });
}

// The end of the run counts too, so a program that never asks returns at once instead of using up
// the timeout; callers check awaitingInput.
inline RunSnapshot waitForInput(const RunSession& session)
{
    return waitFor(session, [](const RunSnapshot& s) { return s.awaitingInput || !s.running; });
}

// The pending input request with this prompt, or the end of the run.
inline RunSnapshot waitForPrompt(const RunSession& session, const QString& prompt)
{
    return waitFor(session,
                   [&](const RunSnapshot& s) { return (s.awaitingInput && s.prompt == prompt) || !s.running; });
}

// The next pause, or the end of the run.
inline RunSnapshot waitForPauseOrEnd(const RunSession& session)
{
    return waitFor(session, [](const RunSnapshot& s) { return s.paused || !s.running; });
}

}  // namespace vek::test
