#include "evaluation_harness.h"
#include "program_builder.h"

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

// A lone node's compiled form, for driving the runtime's counters directly.
struct LoneNode {
    explicit LoneNode(const char* kind) : tree(newNode(QString::fromLatin1(kind))), code(program.compileDetached(tree)) {}
    J tree;
    ProgramCode program;
    const CodeNode& code;
    const std::string& id() const { return tree.member("id").text; }
};

std::string runProgram(Runtime& runtime, const J& program)
{
    std::string output;
    runtime.run(program, [&](const std::string& text, bool) { output += text; });
    return output;
}

TEST(RuntimeTick, BudgetOfNLetsExactlyNOperationsRun)
{
    const LoneNode node("literal");
    Runtime runtime(5);
    for (int i = 0; i < 5; ++i) runtime.tick(node.code);
    const Failure failure = failureOf([&] { runtime.tick(node.code); });
    EXPECT_EQ(failure.message, "Instruction budget exceeded (6 / 5 AST operations)");
    EXPECT_EQ(failure.location, node.id());
}

TEST(RuntimeTick, PositionHookEvery4096OperationsNamesTheStatement)
{
    const LoneNode expression("var");
    const LoneNode statement("io.output");
    Runtime runtime(kUnlimited);
    std::vector<std::pair<std::uint64_t, std::string>> calls;
    runtime.positionHook = [&](std::uint64_t operations, const std::string& id) { calls.emplace_back(operations, id); };
    for (int i = 0; i < 4095; ++i) runtime.tick(expression.code);
    EXPECT_TRUE(calls.empty());
    runtime.tick(expression.code);
    runtime.setCurrentNode(statement.code);
    for (int i = 0; i < 4096; ++i) runtime.tick(expression.code);
    const std::vector<std::pair<std::uint64_t, std::string>> expected = {{4096, expression.id()},
                                                                          {8192, statement.id()}};
    EXPECT_EQ(calls, expected);
}

// The stop is asked for together with the position, so that an operation
// costs no call into the host.
TEST(RuntimeTick, CancelIsAskedEvery4096OperationsBeforeThePosition)
{
    const LoneNode quiet("literal");
    const LoneNode polled("literal");
    Runtime runtime(kUnlimited);
    int asked = 0;
    bool positioned = false;
    runtime.cancelHook = [&] { return ++asked > 0; };
    runtime.positionHook = [&](std::uint64_t, const std::string&) { positioned = true; };
    for (int i = 1; i < 4096; ++i) runtime.tick(quiet.code);
    EXPECT_EQ(asked, 0);
    const Failure failure = failureOf([&] { runtime.tick(polled.code); });
    EXPECT_EQ(failure.message, "Execution cancelled");
    EXPECT_EQ(failure.location, polled.id());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(positioned) << "a stopped run reports no further position";
}

// A variable operand counts twice, its node and its read: every budget ends
// the run at its own count and node, wherever it falls.
TEST(RuntimeTick, EveryBudgetStopsAtItsOwnOperationOfAVariableOperand)
{
    const J program = document(R"({
        "schema": "vek.ast", "version": 1, "functions": [],
        "body": [
            {"kind": "declare", "id": "dx", "name": "x", "type": "int64",
             "init": {"kind": "literal", "id": "five", "type": "int64", "value": "5"}},
            {"kind": "declare", "id": "dy", "name": "y", "type": "int64",
             "init": {"kind": "binary", "id": "sum", "op": "+",
                      "left": {"kind": "var", "id": "x1", "name": "x"},
                      "right": {"kind": "var", "id": "x2", "name": "x"}}}
        ]})");
    const std::vector<std::string> counted = {"dx", "five", "dy", "sum", "x1", "x1", "x2", "x2"};
    for (std::uint64_t budget = 1; budget < counted.size(); ++budget) {
        SCOPED_TRACE(budget);
        Runtime runtime(budget);
        const Failure failure = failureOf([&] { runProgram(runtime, program); });
        EXPECT_EQ(failure.message, "Instruction budget exceeded (" + std::to_string(budget + 1) + " / " +
                                       std::to_string(budget) + " AST operations)");
        EXPECT_EQ(failure.location, counted[budget]);
    }
    Runtime enough(counted.size());
    EXPECT_EQ(runProgram(enough, program), "");
    EXPECT_EQ(enough.operations, counted.size());
}

// An operator of int64 variables and literals fails at its own node with
// every operand counted, and a variable that is no int64 or not bound at all
// (code that was never validated) is read as any other.
TEST(RuntimeTick, IntegerOperatorsOfVariablesFailWhereTheyStandWithEveryOperandCounted)
{
    const auto program = [](const std::string& xType, const std::string& xValue, const std::string& op,
                            const std::string& right) {
        const std::string text = R"({"schema": "vek.ast", "version": 1, "functions": [], "body": [
            {"kind": "declare", "id": "dx", "name": "x", "type": ")" + xType + R"(",
             "init": {"kind": "literal", "id": "init", "type": ")" + xType + R"(", "value": )" + xValue + R"(}},
            {"kind": "declare", "id": "dy", "name": "y", "type": "int64",
             "init": {"kind": "binary", "id": "op", "op": ")" + op + R"(",
                      "left": {"kind": "var", "id": "left", "name": "x"}, "right": )" + right + R"(}}]})";
        return document(text.c_str());
    };
    const std::string zero = R"({"kind": "literal", "id": "right", "type": "int64", "value": "0"})";
    const std::string x = R"({"kind": "var", "id": "right", "name": "x"})";
    const std::string z = R"({"kind": "var", "id": "right", "name": "z"})";
    const struct {
        const char* name;
        J program;
        const char* error;
        const char* location;
        std::uint64_t operations;
    } cases[] = {
        {"overflow", program("int64", "\"4611686018427387904\"", "*", x), "Integer overflow", "op", 8},
        {"quotient", program("int64", "\"7\"", "div", zero), "Division by zero", "op", 7},
        {"remainder", program("int64", "\"7\"", "%", zero), "Division by zero", "op", 7},
        {"unbound", program("int64", "\"7\"", "+", z), "Unknown variable", "right", 8},
        {"float", program("float64", "1.5", "/", zero), "Division by zero", "op", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramCode code(c.program);
        Runtime runtime(kUnlimited);
        const Failure failure = failureOf([&] { runtime.execute(code); });
        EXPECT_EQ(failure.message, c.error);
        EXPECT_EQ(failure.location, c.location);
        EXPECT_EQ(runtime.operations, c.operations);
    }
}

// The program's output and error without a budget; then, at every budget up
// to one past its count, a run with the one-step forms ends as a measured run
// that takes every step one by one: same output, error, place and count.
void expectOneStepLikeOneByOne(const J& program, const std::string& output, const std::string& error)
{
    Runtime unlimited(kUnlimited);
    const Outcome whole = runDocument(unlimited, program);
    EXPECT_EQ(whole.output, output);
    EXPECT_EQ(whole.error, error);
    for (std::uint64_t budget = 1; budget <= unlimited.operations + 1; ++budget) {
        SCOPED_TRACE(budget);
        Runtime quick(budget);
        Runtime measured(budget);
        measured.configure(InterpreterOptions{true});
        const Outcome one = runDocument(quick, program);
        const Outcome other = runDocument(measured, program);
        EXPECT_EQ(one.output, other.output);
        EXPECT_EQ(one.error, other.error);
        EXPECT_EQ(one.location, other.location);
        EXPECT_EQ(quick.operations, measured.operations);
    }
}

// Operators of int64 variables, literals and elements read their operands in
// one step when nothing is measured; a measured run takes every step one by
// one. At every budget the two end alike: same output, error, place and count.
TEST(RuntimeTick, OperandsReadInOneStepEndAsOperandsReadOneByOne)
{
    const std::string prelude = declare("x", "int64", "7") + "," + declare("i", "int64", "2") + "," +
                                declare("a", "int64[]", "[1, 2, 3]") + "," + declare("f", "float64[]", "[1.5]") + ",";
    const struct {
        const char* expression;
        const char* output;
        const char* error;
    } cases[] = {
        {"x + 1", "8", ""},
        {"x * i - a[i]", "11", ""},
        {"a[0] < a[i]", "true", ""},
        {"a[a[0]] + x", "9", ""},
        {"a[x] + 1", "", "Array index out of bounds"},
        {"a[0 - 1] + 1", "", "Array index out of bounds"},
        {"x div (i - 2)", "", "Division by zero"},
        {"9223372036854775807 + a[0]", "", "Integer overflow"},
        {"f[0] + 1.0", "2.5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        expectOneStepLikeOneByOne(vek_test::document("[" + prelude + out(c.expression) + "]"), c.output, c.error);
    }
}

// A loop of variable reads crosses every multiple of 4096 at another place
// of its iteration; the host hears of each one, at that very count.
TEST(RuntimeTick, PositionHookHearsOfEveryMultipleOf4096InALoop)
{
    const J program = vek_test::document(list({declare("i", "int64", "0"),
                                               stmt("flow.while", field("condition", "i < 3000") + ",\"body\":" +
                                                                      list({assign("i", "i + 1")}))}));
    Runtime runtime(kUnlimited);
    std::vector<std::uint64_t> reported;
    runtime.positionHook = [&](std::uint64_t operations, const std::string&) { reported.push_back(operations); };
    runProgram(runtime, program);
    ASSERT_GT(runtime.operations, 8u * 4096u);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t multiple = 4096; multiple <= runtime.operations; multiple += 4096) expected.push_back(multiple);
    EXPECT_EQ(reported, expected);
}

// A function of the given parameters ("name:mode", mode value, reference
// or readonly) and body, returning int64 unless it returns nothing.
std::string function(const std::string& name, std::initializer_list<std::string> params, const std::string& body,
                     const std::string& returns = "int64")
{
    std::string list = "[";
    for (const std::string& param : params) {
        const std::size_t colon = param.find(':');
        list += (list.size() > 1 ? "," : "") +
                stmt("param", "\"name\":" + quoted(param.substr(0, colon)) + ",\"type\":\"int64\",\"mode\":" +
                                  quoted(param.substr(colon + 1)));
    }
    return stmt("fn.define", "\"name\":" + quoted(name) + ",\"return\":" + quoted(returns) + ",\"params\":" + list +
                                 "],\"body\":" + body);
}

std::string callWith(const std::string& kind, const std::string& name, std::initializer_list<std::string> args,
                     const std::string& result = "")
{
    std::string list = "[";
    for (const std::string& arg : args) list += (list.size() > 1 ? "," : "") + quoted("=" + arg);
    return stmt(kind, (name.empty() ? "" : "\"name\":" + quoted(name) + ",") + "\"args\":" + list + "]" +
                          (result.empty() ? "" : "," + field("result", result)));
}

std::string ifThen(const std::string& condition, const std::string& then, const std::string& otherwise = "[]")
{
    return stmt("flow.if", field("condition", condition) + ",\"then\":" + then + ",\"else\":" + otherwise);
}

std::string returns(const std::string& expression)
{
    return stmt("flow.return", field("expr", expression));
}

// Declarations, conditions, returned values and value arguments read an
// int64 result in one step too; at every budget such a run ends as the
// measured run that takes each step one by one: same output, error, place
// and count.
TEST(RuntimeTick, StatementsReadingIntegerResultsInOneStepEndAsOneByOne)
{
    const std::string prelude = declare("x", "int64", "7") + "," + declare("i", "int64", "2") + "," +
                                declare("a", "int64[]", "[1, 2, 3]") + ",";
    const std::string identity = function("same", {"p:value"}, list({returns("p")}));
    const struct {
        const char* expression;
        const char* type;
        const char* output;
        const char* error;
    } expressions[] = {
        {"5", "int64", "5", ""},
        {"x", "int64", "7", ""},
        {"x - 1", "int64", "6", ""},
        // An element read on its own, in bounds and out.
        {"a[i]", "int64", "3", ""},
        {"a[x]", "int64", "", "Array index out of bounds"},
        {"x * i - a[i]", "int64", "11", ""},
        {"x % i", "int64", "1", ""},
        {"9223372036854775807 + x", "int64", "", "Integer overflow"},
        {"x div (i - 2)", "int64", "", "Division by zero"},
        {"a[x] - 1", "int64", "", "Array index out of bounds"},
        {"i < x", "bool", "true", ""},
        {"a[0] >= x", "bool", "false", ""},
    };
    for (const auto& e : expressions) {
        const bool integer = std::string(e.type) == "int64";
        // A function sees only its own names: the operands come as parameters and a local.
        const std::string returnsIt = function(
            "give", {"x:value", "i:value"}, list({declare("a", "int64[]", "[1, 2, 3]"), returns(e.expression)}), e.type);
        std::vector<std::pair<std::string, std::string>> contexts = {
            {"declaration", "[" + prelude + declare("y", e.type, e.expression) + "," + out("y") + "]"},
            {"returned value", "[" + prelude + declare("y", e.type, integer ? "0" : "false") + "," +
                                   callWith("fn.call", "give", {"x", "i"}, "y") + "," + out("y") + "]"},
        };
        if (integer) {
            contexts.emplace_back("value argument", "[" + prelude + declare("y", "int64", "0") + "," +
                                                        callWith("fn.call", "same", {e.expression}, "y") + "," +
                                                        out("y") + "]");
        } else {
            contexts.emplace_back("condition", "[" + prelude +
                                                   ifThen(e.expression, list({out("true")}), list({out("false")})) +
                                                   "]");
        }
        for (const auto& [context, body] : contexts) {
            SCOPED_TRACE(std::string(e.expression) + " as " + context);
            expectOneStepLikeOneByOne(vek_test::document(body, list({returnsIt, identity})), e.output, e.error);
        }
    }
}

// A program (main body and functions) and the output its run must print.
struct ProgramCase {
    const char* name;
    std::string body;
    std::string functions;
    const char* output;
};

// Each case runs to completion with its output and leaves no frame behind.
void expectRunsPrint(const std::vector<ProgramCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime(kUnlimited);
        const Outcome outcome = runDocument(runtime, vek_test::document(c.body, c.functions));
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_TRUE(runtime.frames.empty());
    }
}

// Each name resolves to the slot of the declaration it sees: the innermost
// one before it in an enclosing block, a parameter of its own function, or
// none; runs are validated, so every reference here is a valid one.
TEST(Slots, NamesResolveToTheDeclarationTheySee)
{
    const std::vector<ProgramCase> cases = {
        {"inner declaration shadows until its block ends",
         list({declare("x", "int64", "1"),
               ifThen("true", list({declare("x", "int64", "x + 1"), out("x")})), out("x")}),
         "[]", "21"},
        {"nested blocks see every enclosing declaration",
         list({declare("a", "int64", "1"),
               ifThen("true", list({declare("b", "int64", "a + 1"),
                                    ifThen("true", list({declare("c", "int64", "a + b"), out("a * 100 + b * 10 + c")}))}))}),
         "[]", "123"},
        {"a loop body's declaration starts afresh each time",
         list({declare("s", "int64", "0"),
               forLoop("1", "3", list({declare("t", "int64", "i * 10"), assign("s", "s + t")})), out("s")}),
         "[]", "60"},
        {"the loop variable shadows an outer name inside the loop only",
         list({declare("i", "int64", "7"), forLoop("1", "2", list({out("i")})), out("i")}), "[]", "127"},
        {"sibling blocks reuse a name independently",
         list({ifThen("true", list({declare("x", "int64", "1"), out("x")})),
               ifThen("true", list({declare("x", "int64", "2"), out("x")}))}),
         "[]", "12"},
        {"a function sees its parameters, not its caller's names",
         list({declare("n", "int64", "5"), declare("r", "int64", "0"), callWith("fn.call", "twice", {"n + 1"}, "r"),
               out("r"), out("n")}),
         list({function("twice", {"n:value"}, list({returns("n * 2")}))}), "125"},
        {"a value parameter is a private copy",
         list({declare("v", "int64", "1"), callWith("fn.call", "bump", {"v"}), out("v")}),
         list({function("bump", {"p:value"}, list({assign("p", "p + 10")}), "void")}), "1"},
        {"a reference parameter designates the caller's place",
         list({declare("v", "int64[]", "[1, 2, 3]"), callWith("fn.call", "bump", {"v[1]"}), out("v[1]")}),
         list({function("bump", {"p:reference"}, list({assign("p", "p + 10")}), "void")}), "12"},
        {"a body declaration shadows a reference parameter without writing through",
         list({declare("v", "int64", "1"), callWith("fn.call", "shadow", {"v"}), out("v")}),
         list({function("shadow", {"p:reference"}, list({declare("p", "int64", "p + 5"), out("p")}), "void")}),
         "61"},
        {"recursion gives each call its own slots",
         list({declare("r", "int64", "0"), callWith("fn.call", "sum", {"4"}, "r"), out("r")}),
         list({function("sum", {"n:value"},
                        list({ifThen("n = 0", list({returns("0")})), declare("rest", "int64", "0"),
                              callWith("fn.recurse", "", {"n - 1"}, "rest"), returns("n + rest")}))}),
         "10"},
    };
    expectRunsPrint(cases);
}

// 127 nested calls fit beside the main frame; the next one fails before its
// body runs. Each call holds 300 slots, so the slot stack grows over several
// blocks of slots while the chain deepens, and the caller's slots must stay
// put for the results to come back.
TEST(Slots, DeepCallChainsGrowTheSlotStackUpToTheFrameLimit)
{
    std::string declarations = "[";
    for (int i = 0; i < 299; ++i)
        declarations += (i ? "," : "") + declare("d" + std::to_string(i), "int64", std::to_string(i));
    const std::string body = declarations + "," + ifThen("n = 0", list({returns("d298")})) + "," +
                             declare("rest", "int64", "0") + "," + callWith("fn.recurse", "", {"n - 1"}, "rest") +
                             "," + returns("rest + d1") + "]";
    const std::string functions = list({function("deep", {"n:value"}, body)});
    const struct {
        int depth;
        const char* output;
        const char* error;
    } cases[] = {
        {126, "424", ""},  // 127 calls: 298 + 126 * 1
        {127, "", "Call depth exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        Runtime runtime(kUnlimited);
        const Outcome outcome = runDocument(
            runtime, vek_test::document(list({declare("r", "int64", "0"),
                                              callWith("fn.call", "deep", {std::to_string(c.depth)}, "r"), out("r")}),
                                        functions));
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.output, c.output);
    }
}

// A slot holds its own variable's value unless a reference binds it to a
// place elsewhere: whatever a slot designated in one call, the next binding of
// that slot (by another call's window, a loop's next pass or a branch's frame)
// designates its own value again and leaves the earlier place alone.
TEST(Slots, EveryBindingDesignatesItsOwnPlace)
{
    const std::string refBump = function("refBump", {"p:reference"}, list({assign("p", "p + 10")}), "void");
    const std::string valBump =
        function("valBump", {"q:value"}, list({assign("q", "q + 100"), out("q")}), "void");
    const std::string accumulate =
        function("accumulate", {"p:reference", "n:value"},
                 list({ifThen("n > 0", list({assign("p", "p + n"), callWith("fn.recurse", "", {"p", "n - 1"})}))}),
                 "void");
    const std::string show = function("show", {"p:readonly"}, list({out("p")}), "void");
    const std::vector<ProgramCase> cases = {
        {"a value parameter in the slot a reference parameter held writes only itself",
         list({declare("v", "int64", "1"), callWith("fn.call", "refBump", {"v"}), callWith("fn.call", "valBump", {"v"}),
               out("v")}),
         list({refBump, valBump}), "11111"},
        {"a reference passed on down a recursion designates the first caller's place",
         list({declare("s", "int64", "0"), callWith("fn.call", "accumulate", {"s", "4"}), out("s")}),
         list({accumulate}), "10"},
        {"a reference into an element passed on down a recursion writes that element",
         list({declare("a", "int64[]", "[5, 0, 7]"), callWith("fn.call", "accumulate", {"a[1]", "3"}),
               out("a[0] * 100 + a[1] * 10 + a[2]")}),
         list({accumulate}), "567"},
        {"a readonly parameter sees each pass's loop variable",
         list({forLoop("1", "3", list({callWith("fn.call", "show", {"i"})}))}), list({show}), "123"},
        {"a branch's call binds a reference to the block's shared variable",
         list({declare("total", "int64", "1", true),
               concurrentBlock("fn.parallel", {list({callWith("fn.call", "refBump", {"total"})}),
                                               list({assign("total", "total + 100")})}),
               out("total"), declare("after", "int64", "total + 1"), out("after")}),
         list({refBump}), "111112"},
    };
    expectRunsPrint(cases);
}

// Each call of a tree recursion holds 302 slots, so the chains to its leaves
// cross from one block of slots into the next and back again and again; the
// slots of the calls waiting below must keep their values throughout.
TEST(Slots, CallsReturningAcrossBlocksOfSlotsLeaveTheCallersSlotsIntact)
{
    std::string declarations = "[";
    for (int i = 0; i < 299; ++i)
        declarations += (i ? "," : "") + declare("d" + std::to_string(i), "int64", std::to_string(i) + " * n");
    const std::string body = declarations + "," + ifThen("n = 0", list({returns("1")})) + "," +
                             declare("a", "int64", "0") + "," + declare("b", "int64", "0") + "," +
                             callWith("fn.recurse", "", {"n - 1"}, "a") + "," +
                             callWith("fn.recurse", "", {"n - 1"}, "b") + "," + returns("a + b + d298 - 298 * n") +
                             "]";
    const std::string functions = list({function("tree", {"n:value"}, body)});
    Runtime runtime(kUnlimited);
    const Outcome outcome = runDocument(
        runtime, vek_test::document(list({declare("r", "int64", "0"), callWith("fn.call", "tree", {"5"}, "r"),
                                          out("r")}),
                                    functions));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.output, "32");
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

// The error names the operator node, and nothing of the run's compiled
// program is left behind.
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
    EXPECT_TRUE(runtime.callStackNames().empty());
    EXPECT_EQ(runtime.program(), nullptr);
    EXPECT_EQ(runtime.currentStatementId, nullptr);
    EXPECT_EQ(runtime.operations, 4u);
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
