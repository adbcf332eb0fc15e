#include "evaluation_harness.h"

#include "core/check_context.h"
#include "libraries/library_statements.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <utility>
#include <vector>

using namespace vek;
using namespace vek_test;

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

J document(const char* json)
{
    return readJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

std::string runProgram(Runtime& runtime, const J& program)
{
    std::string output;
    runtime.run(program, [&](const std::string& text, bool) { output += text; });
    return output;
}

TEST(RuntimeTick, BudgetOfNLetsExactlyNOperationsRun)
{
    const J node = newNode(QStringLiteral("literal"));
    Runtime runtime(5);
    for (int i = 0; i < 5; ++i) runtime.tick(node);
    const Failure failure = failureOf([&] { runtime.tick(node); });
    EXPECT_EQ(failure.message, "Instruction budget exceeded (6 / 5 AST operations)");
    EXPECT_EQ(failure.location, node.member("id").text);
}

TEST(RuntimeTick, PositionHookEvery4096OperationsNamesTheStatement)
{
    const J expression = newNode(QStringLiteral("var"));
    const J statement = newNode(QStringLiteral("io.output"));
    Runtime runtime(kUnlimited);
    std::vector<std::pair<std::uint64_t, std::string>> calls;
    runtime.positionHook = [&](std::uint64_t operations, const std::string& id) { calls.emplace_back(operations, id); };
    for (int i = 0; i < 4095; ++i) runtime.tick(expression);
    EXPECT_TRUE(calls.empty());
    runtime.tick(expression);
    runtime.setCurrentNode(statement);
    for (int i = 0; i < 4096; ++i) runtime.tick(expression);
    const std::vector<std::pair<std::uint64_t, std::string>> expected = {
        {4096, expression.member("id").text}, {8192, statement.member("id").text}};
    EXPECT_EQ(calls, expected);
}

// The stop is asked for together with the position, so that an operation
// costs no call into the host.
TEST(RuntimeTick, CancelIsAskedEvery4096OperationsBeforeThePosition)
{
    const J quiet = newNode(QStringLiteral("literal"));
    const J polled = newNode(QStringLiteral("literal"));
    Runtime runtime(kUnlimited);
    int asked = 0;
    bool positioned = false;
    runtime.cancelHook = [&] { return ++asked > 0; };
    runtime.positionHook = [&](std::uint64_t, const std::string&) { positioned = true; };
    for (int i = 1; i < 4096; ++i) runtime.tick(quiet);
    EXPECT_EQ(asked, 0);
    const Failure failure = failureOf([&] { runtime.tick(polled); });
    EXPECT_EQ(failure.message, "Execution cancelled");
    EXPECT_EQ(failure.location, polled.member("id").text);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(positioned) << "a stopped run reports no further position";
}

TEST(Scopes, InnerDeclarationShadowsUntilItsScopeCloses)
{
    EvaluationHarness harness({"x", "y"});
    harness.declare("x", makeInt64Value(1));
    CallFrame& frame = harness.runtime.frames.back();
    frame.pushScope();
    harness.declare("x", makeInt64Value(2));
    harness.declare("y", makeInt64Value(3));
    EXPECT_EQ(shown(harness.evaluate("x * 10 + y")), "int64:23");
    harness.declare("x", makeInt64Value(5));
    EXPECT_EQ(shown(harness.evaluate("x")), "int64:5");
    frame.popScope();
    EXPECT_EQ(shown(harness.evaluate("x")), "int64:1");
    EXPECT_EQ(failureOf([&] { harness.evaluate("y"); }).message, "Unknown variable");
}

TEST(Scopes, FunctionFrameSeesOnlyItsBindings)
{
    EvaluationHarness harness({"x", "p"});
    harness.declare("x", makeInt64Value(1));
    harness.runtime.pushFrameWithBindings({{"p", harness.runtime.resolveLvalue(harness.parse("x"))}});
    EXPECT_EQ(shown(harness.evaluate("p")), "int64:1");
    EXPECT_EQ(failureOf([&] { harness.evaluate("x"); }).message, "Unknown variable");
    harness.runtime.storeThroughReference(harness.runtime.resolveLvalue(harness.parse("p")), makeInt64Value(7));
    harness.runtime.frames.pop_back();
    EXPECT_EQ(shown(harness.evaluate("x")), "int64:7");
}

TEST(Scopes, BlocksOfARunOpenAndCloseScopes)
{
    const J program = document(R"({
        "schema": "vek.ast", "version": 1, "functions": [],
        "body": [
            {"kind": "declare", "id": "outer", "name": "x", "type": "int64",
             "init": {"kind": "literal", "id": "one", "type": "int64", "value": "1"}},
            {"kind": "flow.if", "id": "if", "condition": {"kind": "literal", "id": "yes", "type": "bool", "value": true},
             "then": [
                {"kind": "declare", "id": "inner", "name": "x", "type": "int64",
                 "init": {"kind": "literal", "id": "two", "type": "int64", "value": "2"}},
                {"kind": "io.output", "id": "out-inner", "expr": {"kind": "var", "id": "x-inner", "name": "x"}}
             ],
             "else": []},
            {"kind": "io.output", "id": "out-outer", "expr": {"kind": "var", "id": "x-outer", "name": "x"}}
        ]})");
    Runtime runtime(kUnlimited);
    EXPECT_EQ(runProgram(runtime, program), "21");
    EXPECT_TRUE(runtime.frames.empty());
}

TEST(RuntimeRun, FirstValidationErrorStopsTheRun)
{
    const J program = document(R"({
        "schema": "vek.ast", "version": 1, "functions": [],
        "body": [
            {"kind": "declare", "id": "bad", "name": "x", "type": "int64",
             "init": {"kind": "literal", "id": "half", "type": "float64", "value": 2.5}},
            {"kind": "io.output", "id": "out", "expr": {"kind": "var", "id": "missing", "name": "nobody"}}
        ]})");
    CheckContext checker(library::libraryRules());
    const std::vector<Diagnostic> errors = checker.validateProgram(program);
    ASSERT_FALSE(errors.empty());
    Runtime runtime(kUnlimited);
    bool printed = false;
    const Failure failure = failureOf([&] { runtime.run(program, [&](const std::string&, bool) { printed = true; }); });
    EXPECT_EQ(failure.location, errors.front().nodeId);
    EXPECT_EQ(failure.message, errors.front().code + ": " + errors.front().message);
    EXPECT_FALSE(printed);
    EXPECT_EQ(runtime.operations, 0u);
}

// The error names the operator node, and nothing of the run's copy of the
// program is left behind, nor any cache in the caller's tree.
TEST(RuntimeRun, ARunErrorLeavesNoFramesOrFunctionsBehind)
{
    const J program = document(R"({
        "schema": "vek.ast", "version": 1,
        "functions": [{"kind": "fn.define", "id": "f", "name": "f", "return": "void", "params": [], "body": []}],
        "body": [
            {"kind": "declare", "id": "d", "name": "x", "type": "int64",
             "init": {"kind": "binary", "id": "div", "op": "div",
                      "left": {"kind": "literal", "id": "l", "type": "int64", "value": "1"},
                      "right": {"kind": "literal", "id": "r", "type": "int64", "value": "0"}}}
        ]})");
    Runtime runtime(kUnlimited);
    const Failure failure = failureOf([&] { runProgram(runtime, program); });
    EXPECT_EQ(failure.message, "Division by zero");
    EXPECT_EQ(failure.location, "div");
    EXPECT_TRUE(runtime.frames.empty());
    EXPECT_TRUE(runtime.functions.empty());
    EXPECT_EQ(runtime.symbols, nullptr);
    EXPECT_EQ(runtime.currentStatementId, nullptr);
    EXPECT_EQ(runtime.operations, 4u);
    EXPECT_EQ(program.member("body").items.front().cachedKindCode, 0);
}

// Exclusive times: the categories add up to the total, and an operation
// that fails still counts.
TEST(Profiling, CountsEachMeasuredOperationOnlyWhenOn)
{
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        EvaluationHarness harness({"x"});
        harness.runtime.profiling = on;
        harness.declare("x", makeInt64Value(2));
        harness.evaluate("x + 1");
        failureOf([&] { harness.evaluate("1 div 0"); });
        const ProfileStatistics& stats = harness.runtime.profile;
        const auto calls = [&](ProfileCategory category) { return stats.calls[static_cast<std::size_t>(category)]; };
        EXPECT_EQ(calls(ProfileCategory::Expression), on ? 6u : 0u);
        EXPECT_EQ(calls(ProfileCategory::Reference), on ? 1u : 0u);
        EXPECT_EQ(calls(ProfileCategory::Access), on ? 1u : 0u);
        EXPECT_EQ(calls(ProfileCategory::IntegerArithmetic), on ? 2u : 0u);
        EXPECT_EQ(calls(ProfileCategory::Declare), on ? 1u : 0u);
        std::uint64_t sum = 0;
        for (std::uint64_t nanoseconds : stats.nanoseconds) sum += nanoseconds;
        EXPECT_EQ(sum, stats.totalNanoseconds);
    }
}

}  // namespace
