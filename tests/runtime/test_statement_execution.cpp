/*
 * Builds small vek programs as JSON text, executes them on a Runtime and compares the emitted
 * output and the error text with the expected ones. String helpers nest into one another to form
 * statements; document() parses the finished text, and expand() turns "=" strings into expression
 * trees and hands out missing ids. run() takes the normal path, while runUnchecked() compiles and
 * executes directly, which lets ill-formed programs reach the run-time checks. Hooks and services
 * are installed by a Configure callback before execution starts, and without one a statement that
 * needs a service fails with its "unavailable" error. The limits behind runtimeLimits() outlive a
 * single Runtime, so tests that change them hold a LimitsGuard.
 */
#include "core/json_node.h"
#include "expression/expression_parser.h"
#include "runtime/runtime.h"
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vek;

// ---- Documents written compactly ----
// A JSON string member that begins with "=" holds expression text (an "init"
// is parsed for its declaration's "type"); every node with a kind but no id
// gets a fresh id.

std::string quoted(const std::string& text)
{
    // Escapes just the double quote and the backslash, which is enough for the text used here. A
    // raw newline or other control character would pass through unchanged and make the JSON
    // invalid, which document() reports as a parse failure.
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
    }
    return result + "\"";
}

// The "=" in front is the mark expand() looks for, and it goes in before quoting so that it ends
// up inside the JSON string. The expression text "b", quotes included, becomes "=\"b\"" in the
// document.
std::string expr(const std::string& text)
{
    return quoted("=" + text);
}

// Joins ready-made JSON objects into an array. The size test adds a comma once something follows
// the opening bracket. One element may itself hold several statements joined by commas, which some
// tests use to share declarations.
std::string block(std::initializer_list<std::string> statements)
{
    std::string result = "[";
    for (const std::string& statement : statements) result += (result.size() > 1 ? "," : "") + statement;
    return result + "]";
}

// A statement of the kind with the given JSON members.
std::string stmt(const std::string& kind, const std::string& members = "")
{
    // The members are spliced in as raw JSON, so the caller supplies the quoted keys and the
    // commas between them; only the comma after the kind is added here.
    return "{\"kind\":" + quoted(kind) + (members.empty() ? "" : "," + members) + "}";
}

// Suits members that hold expressions. Names, types, modes and operation names go through quoted()
// instead, because expand() would parse them as expressions if they carried the "=" mark.
std::string field(const std::string& key, const std::string& expression)
{
    return quoted(key) + ":" + expr(expression);
}

// Prints one expression. Output carries no separator of its own, so tests that need to tell values
// apart put kComma in between.
std::string out(const std::string& expression)
{
    return stmt("io.output", field("expr", expression));
}

// The flags are raw JSON appended after the init member and must bring their own leading comma, as
// in ,"readonly":true. The type is also what expand() passes to the parser for the initialiser.
std::string declare(const std::string& name, const std::string& type, const std::string& init,
                    const std::string& flags = "")
{
    return stmt("declare", "\"name\":" + quoted(name) + ",\"type\":" + quoted(type) + "," + field("init", init) + flags);
}

// The left side is expression text too, so it can name an element such as v[1] or m[1][0] as well
// as a variable.
std::string assign(const std::string& left, const std::string& right)
{
    return stmt("op.assign", field("left", left) + "," + field("right", right));
}

// Both branches are JSON arrays from block(), not single statements. With an empty otherwise the
// "else" member is absent altogether, which differs from passing an empty block "[]".
std::string ifThen(const std::string& condition, const std::string& then, const std::string& otherwise = "")
{
    return stmt("flow.if", field("condition", condition) + ",\"then\":" + then +
                               (otherwise.empty() ? "" : ",\"else\":" + otherwise));
}

// The loop variable is always called i, so bodies refer to it by that name. An empty step leaves
// the member out and exercises the default, which counts upwards by one: bounds 1 and 10 give ten
// iterations.
std::string forLoop(const std::string& from, const std::string& to, const std::string& step, const std::string& body)
{
    return stmt("flow.for", "\"var\":\"i\"," + field("from", from) + "," + field("to", to) +
                                (step.empty() ? "" : "," + field("step", step)) + ",\"body\":" + body);
}

// Like block(), but each item is expression text and gets the "=" mark. An empty list yields "[]",
// which is how functions without parameters are called.
std::string args(std::initializer_list<std::string> expressions)
{
    std::string result = "[";
    for (const std::string& e : expressions) result += (result.size() > 1 ? "," : "") + expr(e);
    return result + "]";
}

// The result is a place expression that receives the returned value, for example "r" or "v[1]".
// When it is empty the member is left out, as for void functions.
std::string call(const std::string& name, std::initializer_list<std::string> arguments, const std::string& result = "")
{
    return stmt("fn.call", "\"name\":" + quoted(name) + ",\"args\":" + args(arguments) +
                               (result.empty() ? "" : "," + field("result", result)));
}

// One parameter of a function definition. The modes used in these tests are "value", "reference"
// and "readonly".
struct Param {
    const char* name;
    const char* type;
    const char* mode;
};

// The list keeps its opening bracket until the final line, where "],\"body\":" closes it. The size
// test therefore sees 1 for an empty list and adds no comma before the first parameter.
std::string function(const std::string& name, const std::string& returnType, std::initializer_list<Param> params,
                     const std::string& body)
{
    std::string list = "[";
    for (const Param& p : params)
        list += (list.size() > 1 ? "," : "") + stmt("param", "\"name\":" + quoted(p.name) + ",\"type\":" +
                                                                 quoted(p.type) + ",\"mode\":" + quoted(p.mode));
    return stmt("fn.define", "\"name\":" + quoted(name) + ",\"return\":" + quoted(returnType) +
                                 ",\"params\":" + list + "],\"body\":" + body);
}

// The case value is an expression and need not be a constant; a test below relies on it being
// evaluated only when the switch reaches it.
std::string caseOf(const std::string& value, const std::string& body)
{
    return stmt("flow.case", field("value", value) + ",\"body\":" + body);
}

// Carries no value member, and it may stand anywhere among the cases passed to switchOn().
std::string defaultCase(const std::string& body)
{
    return stmt("flow.default", "\"body\":" + body);
}

// Cases and the default are ordinary statements in the switch body, kept in the order given,
// because that order decides which value is compared first.
std::string switchOn(const std::string& selector, std::initializer_list<std::string> cases)
{
    return stmt("flow.switch", field("selector", selector) + ",\"body\":" + block(cases));
}

// Rewrites the tree in place, depth first. The expected type matters for initialisers alone: it
// lets the declared type guide the parser, so that in declare("e", "int64[]", "fill(0, 0)") the
// parser is told int64[]. All other expressions are parsed with an empty expected type.
void expand(J& node, int& counter, const QString& expectedType = QString())
{
    // A string counts as an expression if its first character is "=". Plain strings such as a
    // kind, a name or "timeout_ms":"50" stay as they are, and so a test cannot store a literal
    // string member that starts with "=".
    if (node.type == J::Type::String && !node.text.empty() && node.text[0] == '=') {
        // The argument is copied into a QString before the node is overwritten, so replacing the
        // node that owns the text is sound. The return keeps the walk out of the parsed tree,
        // whose nodes get no id from this counter.
        node = parseTypedExpression(QString::fromStdString(node.text.substr(1)), expectedType);
        return;
    }
    // Array items are expanded without an expected type; a declaration inside a block picks up its
    // own type once the walk reaches that object.
    if (node.type == J::Type::Array) {
        for (J& item : node.items) expand(item, counter);
        return;
    }
    if (node.type != J::Type::Object) return;
    // An id already written in the document is kept, which lets tests choose "stepVar", "d1" or
    // "o1" and check for it later. The id is added before the loop over the members begins,
    // because inserting into the container during that loop could invalidate the iteration.
    if (node.hasMember("kind") && !node.hasMember("id"))
        node.memberRef("id") = J::fromStdString("n" + std::to_string(++counter));
    const QString type = QString::fromStdString(node.member("type").text);
    // Only the direct "init" member receives the declared type. The new id also passes through
    // here, but it starts with "n" and is left alone.
    for (auto& [key, child] : node.members) expand(child, counter, key == "init" ? type : QString());
}

// Wraps the body and the function list in the root object that the runtime expects. Both arguments
// must be complete JSON arrays, brackets included.
J document(const std::string& body, const std::string& functions = "[]")
{
    const std::string text = R"({"schema":"vek.ast","version":1,"functions":)" + functions + R"(,"body":)" + body + "}";
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // EXPECT rather than ASSERT, because a gtest ASSERT can be used only in functions returning
    // void. The text is printed on failure, since a missing comma in a helper call is otherwise
    // hard to find.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    J root = readJson(json.object());
    // One counter serves functions and body alike, so generated ids are unique within a document,
    // and it restarts at zero for the next document.
    int counter = 0;
    expand(root, counter);
    return root;
}

// ---- Running documents ----

struct Outcome {
    // Collected across the whole run, so after a failure it still holds whatever was emitted
    // before the failing statement.
    std::string output;
    // Empty when the run ended normally, which lets tests compare it with "" to demand success.
    std::string error;
    // Taken from the RuntimeError; tests compare it with the id of the node blamed for the
    // failure.
    std::string location;
};

using Configure = std::function<void(Runtime&)>;

// A fresh Runtime for each call keeps hooks and counters from leaking between cases. The callback
// runs before the program so that its hooks are in place for the first statement. Only
// RuntimeError is turned into an Outcome; any other exception escapes and fails the test.
Outcome run(const J& program, const Configure& configure = {})
{
    Runtime runtime(~0ull);
    if (configure) configure(runtime);
    Outcome outcome;
    try {
        runtime.run(program, [&](const std::string& text, bool) { outcome.output += text; });
    } catch (const RuntimeError& error) {
        outcome.error = error.what();
        outcome.location = error.location;
    }
    return outcome;
}

// Executes the body without validation, for run-time checks that validation
// would otherwise make unreachable.
Outcome runUnchecked(J program, const Configure& configure = {})
{
    Runtime runtime(~0ull);
    if (configure) configure(runtime);
    Outcome outcome;
    // Runtime::run() takes the output callback as an argument, whereas execute() does not, so the
    // hook is set by hand here. It refers to the local outcome, which lives until after execution
    // has ended.
    runtime.outputHook = [&](const std::string& text, bool) { outcome.output += text; };
    // Compiled outside the try block: only failures raised while executing become an Outcome, and
    // an exception from this constructor would reach the test itself.
    const ProgramCode code(program);
    try {
        runtime.execute(code);
    } catch (const RuntimeError& error) {
        outcome.error = error.what();
        outcome.location = error.location;
    }
    return outcome;
}

// One row of a test table. Members left out mean that no error is expected and that the document
// defines no functions. When an error is expected, output still states what must have been printed
// before it.
struct Case {
    const char* name;
    std::string body;
    std::string output;
    std::string error = "";
    std::string functions = "[]";
};

// Builds and runs each case separately, with the case name added to any failure message. Output
// and error are both compared in every case, so an unexpected error shows even if the output
// happens to match. Set validated to false to go through runUnchecked().
void expectCases(const std::vector<Case>& cases, bool validated = true, const Configure& configure = {})
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const J program = document(c.body, c.functions);
        const Outcome outcome = validated ? run(program, configure) : runUnchecked(program, configure);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.error, c.error);
    }
}

// Sets one limit for a test and restores all of them afterwards.
class LimitsGuard {
public:
    // The constructor takes a copy and changes nothing, so the guard must be created before the
    // test assigns a limit. As the destructor restores the copy, the limits also come back when an
    // ASSERT leaves the test early.
    LimitsGuard() : saved_(runtimeLimits()) {}
    ~LimitsGuard() { runtimeLimits() = saved_; }

private:
    RuntimeLimits saved_;
};

// A complete statement that prints a comma. It appears in bodies next to other statements, not
// inside an expression.
const std::string kComma = out(R"(",")");

// ---- Loops ----

TEST(StatementExecution, ForLoopVisitsEveryValueUpToAndIncludingTheBound)
{
    // The cases near the ends of int64 check that the loop stops without wrapping. From
    // 9223372036854775800 with step 5 it visits ...800 and ...805; the next value, ...810, would
    // lie beyond the maximum ...807. bit_shl(1, 63) sets just the sign bit, giving
    // -9223372036854775808 as the lower end. In "bounds evaluated once" the body sets n to 10 in
    // its first pass, yet the loop still ends at 3.
    expectCases({
        {"one to ten", block({forLoop("1", "10", "", block({out("i"), kComma}))}), "1,2,3,4,5,6,7,8,9,10,"},
        {"downward step", block({forLoop("10", "1", "-3", block({out("i"), kComma}))}), "10,7,4,1,"},
        {"empty range", block({forLoop("1", "0", "", block({out("i")}))}), ""},
        {"largest bound",
         block({forLoop("9223372036854775800", "9223372036854775807", "5", block({out("i"), kComma}))}),
         "9223372036854775800,9223372036854775805,"},
        {"least bound", block({forLoop("-9223372036854775800", "bit_shl(1, 63)", "-5", block({out("i"), kComma}))}),
         "-9223372036854775800,-9223372036854775805,"},
        {"bounds evaluated once",
         block({declare("n", "int64", "3"), forLoop("1", "n", "", block({assign("n", "10"), out("i")}))}), "123"},
        {"continue and break",
         block({forLoop("1", "9", "",
                        block({ifThen("i = 2", block({stmt("flow.continue")})),
                               ifThen("i = 4", block({stmt("flow.break")})), out("i")})),
                out(R"("end")")}),
         "13end"},
    });
}

TEST(StatementExecution, ZeroStepFailsAtTheLastCountedNode)
{
    // The step comes from a variable, so the zero is a run-time value and not a literal. Its node
    // is written out by hand to carry a known id, which expand() preserves, while from and to use
    // the "=" form.
    const std::string body = block({declare("z", "int64", "0"),
                                    stmt("flow.for", R"("var":"i","from":"=1","to":"=3","step":)"
                                                     R"({"kind":"var","id":"stepVar","name":"z"},"body":[)" +
                                                         out("i") + "]")});
    // Beyond the message, the location must point at the step expression, not at the loop. The
    // empty output shows that the check comes before the first pass through the body.
    const Outcome outcome = run(document(body));
    EXPECT_EQ(outcome.error, "Zero loop step");
    EXPECT_EQ(outcome.location, "stepVar");
    EXPECT_EQ(outcome.output, "");
}

TEST(StatementExecution, WhileLoopsEndOnTheirConditionOrTimeLimit)
{
    // The first loop increments n before "continue", so it cannot stall: it prints 1, skips 2,
    // prints 3 and breaks at 4. The unbounded loop runs for its 50 ms although its condition is
    // false; how far n gets depends on the machine, hence the test n > 0. In "first", a return
    // that left just the loop would reach the trailing return and print 0 instead of 7.
    expectCases({
        {"counter with continue and break",
         block({declare("n", "int64", "0"),
                stmt("flow.while", field("condition", "n < 9") + ",\"body\":" +
                                       block({assign("n", "n + 1"), ifThen("n = 2", block({stmt("flow.continue")})),
                                              ifThen("n = 4", block({stmt("flow.break")})), out("n")}))}),
         "13"},
        {"unbounded ignores its condition until the time limit",
         block({declare("n", "int64", "0"),
                stmt("flow.while", field("condition", "false") +
                                       R"(,"unbounded":true,"timeout_ms":"50","body":)" + block({assign("n", "n + 1")})),
                out("n > 0")}),
         "true"},
        {"return leaves the loop and the function",
         block({declare("r", "int64", "0"), call("first", {}, "r"), out("r")}), "7", "",
         "[" + function("first", "int64", {},
                        block({stmt("flow.while", field("condition", "true") + ",\"body\":" +
                                                      block({stmt("flow.return", field("expr", "7"))})),
                               stmt("flow.return", field("expr", "0"))})) +
             "]"},
    });
}

TEST(StatementExecution, FalseWhileConditionCountsNoIteration)
{
    // Uses its own Runtime instead of run(), because the operation counter has to be read after
    // the program has ended. A count above 2 would mean that a skipped iteration is charged as
    // well.
    const J program = document(block({stmt("flow.while", field("condition", "false") + ",\"body\":" + block({out("1")}))}));
    Runtime runtime(~0ull);
    std::string output;
    runtime.run(program, [&](const std::string& text, bool) { output += text; });
    EXPECT_EQ(output, "");
    EXPECT_EQ(runtime.operations, 2u);  // the statement and its condition
}

// ---- Selection ----

TEST(StatementExecution, SwitchRunsTheFirstEqualCaseOrTheDefault)
{
    // Places the default either before both cases or between them. Selector 2.0 with the default
    // first must still print "two", so a default is taken only after the other cases have failed
    // to match.
    const auto floatSwitch = [](const std::string& selector, bool defaultFirst) {
        const std::string fallback = defaultCase(block({out(R"("default")")}));
        const std::string one = caseOf("1.0", block({out(R"("one")")}));
        const std::string two = caseOf("2.0", block({out(R"("two")")}));
        return block({defaultFirst ? switchOn(selector, {fallback, one, two}) : switchOn(selector, {one, fallback, two})});
    };
    // With z equal to 0, evaluating "1 div z" would raise an error, so the clean "one" proves that
    // comparison stops at the first match. In the last case i = 1 matches nothing and is printed,
    // then i = 2 breaks out of the for loop and not merely out of the switch, which gives "1end".
    expectCases({
        {"float match", floatSwitch("2.0", true), "two"},
        {"default first", floatSwitch("3.0", true), "default"},
        {"default between cases", floatSwitch("3.0", false), "default"},
        {"no default", block({switchOn("5", {caseOf("1", block({out("1")}))})}), ""},
        {"later case values are not evaluated",
         block({declare("z", "int64", "0"),
                switchOn("1", {caseOf("1", block({out(R"("one")")})), caseOf("1 div z", block({out("2")}))})}),
         "one"},
        {"strings", block({switchOn(R"("b")", {caseOf(R"("a")", block({out("1")})), caseOf(R"("b")", block({out("2")}))})}),
         "2"},
        {"break in a case leaves the loop",
         block({forLoop("1", "3", "", block({switchOn("i", {caseOf("2", block({stmt("flow.break")}))}), out("i")})),
                out(R"("end")")}),
         "1end"},
    });
}

TEST(StatementExecution, DeclarationInitialiserSeesTheOuterName)
{
    // The inner x starts as outer x + 1 = 2 and is printed first; the outer x is still 1 after the
    // block, hence "21". If the new name were visible in its own initialiser, the inner value
    // could not be derived from 1.
    expectCases({{"shadowing",
                  block({declare("x", "int64", "1"), ifThen("true", block({declare("x", "int64", "x + 1"), out("x")})),
                         out("x")}),
                  "21"}});
}

// ---- Waits ----

TEST(StatementExecution, WaitAcceptsUpToOneDay)
{
    // The limit is 24 * 60 * 60 * 1000 = 86400000 ms, and the second case lies one millisecond
    // above it. The limit itself is not waited out here; the next test starts such a wait and
    // cancels it.
    expectCases({
        {"negative", block({stmt("fn.wait", field("expr", "-1"))}), "", "Wait duration out of range"},
        {"over a day", block({stmt("fn.wait", field("expr", "86400001"))}), "", "Wait duration out of range"},
        {"zero", block({stmt("fn.wait", field("expr", "0")), out(R"("after")")}), "after"},
    });
}

TEST(StatementExecution, StopEndsALongWait)
{
    // Taken before the run and captured by value, so the hook and the final check measure from the
    // same moment.
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = run(document(block({stmt("fn.wait", field("expr", "86400000"))})),
                                [start](Runtime& runtime) {
                                    // Starts reporting true after about 30 ms, when the wait is
                                    // already under way. The wait must therefore consult the hook
                                    // while it is pending, not just before it begins.
                                    runtime.cancelHook = [start] {
                                        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(30);
                                    };
                                });
    EXPECT_EQ(outcome.error, "Execution cancelled");
    // A generous bound that tolerates slow machines yet is far below the one-day wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// ---- Calls ----

TEST(StatementExecution, CallsPassValuesAndReferences)
{
    // Changes both parameters, so a caller can see which change survives: x is a reference and
    // keeps its increment, y is a value and the added 100 is lost.
    const std::string bump = function("bump", "void", {{"x", "int64", "reference"}, {"y", "int64", "value"}},
                                      block({assign("x", "x + 1"), assign("y", "y + 100")}));
    // fn.recurse has no name member; it calls the function it stands in. Each activation needs its
    // own a and b, because the second recursive call runs while the first result is waiting in a.
    const std::string fib =
        function("fib", "int64", {{"n", "int64", "value"}},
                 block({ifThen("n < 2", block({stmt("flow.return", field("expr", "n"))})), declare("a", "int64", "0"),
                        declare("b", "int64", "0"),
                        stmt("fn.recurse", "\"args\":" + args({"n - 1"}) + "," + field("result", "a")),
                        stmt("fn.recurse", "\"args\":" + args({"n - 2"}) + "," + field("result", "b")),
                        stmt("flow.return", field("expr", "a + b"))}));
    const std::string seven = function("seven", "int64", {}, block({stmt("flow.return", field("expr", "7"))}));
    // Passes its own reference parameter on as the result place of another call, so the 7 has to
    // travel through x to whatever the caller supplied.
    const std::string store =
        function("store", "void", {{"x", "int64", "reference"}}, block({call("seven", {}, "x")}));
    // In the first case a goes from 1 to 2 and arr[1] from 20 to 21, while b stays 2, giving
    // "2,2,21". Passing a for both parameters of bump yields 2, since the value copy cannot write
    // back. fib(15) is 610. In the last case arr[1] receives 7 and arr[0] keeps its 10.
    expectCases({
        {"reference and value parameters",
         block({declare("a", "int64", "1"), declare("b", "int64", "2"), declare("arr", "int64[]", "[10, 20]"),
                call("bump", {"a", "b"}), call("bump", {"arr[1]", "b"}), out("a"), kComma, out("b"), kComma,
                out("arr[1]")}),
         "2,2,21", "", "[" + bump + "]"},
        {"recursion with results", block({declare("r", "int64", "0"), call("fib", {"15"}, "r"), out("r")}), "610", "",
         "[" + fib + "]"},
        {"void function ends without return", block({declare("a", "int64", "1"), call("bump", {"a", "a"}), out("a")}),
         "2", "", "[" + bump + "]"},
        {"result stored through a reference parameter into an element",
         block({declare("arr", "int64[]", "[10, 20]"), call("store", {"arr[1]"}), out("arr[0]"), kComma,
                out("arr[1]")}),
         "10,7", "", "[" + seven + "," + store + "]"},
    });
}

TEST(StatementExecution, CallDepthStopsAt128Frames)
{
    // deep(n) calls itself until n reaches 0, so a call with n enters n + 1 nested activations.
    const std::string deep = "[" +
                             function("deep", "void", {{"n", "int64", "value"}},
                                      block({ifThen("n > 0", block({stmt("fn.recurse", "\"args\":" + args({"n - 1"}))}))})) +
                             "]";
    // Argument 126 gives 127 nested calls and finishes; 127 asks for one more and fails. The empty
    // output in the second case shows that the error ends the whole program, so "done" is not
    // reached.
    expectCases({
        {"127 frames of calls", block({call("deep", {"126"}), out(R"("done")")}), "done", "", deep},
        {"one more", block({call("deep", {"127"}), out(R"("done")")}), "", "Call depth exceeded", deep},
    });
}

TEST(StatementExecution, UncheckedProgramsFailAtRunTime)
{
    // The caller passes a plain, writable variable. The refusal must therefore come from the
    // parameter's readonly mode and not from the argument.
    const std::string readonlyParam =
        "[" + function("set", "void", {{"x", "int64", "readonly"}}, block({assign("x", "5")})) + "]";
    // Three int64 functions that end without producing a value: an empty body, a return without an
    // expression, and a break with no loop around it. All must lead to the same "Missing return
    // value" error.
    const std::string noReturn = "[" + function("none", "int64", {}, block({})) + "," +
                                 function("bare", "int64", {}, block({stmt("flow.return")})) + "," +
                                 function("escape", "int64", {}, block({stmt("flow.break")})) + "]";
    // The false at the end of the call selects runUnchecked(). Read-only protection is tried along
    // several store paths: assignment, reference parameter, call result and swap. In "unknown
    // kind" the leading "1" shows that the statements before the bad one have already run.
    expectCases(
        {
            {"store through the loop variable", block({forLoop("1", "3", "", block({assign("i", "5")}))}), "",
             "Read-only reference"},
            {"store through a readonly parameter", block({declare("a", "int64", "1"), call("set", {"a"})}), "",
             "Read-only reference", readonlyParam},
            {"call result into a readonly variable",
             block({declare("r", "int64", "0", R"(,"readonly":true)"), call("seven", {}, "r")}), "",
             "Read-only reference",
             "[" + function("seven", "int64", {}, block({stmt("flow.return", field("expr", "7"))})) + "]"},
            {"swap with a readonly variable",
             block({declare("a", "int64", "1"), declare("c", "int64", "2", R"(,"readonly":true)"),
                    stmt("op.swap", field("left", "a") + "," + field("right", "c"))}),
             "", "Read-only reference"},
            {"body without return", block({declare("r", "int64", "0"), call("none", {}, "r")}), "",
             "Missing return value", noReturn},
            {"return without value", block({declare("r", "int64", "0"), call("bare", {}, "r")}), "",
             "Missing return value", noReturn},
            {"break out of a body", block({declare("r", "int64", "0"), call("escape", {}, "r")}), "",
             "Missing return value", noReturn},
            {"array output without a scientific display", block({declare("v", "int64[]", "fill(3, 0)"), out("v")}), "",
             "Scientific display service unavailable"},
            {"unknown kind", block({out("1"), stmt("sys.unknown")}), "1", "Unsupported statement: sys.unknown"},
        },
        false);
}

// ---- Places ----

TEST(StatementExecution, SwapExchangesWholeValues)
{
    // Both operands are places, so either one can be a whole variable or an element.
    const auto swap = [](const std::string& left, const std::string& right) {
        return stmt("op.swap", field("left", left) + "," + field("right", right));
    };
    // Swapping a place with itself must leave its value intact, which an implementation that moves
    // one side out first could break. For arrays of different lengths the whole value changes
    // hands: v becomes [7, 8], so its size 2 and v[1] = 8 print "28".
    expectCases({
        {"variables", block({declare("a", "int64", "1"), declare("b", "int64", "2"), swap("a", "b"), out("a"), out("b")}),
         "21"},
        {"variable with itself", block({declare("a", "int64", "1"), swap("a", "a"), out("a")}), "1"},
        {"elements of one array",
         block({declare("v", "int64[]", "[1, 2, 3]"), swap("v[0]", "v[2]"), out("v[0]"), out("v[1]"), out("v[2]")}),
         "321"},
        {"element with itself", block({declare("v", "int64[]", "[1, 2]"), swap("v[1]", "v[1]"), out("v[0]"), out("v[1]")}),
         "12"},
        {"arrays of different lengths",
         block({declare("v", "int64[]", "[1]"), declare("w", "int64[]", "[7, 8]"), swap("v", "w"), out("size(v)"),
                out("v[1]")}),
         "28"},
    });
}

// int64[] and float64[] arrays keep their elements as numbers; every place in
// one reads, writes and is referred to as an element value would be.
TEST(StatementExecution, NumberArrayElementsBehaveAsElementValues)
{
    const auto swap = [](const std::string& left, const std::string& right) {
        return stmt("op.swap", field("left", left) + "," + field("right", right));
    };
    // Builds the op.* statements that share a target, with source and value left out when empty.
    // op.sort uses target and value, op.copy target and source, op.find all three.
    const auto op = [](const std::string& kind, const std::string& target, const std::string& source,
                       const std::string& value) {
        return stmt(kind, field("target", target) + (source.empty() ? "" : "," + field("source", source)) +
                              (value.empty() ? "" : "," + field("value", value)));
    };
    // "see" receives an element and an array that may contain it. It writes 50 through the array
    // and then reads x, which must show 50 if both refer to the same storage; afterwards x + 1 is
    // written through the element. "show" takes a float64 readonly, and "seven" supplies a call
    // result to store.
    const std::string seeAndBump =
        "[" +
        function("see", "void", {{"x", "int64", "reference"}, {"arr", "int64[]", "reference"}},
                 block({assign("arr[1]", "50"), out("x"), kComma, assign("x", "x + 1")})) +
        "," + function("show", "void", {{"x", "float64", "readonly"}}, block({out("x")})) + "," +
        function("seven", "int64", {}, block({stmt("flow.return", field("expr", "7"))})) + "]";
    // In the reference case see(v[1], v) prints 50 and leaves 51 in v[1]; -0.0 must keep its sign.
    // After the ascending sort v is [-1, 2, 3]; op.find stores the zero-based index 2 of value 3
    // in v[0], copy puts 42 in v[1], and the descending sort brings 42 to the front. In the nested
    // case m[1][0] is 7 while the copy n keeps 3, and the two references touch different rows, so
    // x still reads 2 before it becomes 3.
    expectCases({
        {"element read and write",
         block({declare("v", "int64[]", "[1, 2, 3]"), assign("v[1]", "v[0] + v[2] * 10"), out("v[1]"), kComma,
                declare("r", "float64[]", "fill(3, 0.5)"), assign("r[2]", "r[0] + 1.25"), out("r[2]"), kComma,
                out("r[1]")}),
         "31,1.75,0.5"},
        {"copy on write between two variables",
         block({declare("v", "int64[]", "[1, 2]"), declare("w", "int64[]", "v"), assign("w[0]", "9"), out("v[0]"),
                out("w[0]"), assign("v[1]", "8"), out("w[1]")}),
         "192"},
        {"reference parameter into an element",
         block({declare("v", "int64[]", "[1, 2, 3]"), call("see", {"v[1]", "v"}), kComma, out("v[1]"),
                declare("r", "float64[]", "[0.25, -0.0]"), kComma, call("show", {"r[1]"})}),
         "50,,51,-0", "", seeAndBump},
        {"swaps within and between arrays",
         block({declare("r", "float64[]", "[1.5, 2.5]"), declare("v", "int64[]", "[1, 2]"),
                declare("w", "int64[]", "[7, 8]"), declare("a", "int64", "5"), swap("r[0]", "r[1]"),
                swap("v[0]", "w[1]"), swap("a", "v[1]"), out("r[0]"), kComma, out("v[0]"), out("v[1]"), out("w[1]"),
                out("a")}),
         "2.5,8512"},
        {"sort, find and copy",
         block({declare("v", "int64[]", "[3, -1, 2]"), op("op.sort", "v", "", "true"), out("v[0]"), out("v[1]"),
                out("v[2]"), kComma, op("op.find", "v[0]", "v", "3"), out("v[0]"), kComma,
                op("op.copy", "v[1]", "42", ""), out("v[1]"), kComma, op("op.sort", "v", "", "false"), out("v[0]")}),
         "-123,2,42,42"},
        {"result of a call into an element",
         block({declare("v", "int64[]", "[0, 0]"), call("seven", {}, "v[1]"), out("v[1]")}), "7", "", seeAndBump},
        {"empty array", block({declare("e", "int64[]", "fill(0, 0)"), out("size(e)"), out("e[0]")}), "0",
         "Array index out of bounds"},
        {"write past the end", block({declare("v", "float64[]", "[1.0]"), assign("v[1]", "2.0")}), "",
         "Array index out of bounds"},
        {"nested path ending in numbers",
         block({declare("m", "int64[][]", "[[1, 2], [3, 4]]"), declare("n", "int64[][]", "m"),
                assign("m[1][0]", "7"), call("see", {"m[0][1]", "m[1]"}), kComma, out("m[1][0]"), out("n[1][0]"),
                out("m[0][1]"), out("m[1][1]")}),
         "2,,73350", "", seeAndBump},
    });
}

TEST(StatementExecution, AssignmentResolvesItsTargetBeforeTheRightSide)
{
    // Both sides would fail: v has one element, and z is 0. Getting the index error shows that the
    // place v[3] is resolved before the division is attempted.
    expectCases({{"index error first",
                  block({declare("v", "int64[]", "[1]"), declare("z", "int64", "0"), assign("v[3]", "1 div z")}), "",
                  "Array index out of bounds"}});
}

// ---- Console ----

TEST(StatementExecution, OutputsContinueOnOneLineWithinTheTextLimit)
{
    // Runs ahead of the guard, under the ordinary limits.
    expectCases({{"no separator", block({out("1"), out("2")}), "12"}});

    LimitsGuard guard;
    // The limit applies to the total text of a run. "abc" plus "def" would make 6 bytes, so the
    // second text is withheld as a whole instead of being cut to fit; "abc" plus "de" makes
    // exactly 5 and passes.
    runtimeLimits().textBytes = 5;
    expectCases({
        {"failing text is not emitted", block({out(R"("abc")"), out(R"("def")")}), "abc", "Output limit exceeded"},
        {"exactly at the limit", block({out(R"("abc")"), out(R"("de")")}), "abcde"},
    });
}

TEST(StatementExecution, ProgressRequiresCurrentWithinTotal)
{
    // The numbers are kept as text because they serve twice: as expression source in the program
    // and as part of the expected report.
    struct ProgressCase {
        const char* current;
        const char* total;
        bool accepted;
    };
    // Covers each side of the rule: total zero, current negative, current above total, then the
    // two accepted ends, current equal to total and current zero.
    const ProgressCase cases[] = {{"0", "0", false}, {"-1", "5", false}, {"6", "5", false},
                                  {"3", "3", true},  {"0", "5", true}};
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.total);
        // Declared inside the loop so that it starts empty for each case. For rejected values it
        // must stay empty, which proves that the hook was not called.
        std::string reported;
        const Outcome outcome =
            run(document(block({stmt("sys.progress", field("current", c.current) + "," + field("total", c.total) +
                                                         R"(,"text":"copying")")})),
                [&](Runtime& runtime) {
                    runtime.progressHook = [&](std::int64_t current, std::int64_t total, const std::string& text) {
                        reported = std::to_string(current) + "/" + std::to_string(total) + " " + text;
                    };
                });
        EXPECT_EQ(outcome.error, c.accepted ? "" : "Progress requires 0 <= current <= total and total > 0");
        EXPECT_EQ(reported, c.accepted ? std::string(c.current) + "/" + c.total + " copying" : "");
    }
}

TEST(StatementExecution, InputParsesTheAnswerForTheTargetType)
{
    // Declares the target with an initial value, overwrites it by input and prints it, so the
    // output shows what was stored and not just what was typed.
    const auto program = [](const std::string& type, const std::string& init) {
        return document(block({declare("x", type, init),
                               stmt("io.input", field("target", "x") + "," + field("prompt", R"("age?")")), out("x")}));
    };
    std::vector<std::string> asked;
    // Returns a Configure for one canned answer. The answer is copied into both lambdas because
    // they run after this call has returned, whereas asked is shared by reference to record
    // prompts across several runs.
    const auto answering = [&](const std::string& answer) {
        return [&asked, answer](Runtime& runtime) {
            runtime.inputHook = [&asked, answer](const std::string& prompt, const std::string& type) {
                asked.push_back(prompt + " " + type);
                return answer;
            };
        };
    };
    // Spaces around a number are ignored, but a string answer is kept exactly as typed, spaces
    // included. The third answer is not a number and must end in an error.
    EXPECT_EQ(run(program("int64", "0"), answering(" 42 ")).output, "42");
    EXPECT_EQ(run(program("string", R"("")"), answering(" x ")).output, " x ");
    EXPECT_EQ(run(program("int64", "0"), answering("abc")).error, "Invalid input");
    // The rejected answer also appears here, since the hook is asked before its reply is parsed.
    // The list is compared before the last run, which has no input hook at all.
    EXPECT_EQ(asked, (std::vector<std::string>{"age? int64", "age? string", "age? int64"}));
    EXPECT_EQ(run(program("int64", "0")).error, "Input service unavailable");
}

// ---- Scientific display ----

Value intArray(std::initializer_list<std::int64_t> items)
{
    // Goes through ordinary element values, and setElements() then takes them over. Frames built
    // from the result must show the same numbers in the same order.
    std::vector<Value> elements;
    for (const std::int64_t item : items) elements.push_back(makeInt64Value(item));
    Value array;
    array.type = "int64[]";
    array.setElements(std::move(elements));
    return array;
}

Value floatRows(std::initializer_list<std::vector<double>> rows)
{
    // Rows may differ in length; nothing here evens them out, and the "ragged" case depends on
    // that.
    std::vector<Value> elements;
    for (const std::vector<double>& row : rows) {
        std::vector<Value> cells;
        for (const double x : row) {
            Value cell;
            cell.type = "float64";
            cell.setFloatValue(x);
            cells.push_back(cell);
        }
        Value line;
        line.type = "float64[]";
        line.setElements(std::move(cells));
        elements.push_back(line);
    }
    Value matrix;
    matrix.type = "float64[][]";
    matrix.setElements(std::move(elements));
    return matrix;
}

Value matrixOf(std::vector<std::uint64_t> shape, std::vector<double> data)
{
    Value matrix;
    matrix.type = "matrix64";
    // The data vector replaces the buffer's contents without a check against the shape, so callers
    // must pass as many numbers as the product of the axes, for example six for {2, 3}. The shape
    // may have a single axis, which one case uses to provoke an error.
    matrix.setBuffer(numeric::makeBuffer(shape));
    matrix.mutableBuffer().data = std::move(data);
    return matrix;
}

// Flattens a frame, or the failure to build one, into a single line, so that successful and
// failing cases fit in the same table.
std::string frameText(const Value& value, const std::string& view)
{
    try {
        const ScientificFrame frame = makeScientificFrame(value, "node", view);
        std::string text = frame.id + " " + frame.view + " " + frame.type + " " + std::to_string(frame.rows) + "x" +
                           std::to_string(frame.cols);
        // std::to_string prints six decimals, so the first three characters turn 1.000000 into
        // "1.0". That works for non-negative values below 10 with at most one decimal, as used
        // here; 12.5 would be cut to "12.".
        for (const double x : frame.values) text += " " + std::to_string(x).substr(0, 3);
        return text;
    } catch (const std::runtime_error& error) {
        return std::string("error: ") + error.what();
    }
}

TEST(StatementExecution, ScientificFramesCarryRowMajorValues)
{
    // Has an array type but no elements, so a frame has to be built without looking at a first
    // row.
    Value emptyRows;
    emptyRows.type = "int64[][]";
    struct FrameCase {
        const char* name;
        Value value;
        const char* view;
        std::string frame;
    };
    // With "auto" a vector becomes a plot of one row and two-dimensional data becomes a table,
    // while an explicit view is kept. A matrix64 is reported as float64[][], the same type as
    // nested rows. The matrix without data is made by a lambda called on the spot, because it
    // needs a type but no buffer.
    const FrameCase cases[] = {
        {"vector", intArray({1, 2, 3}), "auto", "node plot int64[] 1x3 1.0 2.0 3.0"},
        {"vector as bars", intArray({4}), "bar", "node bar int64[] 1x1 4.0"},
        {"rows", floatRows({{1.5, 2}, {3, 4}}), "auto", "node table float64[][] 2x2 1.5 2.0 3.0 4.0"},
        {"rows as image", floatRows({{1}}), "image", "node image float64[][] 1x1 1.0"},
        {"no rows", emptyRows, "auto", "node table int64[][] 0x0"},
        {"ragged", floatRows({{1, 2}, {3}}), "auto", "error: Scientific display requires rectangular matrix"},
        {"scalar", makeInt64Value(3), "auto", "error: Unsupported scientific type"},
        {"matrix", matrixOf({2, 3}, {1, 2, 3, 4, 5, 6}), "auto", "node table float64[][] 2x3 1.0 2.0 3.0 4.0 5.0 6.0"},
        {"matrix as image", matrixOf({1, 1}, {7}), "image", "node image float64[][] 1x1 7.0"},
        {"matrix without data", [] { Value m; m.type = "matrix64"; return m; }(), "auto",
         "error: Scientific display size limit"},
        {"one-axis matrix", matrixOf({3}, {1, 2, 3}), "auto", "error: axis"},
    };
    for (const FrameCase& c : cases) EXPECT_EQ(frameText(c.value, c.view), c.frame) << c.name;
}

TEST(StatementExecution, ScientificFramesStayWithinTheValueLimit)
{
    LimitsGuard guard;
    // Six values are still accepted, as 2x3 shows. Seven in a vector, nine in rows and seven in a
    // matrix are refused, so the limit counts all values of a frame, whichever form they come in.
    runtimeLimits().scientificValues = 6;
    EXPECT_EQ(frameText(floatRows({{1, 2, 3}, {4, 5, 6}}), "auto"), "node table float64[][] 2x3 1.0 2.0 3.0 4.0 5.0 6.0");
    EXPECT_EQ(frameText(intArray({1, 2, 3, 4, 5, 6, 7}), "auto"), "error: Scientific display size limit");
    EXPECT_EQ(frameText(floatRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), "auto"), "error: Scientific display size limit");
    EXPECT_EQ(frameText(matrixOf({1, 7}, {1, 2, 3, 4, 5, 6, 7}), "auto"), "error: Scientific display size limit");
}

TEST(StatementExecution, ArrayDisplaysGoToTheScientificHook)
{
    std::vector<std::string> frames;
    // Records id, view and column count, enough to tell which statement produced the frame and how
    // it was to be shown.
    const Configure withHook = [&](Runtime& runtime) {
        runtime.scientificHook = [&](const ScientificFrame& frame) {
            frames.push_back(frame.id + " " + frame.view + " " + std::to_string(frame.cols));
        };
    };
    const std::string vector = declare("v", "int64[]", "fill(3, 0)");
    // The statement is written by hand with a fixed id that expand() keeps, and that id must come
    // back as the frame's id. The declaration and the statement form one string joined by a comma,
    // so block() treats them as a single element.
    const std::string display = vector + R"(,{"kind":"io.display","id":"d1","expr":"=v","view":"bar"})";
    const std::string output = vector + R"(,{"kind":"io.output","id":"o1","expr":"=v"})";
    EXPECT_EQ(run(document(block({display})), withHook).error, "");
    // An io.output of an array takes the unchecked path here. With no view of its own the vector
    // arrives as "plot", while the display statement above keeps "bar".
    EXPECT_EQ(runUnchecked(document(block({output})), withHook).error, "");
    EXPECT_EQ(frames, (std::vector<std::string>{"d1 bar 3", "o1 plot 3"}));
    // Without the hook, the program that succeeded above must fail instead of dropping the display
    // silently.
    EXPECT_EQ(run(document(block({display}))).error, "Scientific display service unavailable");
}

// ---- Native calls ----

struct NativeFake {
    // Holds the operands of the latest call only, since each call assigns the whole vector. A test
    // must look at them before it starts the next call.
    std::vector<library::NativeMatrix> operands;
    int calls = 0;
};

// A service that returns the transpose of its first operand.
Configure transposingService(NativeFake& fake)
{
    return [&fake](Runtime& runtime) {
        runtime.nativeAudit = true;
        runtime.services.nativeCall = [&fake](const std::string& operation,
                                              const std::vector<library::NativeMatrix>& operands,
                                              const library::CancelTest&) {
            ++fake.calls;
            // Recorded before the operation name is checked, so a refused call leaves its operands
            // behind too.
            fake.operands = operands;
            if (operation != "ext.test.transpose") throw std::runtime_error("Native operation not authorized: " + operation);
            const library::NativeMatrix& in = operands.front();
            // An operand arrives either with a shared buffer or with its numbers in values,
            // depending on whether the argument was a matrix64 or nested rows. Both are read as
            // row-major data.
            const std::vector<double>& values = in.buffer ? in.buffer->data : in.values;
            library::NativeMatrix result;
            result.rows = in.columns;
            result.columns = in.rows;
            // Cell (r, c) of the result is cell (c, r) of the input, found at c * in.columns + r.
            // For the 2x3 input 1 2 3 4 5 6 the first result row reads indices 0 and 3, giving 1
            // and 4, and the full result is 1 4 2 5 3 6. Pushing in this order keeps the result
            // row-major.
            for (std::uint64_t r = 0; r < result.rows; ++r)
                for (std::uint64_t c = 0; c < result.columns; ++c) result.values.push_back(values[c * in.columns + r]);
            return result;
        };
    };
}

// Passes exactly one argument; the target is the place that receives the returned matrix.
std::string nativeCall(const std::string& target, const std::string& argument,
                       const std::string& operation = "ext.test.transpose")
{
    return stmt("ext.call", "\"operation\":" + quoted(operation) + ",\"args\":" + args({argument}) + "," +
                                field("target", target));
}

TEST(StatementExecution, NativeCallStoresItsResultInTheTargetsForm)
{
    const std::string rows = declare("a", "float64[][]", "[[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]");
    // The target starts as a 1x1 array and must take on the result's shape. Transposing 2x3 gives
    // 3 rows of 2, and t[2][1] is 6, so the output is "326".
    const std::string intoRows = block({rows, declare("t", "float64[][]", "[[0.0]]"), nativeCall("t", "a"),
                                        out("size(t)"), out("size(t[0])"), out("int64(t[2][1])")});
    // Same input, but the target is a matrix64, so the result must be stored in that form and is
    // read with m[2, 1] instead of nested indices.
    const std::string intoMatrix = block({rows, declare("m", "matrix64", "fill(1, 1, 0.0)"), nativeCall("m", "a"),
                                          out("m.rows"), out("m.cols"), out("int64(m[2, 1])")});
    // The reverse direction: a 2x3 matrix goes in and nested rows come out, three of them.
    const std::string fromMatrix = block({declare("m", "matrix64", "fill(2, 3, 1.5)"),
                                          declare("t", "float64[][]", "[[0.0]]"), nativeCall("t", "m"), out("size(t)")});
    NativeFake fake;
    const Configure service = transposingService(fake);
    EXPECT_EQ(run(document(intoRows), service).output, "326");
    // ASSERT here, since indexing an empty vector on the next line would be undefined behaviour.
    ASSERT_EQ(fake.operands.size(), 1u);
    // Nested rows are flattened row by row into values, and no buffer is attached.
    EXPECT_EQ(fake.operands[0].values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(fake.operands[0].buffer);

    EXPECT_EQ(run(document(intoMatrix), service).output, "326");

    // Built by hand because the audit counters belong to the Runtime and run() does not give it
    // back.
    Runtime runtime(~0ull);
    service(runtime);
    std::string output;
    runtime.run(document(fromMatrix), [&](const std::string& text, bool) { output += text; });
    EXPECT_EQ(output, "3");
    ASSERT_EQ(fake.operands.size(), 1u);
    EXPECT_TRUE(fake.operands[0].buffer);  // shared, not copied
    EXPECT_TRUE(fake.operands[0].values.empty());
    // One call with 2 * 3 elements in and 3 * 2 out, so both element counters stand at 6.
    EXPECT_EQ(runtime.auditCounters.completedCalls, 1u);
    EXPECT_EQ(runtime.auditCounters.inputElements, 6u);
    EXPECT_EQ(runtime.auditCounters.outputElements, 6u);
}

TEST(StatementExecution, NativeCallChecksOperandsAndResults)
{
    const std::string target = declare("t", "float64[][]", "[[0.0]]");
    // The declared type of a is fixed, so a case varies only the rows and the operation name.
    // Printing size(t) confirms, in the accepted case, that the result reached the target.
    const auto callWith = [&](const std::string& argument, const std::string& operation = "ext.test.transpose") {
        return block({target, declare("a", "float64[][]", argument), nativeCall("t", "a", operation), out("size(t)")});
    };
    NativeFake fake;
    // The two shape errors concern the argument. For the refused operation the text thrown inside
    // the service must come out as the program's error. [[1.0, 2.0]] is 1x2 and comes back as two
    // rows, hence "2".
    expectCases(
        {
            {"ragged rows", callWith("[[1.0, 2.0], [3.0]]"), "", "Ragged native matrix"},
            {"empty first row", callWith("[[], [1.0]]"), "", "Invalid native matrix dimensions"},
            {"service failure", callWith("[[1.0]]", "ext.test.other"), "", "Native operation not authorized: ext.test.other"},
            {"transposed", callWith("[[1.0, 2.0]]"), "2"},
        },
        true, transposingService(fake));
    expectCases({{"no service", callWith("[[1.0]]"), "", "Native service unavailable or unauthorized"}});

    // Claims a 1x2 result but supplies one number. For the nan operation a second number is added,
    // which makes the count right, so that case can fail only on the check for finite values.
    const Configure badResults = [](Runtime& runtime) {
        runtime.services.nativeCall = [](const std::string& operation, const std::vector<library::NativeMatrix>&,
                                         const library::CancelTest&) {
            library::NativeMatrix result;
            result.rows = 1;
            result.columns = 2;
            result.values = {1.0};
            if (operation == "ext.test.nan") result.values.push_back(std::nan(""));
            return result;
        };
    };
    expectCases({{"too few values", callWith("[[1.0]]", "ext.test.short"), "", "Invalid native result shape"},
                 {"not finite", callWith("[[1.0]]", "ext.test.nan"), "", "Nonfinite native result"}},
                true, badResults);
}

// ---- Keyboard, terminal and network ----

TEST(StatementExecution, KeyAndTerminalStatementsNeedTheirServices)
{
    // Flush comes first, so without a keyboard the program fails there and neither variable is
    // printed.
    const std::string keys =
        block({declare("k", "int64", "0"), declare("ready", "bool", "false"), stmt("key.flush"),
               stmt("key.inkey", field("target", "k")), stmt("key.available", field("target", "ready")), out("k"),
               out("ready")});
    std::vector<std::string> asked;
    const Configure keyboard = [&](Runtime& runtime) {
        // Answers 65 to key.inkey and 0 to the others. The 65 is stored as a number in k, and the
        // 0 becomes false in the bool target, which prints "65false".
        runtime.keyHook = [&](const std::string& kind) {
            asked.push_back(kind);
            return kind == "key.inkey" ? 65 : 0;
        };
    };
    expectCases({{"keys", keys, "65false"}}, true, keyboard);
    // Confirms that each statement consulted the hook once, in program order, and passed its own
    // kind.
    EXPECT_EQ(asked, (std::vector<std::string>{"key.flush", "key.inkey", "key.available"}));
    expectCases({
        {"no keyboard", keys, "", "Keyboard service unavailable"},
        {"no terminal", block({stmt("term.clear", "\"args\":[]")}), "", "Terminal service unavailable"},
    });
}

TEST(StatementExecution, NetworkStatementsCheckTheirOperands)
{
    std::vector<library::NetRequest> requests;
    const Configure network = [&](Runtime& runtime) {
        // Returns the same value and the same three bytes whatever is asked, so a receive with a
        // bound of 2 gets more than it allowed. The vector collects the requests that reached the
        // service.
        runtime.services.network = [&](const library::NetRequest& request, const library::CancelTest&) {
            requests.push_back(request);
            library::NetResult result;
            result.value = 1;
            result.bytes = {7, 255, 3};
            return result;
        };
    };
    // The target is optional because net.close is used without one.
    const auto net = [](const std::string& kind, std::initializer_list<std::string> operands,
                        const std::string& target) {
        return stmt(kind, "\"args\":" + args(operands) + (target.empty() ? "" : "," + field("target", target)));
    };
    // Shared by all cases. "many" has 65537 elements, one above the send limit, and "wide"
    // contains 256, one above the largest byte value.
    const std::string vars = declare("ok", "bool", "false") + "," + declare("n", "int64", "0") + "," +
                             declare("r", "int64[]", "[0]") + "," + declare("many", "int64[]", "fill(65537, 0)") +
                             "," + declare("wide", "int64[]", "[1, 256]");
    // The tail holds further statements and must start with its own comma; it is used to print
    // what the call stored.
    const auto program = [&](const std::string& statement, const std::string& tail = "") {
        return "[" + vars + "," + statement + tail + "]";
    };
    // Value 1 becomes true in the bool target of the connect. Receiving up to 3 bytes gives an
    // array of size 3 whose element 1 is 255, printed as "3255". The limits are tried just outside
    // their ranges: sizes 0 and 65537, a timeout of 60001 and port 0.
    expectCases(
        {
            {"connect", program(net("net.connect", {R"("10.0.0.2")", "8080", "500"}, "ok"), "," + out("ok")), "true"},
            {"receive", program(net("net.receive", {"3", "0"}, "r"), "," + out("size(r)") + "," + out("r[1]")),
             "3255"},
            {"receive zero bytes", program(net("net.receive", {"0", "0"}, "r")), "", "Receive size outside 1..65536"},
            {"receive too many", program(net("net.receive", {"65537", "0"}, "r")), "", "Receive size outside 1..65536"},
            {"service exceeds bound", program(net("net.receive", {"2", "0"}, "r")), "",
             "Network service exceeded receive bound"},
            {"send too many", program(net("net.send", {"many", "0"}, "n")), "", "Network send limit 65536"},
            {"send a non-byte", program(net("net.send", {"wide", "0"}, "n")), "", "Invalid byte"},
            {"long timeout", program(net("net.connect", {R"("10.0.0.2")", "80", "60001"}, "ok")), "",
             "Network timeout outside 0..60000 ms"},
            {"no host", program(net("net.connect", {R"("")", "80", "0"}, "ok")), "", "Invalid endpoint"},
            {"port zero", program(net("net.connect", {R"("10.0.0.2")", "0", "0"}, "ok")), "", "Invalid endpoint"},
        },
        true, network);
    // The connect case comes first in the table, so the first recorded request is its own.
    // Reordering the cases would break these checks, which confirm that the operands arrive as
    // host, port and timeout.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].op, "net.connect");
    EXPECT_EQ(requests[0].host, "10.0.0.2");
    EXPECT_EQ(requests[0].port, 8080);
    EXPECT_EQ(requests[0].timeoutMs, 500);
    expectCases({{"no service", program(net("net.close", {}, "")), "", "Network service unavailable"}});
}

}  // namespace
