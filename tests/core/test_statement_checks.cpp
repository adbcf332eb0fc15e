/*
 * Builds small JSON programs from string helpers, runs them through the validator and compares the
 * findings, each written as node id, error code and message. The helpers nest: expressions go into
 * statements, statements into a block, and a block into a program through body() or function().
 * Since the expected lines name node ids, the ids that helpers fix or derive are part of every
 * expectation. Most tests are tables handed to expectOutcomes, with a label, a program and its
 * findings; a few call validate or a CheckContext directly when they need a loop or the context's
 * state.
 */
#include "core/check_context.h"
#include "core/validator_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using vek::J;
using namespace vek::validator_test;

// Small expression and declaration nodes; ids are given by the caller.
std::string intLiteral(const std::string& id, const std::string& value)
{
    // The int64 value is written as a JSON string, unlike the float64 one below, which is a bare
    // JSON number.
    return R"({"kind":"literal","id":")" + id + R"(","type":"int64","value":")" + value + R"("})";
}

std::string floatLiteral(const std::string& id, const std::string& value)
{
    // The value is spliced in without quotes, so it must be a valid JSON number. The type member
    // decides the type: floatLiteral("lf", "1") is still a float64, which the tests use to provoke
    // mismatches with int64.
    return R"({"kind":"literal","id":")" + id + R"(","type":"float64","value":)" + value + "}";
}

std::string boolLiteral(const std::string& id)
{
    return R"({"kind":"literal","id":")" + id + R"(","type":"bool","value":true})";
}

std::string stringLiteral(const std::string& id, const std::string& value)
{
    // Nothing is escaped here, so a quote or backslash in the value would break the JSON around
    // it.
    return R"({"kind":"literal","id":")" + id + R"(","type":"string","value":")" + value + R"("})";
}

std::string var(const std::string& id, const std::string& name)
{
    return R"({"kind":"var","id":")" + id + R"(","name":")" + name + R"("})";
}

std::string emptyArray(const std::string& id, const std::string& type)
{
    // With no items, one helper can yield an expression of whatever array type a test names, such
    // as "int64[][][]", without element nodes that could add findings of their own.
    return R"({"kind":"array","id":")" + id + R"(","type":")" + type + R"(","items":[]})";
}

std::string matrix(const std::string& id)
{
    // A 2 by 2 fill of 0.5. The inner ids are built from the given one, so matrix("mx") also uses
    // mxr, mxc and mxv; two matrices in one program stay distinct as long as their own ids differ.
    return R"({"kind":"fill","id":")" + id + R"(","type":"matrix64","dims":[)" + intLiteral(id + "r", "2") + "," +
           intLiteral(id + "c", "2") + "],\"value\":" + floatLiteral(id + "v", "0.5") + "}";
}

// A declaration; `flags` is extra JSON members such as ,"readonly":true.
std::string declare(const std::string& id, const std::string& name, const std::string& type,
                    const std::string& init, const std::string& flags = "")
{
    // The init must be finished JSON. The flags are appended right behind it, so a nonempty value
    // has to begin with its own comma.
    return R"({"kind":"declare","id":")" + id + R"(","name":")" + name + R"(","type":")" + type +
           R"(","init":)" + init + flags + "}";
}

std::string output(const std::string& id, const std::string& expr)
{
    return R"({"kind":"io.output","id":")" + id + R"(","expr":)" + expr + "}";
}

std::string block(const std::vector<std::string>& statements)
{
    // The size test tells whether anything follows the opening bracket yet: for "a" and "b" the
    // text grows from "[" to "[a", then "[a,b", and ends as "[a,b]". An element may itself be
    // several statements already joined by commas, which some tests below rely on.
    std::string text = "[";
    for (const std::string& statement : statements) text += (text.size() > 1 ? "," : "") + statement;
    return text + "]";
}

std::string body(const std::vector<std::string>& statements)
{
    // Makes a program without functions. Tests that need one call program() themselves, with the
    // main statements first and the function array second.
    return program(block(statements));
}

std::string parallel(const std::string& id, const std::vector<std::string>& processBodies,
                     const std::string& kind = "fn.parallel")
{
    std::vector<std::string> processes;
    // Process ids count from 1 behind the block's id, so parallel("p", ...) holds pp1, pp2 and so
    // on. Each body must already be a JSON array, such as "[]" or the result of block(). The
    // number of processes is not limited here, so that tests can go outside the permitted range.
    for (std::size_t i = 0; i < processBodies.size(); ++i)
        processes.push_back(R"({"kind":"fn.process","id":")" + id + "p" + std::to_string(i + 1) +
                            R"(","body":)" + processBodies[i] + "}");
    return R"({"kind":")" + kind + R"(","id":")" + id + R"(","body":)" + block(processes) + "}";
}

std::string function(const std::string& id, const std::string& returnType, const std::string& params,
                     const std::string& statements)
{
    // Returns the whole function array, brackets included, with a single function named f. A test
    // that needs two functions has to write the array out itself. Both params and statements are
    // JSON arrays.
    return R"([{"kind":"fn.define","id":")" + id + R"(","name":"f","return":")" + returnType +
           R"(","params":)" + params + R"(,"body":)" + statements + "}]";
}

// Expected from io.display and io.output alike. It also follows an unknown name in an output,
// because the unknown type is not one that can be displayed.
const std::string kDisplayScalar = "Display requires scalar or numeric vector/matrix";

TEST(StatementChecks, CommentsAndDeclarations)
{
    // A faulty declaration still declares its name. With the unknown type foo, x exists
    // afterwards, so o1 complains about the type and v1 reports no unknown name. In the
    // self-reference row v1 is reported alone: an expression whose type could not be found does
    // not cause a second mismatch at d1.
    expectOutcomes({
        {"comment without text", body({R"({"kind":"sys.comment","id":"c1"})"}), {"c1 E_FIELD Comment text required"}},
        {"comment with numeric text", body({R"({"kind":"sys.comment","id":"c1","text":5})"}),
         {"c1 E_FIELD Comment text required"}},
        {"init of another type", body({declare("d1", "x", "int64", floatLiteral("l1", "1.5")), output("o1", var("v1", "x"))}),
         {"d1 E_TYPE Expected int64, got float64"}},
        {"unknown type", body({declare("d1", "x", "foo", intLiteral("l1", "1")), output("o1", var("v1", "x"))}),
         {"d1 E_TYPE Unknown type: foo", "d1 E_TYPE Expected foo, got int64", "o1 E_TYPE " + kDisplayScalar}},
        {"missing type: the init is not compared with an empty one",
         body({R"({"kind":"declare","id":"d1","name":"x","init":)" + intLiteral("l1", "1") + "}"}),
         {"d1 E_FIELD Expected nonempty string: type", "d1 E_TYPE Unknown type: "}},
        {"the init is typed before its own name exists",
         body({declare("d1", "x", "int64", var("v1", "x"))}), {"v1 E_NAME Unknown name: x"}},
        {"the init sees an outer namesake",
         body({declare("d1", "x", "string", stringLiteral("t1", "s")),
               R"({"kind":"flow.if","id":"i1","condition":)" + boolLiteral("b1") + R"(,"then":)" +
                   block({declare("d2", "x", "int64", var("v1", "x")), output("o1", var("v2", "x"))}) + "}"}),
         {"d2 E_TYPE Expected int64, got string"}},
        {"protected array", body({declare("d1", "x", "int64[]", emptyArray("a1", "int64[]"), R"(,"protected":true)"),
                                  output("o1", intLiteral("l1", "1"))}),
         {"d1 E_TYPE Protected requires scalar type"}},
        {"protected not a boolean",
         body({declare("d1", "x", "int64", intLiteral("l1", "1"), R"(,"protected":"yes")"), output("o1", var("v1", "x"))}),
         {"d1 E_FIELD protected must be boolean"}},
        {"readonly not a boolean leaves the variable writable",
         body({declare("d1", "x", "int64", intLiteral("l1", "1"), R"(,"readonly":1)"),
               R"({"kind":"op.assign","id":"s1","left":)" + var("v1", "x") + R"(,"right":)" + intLiteral("l2", "2") + "}"}),
         {"d1 E_FIELD readonly must be boolean"}},
        {"readonly variable assigned",
         body({declare("d1", "x", "int64", intLiteral("l1", "1"), R"(,"readonly":true)"),
               R"({"kind":"op.assign","id":"s1","left":)" + var("v1", "x") + R"(,"right":)" + intLiteral("l2", "2") + "}"}),
         {"s1 E_READONLY Target not writable"}},
    });
}

TEST(StatementChecks, Assignments)
{
    // Two declarations in one string, joined by a comma; block() takes them as a single element
    // and the result is still a valid array.
    const std::string ints = declare("d1", "a", "int64", intLiteral("l1", "1")) + "," +
                             declare("d2", "b", "int64", intLiteral("l2", "2"));
    const std::string text = declare("d3", "s", "string", stringLiteral("t1", "x"));
    const std::string fixedB = declare("d4", "k", "int64", intLiteral("l4", "4"), R"(,"readonly":true)");
    const std::string grid = declare("d5", "g", "float64[][]", emptyArray("a1", "float64[][]"));
    const std::string m = declare("d6", "m", "matrix64", matrix("mx"));
    // The statement id is fixed at s1, so a program should hold just one of these. The kind is a
    // parameter because op.assign and op.swap have the same shape.
    auto assign = [](const std::string& kind, const std::string& left, const std::string& right) {
        return R"({"kind":")" + kind + R"(","id":"s1","left":)" + left + R"(,"right":)" + right + "}";
    };
    // Picks row 0, column 1 with fixed ids, and leaves the base open so that a test can pass
    // something other than a matrix64.
    auto element = [](const std::string& base) {
        return R"({"kind":"matrix.element","id":"me","base":)" + base + R"(,"row":)" + intLiteral("r", "0") +
               R"(,"col":)" + intLiteral("c", "1") + "}";
    };
    // The two swap rows differ in which side is read-only: the left gives the general "Target not
    // writable", the right a message of its own. For a matrix element, the finding on v2 comes
    // before the one on me, which fixes the order of typing. Its element type is strict as well:
    // an int64 literal is not widened to float64.
    expectOutcomes({
        {"plain assignment of another type",
         body({ints, text, assign("op.assign", var("v1", "a"), var("v2", "s"))}), {"s1 E_TYPE Expected int64, got string"}},
        {"unknown target: not writable, and the right side agrees with '?'",
         body({assign("op.assign", var("v1", "q"), intLiteral("l9", "1"))}),
         {"v1 E_NAME Unknown name: q", "s1 E_READONLY Target not writable"}},
        {"swap of two types", body({ints, text, assign("op.swap", var("v1", "a"), var("v2", "s"))}),
         {"s1 E_TYPE Expected int64, got string"}},
        {"swap with a read-only right side", body({ints, fixedB, assign("op.swap", var("v1", "a"), var("v2", "k"))}),
         {"s1 E_READONLY Swap target not writable"}},
        {"swap with a read-only left side", body({ints, fixedB, assign("op.swap", var("v1", "k"), var("v2", "a"))}),
         {"s1 E_READONLY Target not writable"}},
        {"matrix element: the right side is typed before the target",
         body({grid, assign("op.assign", element(var("v1", "g")), var("v2", "q"))}),
         {"v2 E_NAME Unknown name: q", "me E_TYPE Expected matrix64, got float64[][]"}},
        {"matrix element takes float64", body({m, assign("op.assign", element(var("v1", "m")), intLiteral("l9", "1"))}),
         {"s1 E_TYPE Expected float64, got int64"}},
        {"matrix element of float64 passes", body({m, assign("op.assign", element(var("v1", "m")), floatLiteral("l9", "1"))}),
         {}},
    });
}

std::string people(const std::string& flags = "")
{
    // The database arguments alternate between column name and column type, so this one has name
    // as string and age as int64. The flags go on to the outer declaration, which is how a test
    // makes the variable t read-only.
    return declare("d1", "t", "database",
                   R"({"kind":"database","id":"db","args":[)" + stringLiteral("n1", "name") + "," +
                       stringLiteral("n2", "string") + "," + stringLiteral("n3", "age") + "," +
                       stringLiteral("n4", "int64") + "]}",
                   flags);
}

std::string fieldAssignment(const std::string& column, const std::string& right)
{
    // Expects a variable t to be declared beforehand. Row 0 passes the checks although no row was
    // ever inserted, since these tests validate the program and do not run it.
    return R"({"kind":"op.assign","id":"s1","left":{"kind":"db_field","id":"f1","base":)" + var("v1", "t") +
           R"(,"row":)" + intLiteral("r1", "0") + R"(,"column":)" + column + R"(},"right":)" + right + "}";
}

TEST(StatementChecks, DatabaseFieldAssignment)
{
    // The type expected on the right is that of the named column, so it is known only if the
    // column is a literal found in the declaration. Without it the right side is skipped: v3 names
    // the undeclared q and still yields no finding. A base of the wrong type is reported first,
    // and the column is then reported too.
    expectOutcomes({
        {"column given by a variable: the right side is not typed",
         body({people(), declare("d2", "c", "string", stringLiteral("t1", "age")),
               fieldAssignment(var("v2", "c"), var("v3", "q"))}),
         {"f1 E_SCHEMA Field requires known literal column"}},
        {"unknown literal column", body({people(), fieldAssignment(stringLiteral("t1", "height"), intLiteral("l1", "5"))}),
         {"f1 E_SCHEMA Field requires known literal column"}},
        {"read-only database",
         body({people(R"(,"readonly":true)"), fieldAssignment(stringLiteral("t1", "age"), intLiteral("l1", "5"))}),
         {"f1 E_READONLY Database not writable"}},
        {"base that is not a database",
         body({declare("d1", "t", "int64", intLiteral("l0", "0")), fieldAssignment(stringLiteral("t1", "age"), intLiteral("l1", "5"))}),
         {"f1 E_TYPE Expected database, got int64", "f1 E_SCHEMA Field requires known literal column"}},
    });

    // The context is made by hand here because its dbFieldTypes map has to be read after
    // validation.
    vek::CheckContext context(vek::library::libraryRules());
    const auto errors = context.validateProgram(
        parseDocument(body({people(), fieldAssignment(stringLiteral("t1", "age"), stringLiteral("t2", "old"))})));
    EXPECT_EQ(lines(errors), Lines{"s1 E_TYPE Expected int64, got string"});
    // The column type is recorded under the id of the db_field node, f1, even though the
    // assignment itself was refused for storing a string in an int64 column.
    EXPECT_EQ(context.dbFieldTypes, (std::map<std::string, std::string>{{"f1", "int64"}}));
}

std::string forLoop(const std::string& step, const std::string& statements)
{
    // Counts from 1 to 9 with the variable i. The step is a whole JSON member with its leading
    // comma, or an empty string to leave the member out.
    return R"({"kind":"flow.for","id":"f1","var":"i","from":)" + intLiteral("lf", "1") + R"(,"to":)" +
           intLiteral("lt", "9") + step + R"(,"body":)" + statements + "}";
}

std::string whileLoop(const std::string& extra, const std::string& statements, const std::string& id = "w1")
{
    // The condition's id is the loop's id with a "c" behind it, so a nested loop needs an id of
    // its own, such as "w2". Text in extra must start with a comma.
    return R"({"kind":"flow.while","id":")" + id + R"(","condition":)" + boolLiteral(id + "c") + extra + R"(,"body":)" +
           statements + "}";
}

TEST(StatementChecks, Loops)
{
    // A type mismatch is reported at the statement that holds the operand: the float bound lf
    // shows up as a finding on f1. An unknown name, by contrast, is reported at the var node. The
    // shadowing row also shows that the body is a scope of its own, since declaring a string i
    // there brings no complaint about the read-only int64 i of the loop.
    expectOutcomes({
        {"literal zero step", body({forLoop(R"(,"step":)" + intLiteral("ls", "0"), "[]")}), {"f1 E_STEP Zero step"}},
        {"step held by a variable is not looked into",
         body({declare("d1", "z", "int64", intLiteral("l1", "0")), forLoop(R"(,"step":)" + var("v1", "z"), "[]")}), {}},
        {"float step", body({forLoop(R"(,"step":)" + floatLiteral("ls", "1.5"), "[]")}), {"f1 E_TYPE Expected int64, got float64"}},
        {"float bound",
         body({R"({"kind":"flow.for","id":"f1","var":"i","from":)" + floatLiteral("lf", "1") + R"(,"to":)" +
               intLiteral("lt", "9") + R"(,"body":[]})"}),
         {"f1 E_TYPE Expected int64, got float64"}},
        {"the loop variable is read-only",
         body({forLoop("", block({R"({"kind":"op.assign","id":"s1","left":)" + var("v1", "i") + R"(,"right":)" +
                                  intLiteral("l1", "1") + "}"}))}),
         {"s1 E_READONLY Target not writable"}},
        {"the loop variable may be shadowed in its body and is gone after the loop",
         body({forLoop("", block({declare("d1", "i", "string", stringLiteral("t1", "s")), output("o1", var("v1", "i")),
                                  R"({"kind":"flow.break","id":"k1"})", R"({"kind":"flow.continue","id":"k2"})"})),
               output("o2", var("v2", "i"))}),
         {"v2 E_NAME Unknown name: i", "o2 E_TYPE " + kDisplayScalar}},
        {"while condition must be bool",
         body({R"({"kind":"flow.while","id":"w1","condition":)" + intLiteral("l1", "1") + R"(,"body":[]})"}),
         {"w1 E_TYPE Expected bool, got int64"}},
        {"unbounded must be a boolean", body({whileLoop(R"(,"unbounded":"yes")", "[]")}), {"w1 E_FIELD unbounded must be boolean"}},
        {"unbounded true", body({whileLoop(R"(,"unbounded":true)", block({R"({"kind":"flow.break","id":"k1"})"}))}), {}},
        {"loop control outside a loop",
         body({R"({"kind":"flow.break","id":"k1"})", R"({"kind":"flow.continue","id":"k2"})"}),
         {"k1 E_FLOW Loop control outside loop", "k2 E_FLOW Loop control outside loop"}},
    });
}

TEST(StatementChecks, WhileTimeout)
{
    struct Timeout {
        const char* json;
        bool valid;
    };
    // Each entry is raw JSON, so the inner quotes belong to the value: "500" as a string passes,
    // while the bare number 500 is refused although it lies in the range. The pair 86400000 and
    // 86400001 marks the upper limit, and "1" and "0" the lower. Leading zeros, signs, spaces and
    // units are refused, and the last entry has twenty digits, too many for a 64-bit integer.
    const Timeout timeouts[] = {
        {R"("86400000")", true}, {R"("1")", true},      {R"("500")", true},        {R"("0")", false},
        {R"("0500")", false},    {R"(" 500")", false},  {R"("500ms")", false},     {R"("86400001")", false},
        {R"("-5")", false},      {R"("+5")", false},    {R"("")", false},          {"500", false},
        {R"("99999999999999999999")", false},
    };
    for (const Timeout& timeout : timeouts) {
        // All rows share one expectation line, so the trace is what tells which timeout failed.
        SCOPED_TRACE(timeout.json);
        const Lines expected = timeout.valid ? Lines{} : Lines{"w1 E_FIELD timeout_ms must be decimal string 1..86400000"};
        EXPECT_EQ(validate(body({whileLoop(R"(,"timeout_ms":)" + std::string(timeout.json), "[]")})).errors, expected);
    }
}

std::string switchOn(const std::string& selector, const std::vector<std::string>& branches)
{
    // Branches are taken as they come, so a test can pass none at all, two defaults, or an element
    // that is neither a case nor a default.
    return R"({"kind":"flow.switch","id":"sw","selector":)" + selector + R"(,"body":)" + block(branches) + "}";
}

std::string caseOf(const std::string& id, const std::string& value, const std::string& statements)
{
    return R"({"kind":"flow.case","id":")" + id + R"(","value":)" + value + R"(,"body":)" + statements + "}";
}

std::string defaultOf(const std::string& id, const std::string& statements)
{
    return R"({"kind":"flow.default","id":")" + id + R"(","body":)" + statements + "}";
}

std::string returnInt(const std::string& id)
{
    // The literal's id is derived from the statement's: returnInt("r1") holds r1v. Two returns in
    // one function therefore need two ids.
    return R"({"kind":"flow.return","id":")" + id + R"(","expr":)" + intLiteral(id + "v", "1") + "}";
}

TEST(StatementChecks, SwitchAndIf)
{
    // Used as the sole statement of a function, so that whether the function may fall through
    // depends on the switch alone. The variant below drops just the default, which is enough to
    // change the answer.
    const std::string returningSwitch = switchOn(
        intLiteral("sel", "1"), {caseOf("k1", intLiteral("cv", "1"), block({returnInt("r1")})), defaultOf("k2", block({returnInt("r2")}))});
    const std::string switchWithoutDefault =
        switchOn(intLiteral("sel", "1"), {caseOf("k1", intLiteral("cv", "1"), block({returnInt("r1")}))});
    // A switch counts as returning when it has a default and every branch returns; an empty case
    // body or a lacking default leaves a way out, and the finding then goes to the function f1,
    // not to the switch. In the foreign element row q is undeclared and used twice, so the absence
    // of findings on v1 and v2 proves that the checker did not go into the flow.if.
    expectOutcomes({
        {"every case and the default return", program("[]", function("f1", "int64", "[]", block({returningSwitch}))), {}},
        {"no default never ends", program("[]", function("f1", "int64", "[]", block({switchWithoutDefault}))),
         {"f1 E_RETURN Nonvoid function may fall through"}},
        {"a case that falls out",
         program("[]", function("f1", "int64", "[]",
             block({switchOn(intLiteral("sel", "1"), {caseOf("k1", intLiteral("cv", "1"), "[]"), defaultOf("k2", block({returnInt("r2")}))})}))),
         {"f1 E_RETURN Nonvoid function may fall through"}},
        {"two defaults", body({switchOn(intLiteral("sel", "1"), {defaultOf("k1", "[]"), defaultOf("k2", "[]")})}),
         {"k2 E_SWITCH Duplicate default"}},
        {"a foreign element is reported and not looked into",
         body({switchOn(intLiteral("sel", "1"),
                        {R"({"kind":"flow.if","id":"i1","condition":)" + var("v1", "q") + R"(,"then":)" +
                         block({output("o1", var("v2", "q"))}) + "}"})}),
         {"i1 E_SWITCH Expected Case or Default"}},
        {"case value of another type, reported at the case",
         body({switchOn(intLiteral("sel", "1"), {caseOf("k1", stringLiteral("cv", "one"), "[]")})}),
         {"k1 E_TYPE Expected int64, got string"}},
        {"array selector", body({switchOn(emptyArray("a1", "int64[]"), {})}), {"sw E_TYPE Switch requires scalar"}},
        {"unknown selector is reported again", body({switchOn(var("v1", "q"), {})}),
         {"v1 E_NAME Unknown name: q", "sw E_TYPE Switch requires scalar"}},
        {"switch body not an array",
         body({R"({"kind":"flow.switch","id":"sw","selector":)" + stringLiteral("sel", "a") + "}"}),
         {"sw E_FIELD Expected array: body"}},
        {"if condition must be bool",
         body({R"({"kind":"flow.if","id":"i1","condition":)" + intLiteral("l1", "1") + R"(,"then":[]})"}),
         {"i1 E_TYPE Expected bool, got int64"}},
    });
}

TEST(StatementChecks, Returns)
{
    // The undeclared q serves as a probe: if the checker typed the value, v1 would be reported as
    // well. In the last row r2 satisfies the function's need to return, which leaves the misplaced
    // r1 as the one finding; a process body does not count as being inside the function.
    expectOutcomes({
        {"return in the main program, value not typed",
         body({R"({"kind":"flow.return","id":"r1","expr":)" + var("v1", "q") + "}"}), {"r1 E_RETURN Return outside function"}},
        {"void function returning a value, value not typed",
         program("[]", function("f1", "void", "[]", block({R"({"kind":"flow.return","id":"r1","expr":)" + var("v1", "q") + "}"}))),
         {"r1 E_RETURN Void return has value"}},
        {"void function returning nothing",
         program("[]", function("f1", "void", "[]", block({R"({"kind":"flow.return","id":"r1"})"}))), {}},
        {"mistyped return",
         program("[]", function("f1", "int64", "[]",
                                block({R"({"kind":"flow.return","id":"r1","expr":)" + stringLiteral("t1", "x") + "}"}))),
         {"r1 E_TYPE Expected int64, got string"}},
        {"return inside a branch of a function",
         program("[]", function("f1", "int64", "[]", block({parallel("p", {block({returnInt("r1")}), "[]"}), returnInt("r2")}))),
         {"r1 E_RETURN Return outside function"}},
    });
}

TEST(StatementChecks, ConcurrentBlocks)
{
    // One above the limit of eight. Together with the rows for one and eight processes it covers
    // both ends of the range.
    std::vector<std::string> nine(9, "[]");
    // Entering a branch resets the loop state: k1 is refused although the while loop w1 surrounds
    // the whole parallel block, whereas k2 is accepted because w2 starts within the branch. The
    // async form is stricter than the parallel one and takes exactly two processes, so three are
    // refused there.
    expectOutcomes({
        {"one process", body({parallel("p", {"[]"})}), {"p E_PARALLEL Expected 2..8 processes"}},
        {"nine processes", body({parallel("p", nine)}), {"p E_PARALLEL Expected 2..8 processes"}},
        {"eight processes", body({parallel("p", std::vector<std::string>(8, "[]"))}), {}},
        {"async with three", body({parallel("a", {"[]", "[]", "[]"}, "fn.async")}),
         {"a E_PARALLEL Async requires exactly two processes (task, continuation)"}},
        {"async with two", body({parallel("a", {"[]", "[]"}, "fn.async")}), {}},
        {"an element that is not a process is not looked into",
         body({R"({"kind":"fn.parallel","id":"p","body":[{"kind":"fn.process","id":"p1","body":[]},
               {"kind":"flow.if","id":"i1","condition":)" + var("v1", "q") + R"(,"then":[]}]})"}),
         {"i1 E_PARALLEL Expected Process"}},
        {"loop control needs a loop of the branch itself",
         body({whileLoop("", block({parallel("p", {block({R"({"kind":"flow.break","id":"k1"})"}),
                                                    block({whileLoop("", block({R"({"kind":"flow.break","id":"k2"})"}), "w2")})})}))}),
         {"k1 E_FLOW Loop control outside loop"}},
    });
}

TEST(StatementChecks, BranchesSeeOnlyProtectedNames)
{
    // The pair differs in the protected flag, which decides whether a branch can see an outer
    // variable.
    const std::string shared = declare("d1", "x", "int64", intLiteral("l1", "1"), R"(,"protected":true)");
    const std::string plain = declare("d2", "y", "int64", intLiteral("l2", "2"));
    // Hiding a name lasts only as long as the branch: o3 uses y after the block without a finding.
    // Lookup stops at the nearest namesake, so the unprotected string x hides the protected int64
    // x instead of letting it show through. A hidden name is reported just like an undeclared one,
    // and the output using it then fails its type check too.
    expectOutcomes({
        {"protected usable, unprotected unknown",
         body({shared, plain, parallel("p", {block({output("o1", var("v1", "x"))}), block({output("o2", var("v2", "y"))})}),
               output("o3", var("v3", "y"))}),
         {"v2 E_NAME Unknown name: y", "o2 E_TYPE " + kDisplayScalar}},
        {"a use inside a branch counts as a reference",
         body({shared, parallel("p", {block({output("o1", var("v1", "x"))}), "[]"})}), {}, {}},
        {"an unprotected inner name hides an outer protected one",
         body({shared, R"({"kind":"flow.if","id":"i1","condition":)" + boolLiteral("b1") + R"(,"then":)" +
                           block({declare("d3", "x", "string", stringLiteral("t1", "s")), output("o0", var("v0", "x")),
                                  parallel("p", {block({output("o1", var("v1", "x"))}), "[]"})}) +
                           "}"}),
         {"v1 E_NAME Unknown name: x", "o1 E_TYPE " + kDisplayScalar}},
        {"names declared in one branch are gone in the next",
         body({parallel("p", {block({declare("d1", "z", "int64", intLiteral("l1", "1"))}), block({output("o1", var("v1", "z"))})})}),
         {"v1 E_NAME Unknown name: z", "o1 E_TYPE " + kDisplayScalar}},
        {"function parameters are not visible",
         program("[]", function("f1", "void", R"([{"kind":"param","id":"pa","name":"a","type":"int64","mode":"value"}])",
                                block({parallel("p", {block({output("o1", var("v1", "a"))}), "[]"})}))),
         {"v1 E_NAME Unknown name: a", "o1 E_TYPE " + kDisplayScalar}},
    });
}

TEST(StatementChecks, BranchesRefuseEffects)
{
    // Protected, so that statements in both branches can name it; otherwise unknown-name findings
    // would mix with the effect findings under test.
    const std::string text = declare("d1", "s", "string", stringLiteral("t0", "x"), R"(,"protected":true)");
    // Apart from where they stand, these statements are valid. The variable g is declared inside
    // the block itself, because an unprotected one from outside would be unknown in a branch.
    // Hence each finding below comes from the refusal alone, and the same text can be reused
    // outside a branch with no findings.
    const std::string refused = block({
        declare("d2", "g", "float64[][]", emptyArray("a0", "float64[][]")),
        R"({"kind":"ext.call","id":"x1","operation":"ext.eigen.inverse","args":[)" + var("v1", "g") + R"(],"target":)" +
            var("v2", "g") + "}",
        R"({"kind":"net.close","id":"n1","args":[]})",
        R"({"kind":"key.flush","id":"k1"})",
        R"({"kind":"term.clear","id":"t1","args":[]})",
        R"({"kind":"io.input","id":"i1","target":)" + var("v3", "s") + R"(,"prompt":)" + stringLiteral("t2", "?") + "}",
        R"({"kind":"sys.progress","id":"g1","current":)" + intLiteral("l1", "1") + R"(,"total":)" + intLiteral("l2", "2") + "}",
        R"({"kind":"io.display","id":"o1","expr":)" + emptyArray("a1", "int64[]") + "}",
    });
    // The counterpart: showing a scalar and waiting are permitted in a branch. The string goes
    // through io.display here, which is refused in the other branch for an array, so it is the
    // operand and not the kind that makes the difference.
    const std::string allowed = block({
        output("o2", var("v4", "s")),
        R"({"kind":"io.display","id":"o3","expr":)" + stringLiteral("t3", "x") + "}",
        R"({"kind":"fn.wait","id":"w1","expr":)" + intLiteral("l3", "5") + "}",
    });
    // The seven statements after the declaration give one finding each, in program order. For the
    // second row substr cuts off the outer brackets, turning "[a,b]" into "a,b", so that body()
    // can join the statements to the declaration of s at the same level.
    expectOutcomes({
        {"refused inside a branch, then checked as usual", body({text, parallel("p", {refused, allowed})}),
         {"x1 E_EFFECT Native call unavailable in concurrent branches",
          "n1 E_EFFECT Network unavailable in concurrent branches",
          "k1 E_EFFECT Keyboard unavailable in concurrent branches",
          "t1 E_EFFECT Terminal unavailable in concurrent branches", "i1 E_INPUT Input not allowed in concurrent process",
          "g1 E_TYPE Progress unavailable in concurrent branches",
          "o1 E_TYPE Scientific display unavailable in concurrent branches"}},
        {"the same statements outside a branch", body({text, refused.substr(1, refused.size() - 2)}), {}},
    });
}

TEST(StatementChecks, TimerWaitInputProgress)
{
    // Three possible targets: n is a writable int64, k a read-only one, and a is writable but an
    // array. With k just the write check can fail, with a just the type check.
    const std::string counters = declare("d1", "n", "int64", intLiteral("l0", "0")) + "," +
                                 declare("d2", "k", "int64", intLiteral("l9", "0"), R"(,"readonly":true)") + "," +
                                 declare("d3", "a", "int64[]", emptyArray("a0", "int64[]"));
    auto input = [](const std::string& target, const std::string& prompt) {
        return R"({"kind":"io.input","id":"i1","target":)" + target + R"(,"prompt":)" + prompt + "}";
    };
    // An unknown target is neither writable nor scalar, which is why input adds two findings to
    // the name error. Progress checks its operands separately, so one wrong operand does not keep
    // the other from being reported.
    expectOutcomes({
        {"wait takes int64", body({R"({"kind":"fn.wait","id":"w1","expr":)" + floatLiteral("l1", "0.5") + "}"}),
         {"w1 E_TYPE Expected int64, got float64"}},
        {"timer into a read-only int64", body({counters, R"({"kind":"fn.timer","id":"m1","target":)" + var("v1", "k") + "}"}),
         {"m1 E_READONLY Timer destination not writable"}},
        {"timer into an array", body({counters, R"({"kind":"fn.timer","id":"m1","target":)" + var("v1", "a") + "}"}),
         {"m1 E_TYPE Expected int64, got int64[]"}},
        {"input into a read-only variable", body({counters, input(var("v1", "k"), stringLiteral("t1", "?"))}),
         {"i1 E_READONLY Input target not writable"}},
        {"input into an array", body({counters, input(var("v1", "a"), stringLiteral("t1", "?"))}),
         {"i1 E_TYPE Input requires scalar"}},
        {"input into an unknown name is reported three times",
         body({input(var("v1", "q"), stringLiteral("t1", "?"))}),
         {"v1 E_NAME Unknown name: q", "i1 E_READONLY Input target not writable", "i1 E_TYPE Input requires scalar"}},
        {"input prompt must be a string", body({counters, input(var("v1", "n"), intLiteral("l1", "1"))}),
         {"i1 E_TYPE Expected string, got int64"}},
        {"progress takes int64",
         body({R"({"kind":"sys.progress","id":"g1","current":)" + floatLiteral("l1", "1") + R"(,"total":)" +
               boolLiteral("b1") + "}"}),
         {"g1 E_TYPE Expected int64, got float64", "g1 E_TYPE Expected int64, got bool"}},
    });
}

TEST(StatementChecks, DisplayAndOutput)
{
    // The findings are stored without a node id, since the tested statement is o1 in every row;
    // the loop below puts the id in front.
    struct Display {
        const char* kind;
        std::string expr;
        const char* view;  // JSON value, or null for none
        std::vector<std::string> findings;
    };
    // One-dimensional numeric arrays take plot and bar, two-dimensional ones image and table, and
    // matrix64 sides with the latter. Without a view the array is accepted too. Three dimensions
    // or bool elements are refused outright, and a scalar accepts no view other than auto. For
    // io.output even a one-dimensional array is refused. The view "5" becomes a JSON number and
    // gets the same message as an unknown view name.
    const std::vector<Display> displays = {
        {"io.display", emptyArray("e", "float64[]"), nullptr, {}},
        {"io.display", emptyArray("e", "float64[]"), R"("plot")", {}},
        {"io.display", emptyArray("e", "int64[]"), R"("bar")", {}},
        {"io.display", emptyArray("e", "float64[]"), R"("image")", {"E_FIELD Invalid display view for array rank"}},
        {"io.display", emptyArray("e", "int64[][]"), R"("image")", {}},
        {"io.display", emptyArray("e", "int64[][]"), R"("plot")", {"E_FIELD Invalid display view for array rank"}},
        {"io.display", emptyArray("e", "float64[][]"), R"("table")", {}},
        {"io.display", matrix("e"), R"("image")", {}},
        {"io.display", matrix("e"), R"("bar")", {"E_FIELD Invalid display view for array rank"}},
        {"io.display", emptyArray("e", "int64[]"), "5", {"E_FIELD Invalid display view for array rank"}},
        {"io.display", emptyArray("e", "int64[]"), R"("chart")", {"E_FIELD Invalid display view for array rank"}},
        {"io.display", emptyArray("e", "int64[][][]"), nullptr, {"E_TYPE " + kDisplayScalar}},
        {"io.display", emptyArray("e", "bool[]"), nullptr, {"E_TYPE " + kDisplayScalar}},
        {"io.display", stringLiteral("e", "x"), R"("auto")", {}},
        {"io.display", stringLiteral("e", "x"), R"("plot")", {"E_FIELD Scalar display requires auto"}},
        {"io.output", emptyArray("e", "int64[]"), nullptr, {"E_TYPE " + kDisplayScalar}},
        {"io.output", stringLiteral("e", "x"), R"("table")", {"E_FIELD Scalar display requires auto"}},
        {"io.output", boolLiteral("e"), nullptr, {}},
    };
    for (const Display& display : displays) {
        // A null view leaves the member out altogether, which is a different case from the
        // explicit "auto".
        const std::string view = display.view ? R"(,"view":)" + std::string(display.view) : "";
        const std::string statement =
            R"({"kind":")" + std::string(display.kind) + R"(","id":"o1","expr":)" + display.expr + view + "}";
        SCOPED_TRACE(statement);
        Lines expected;
        for (const std::string& finding : display.findings) expected.push_back("o1 " + finding);
        EXPECT_EQ(validate(body({statement})).errors, expected);
    }
}

TEST(StatementChecks, CallStatements)
{
    // One function with a result and one without, both free of parameters, so that the call's
    // arguments cannot add findings and the handling of the result stands alone.
    const std::string functions = R"([
        {"kind":"fn.define","id":"f1","name":"give","return":"int64","params":[],"body":[)" + returnInt("r1") + R"(]},
        {"kind":"fn.define","id":"f2","name":"act","return":"void","params":[],"body":[]}])";
    const std::string n = declare("d1", "n", "int64", intLiteral("l1", "0"));
    const std::string k = declare("d2", "k", "int64", intLiteral("l2", "0"), R"(,"readonly":true)");
    // The result is a complete member with its leading comma, or an empty string for a call that
    // stores nothing.
    auto call = [](const std::string& name, const std::string& result) {
        return R"({"kind":"fn.call","id":"c1","name":")" + name + R"(","args":[])" + result + "}";
    };
    // A result must be stored unless the function is void. A void call with a target fails as an
    // ordinary type mismatch, int64 against void. An unknown function is not taken for void, so
    // calling one without a target brings both findings.
    expectOutcomes({
        {"result stored", program(block({n, call("give", R"(,"result":)" + var("v1", "n"))}), functions), {}},
        {"non-void result dropped", program(block({call("give", "")}), functions),
         {"c1 E_CALL Result target required"}},
        {"void call", program(block({call("act", "")}), functions), {}},
        {"void call into a target", program(block({n, call("act", R"(,"result":)" + var("v1", "n"))}), functions),
         {"c1 E_TYPE Expected int64, got void"}},
        {"read-only result", program(block({k, call("give", R"(,"result":)" + var("v1", "k"))}), functions),
         {"c1 E_READONLY Result not writable"}},
        {"unknown function without result", program(block({call("nothing", "")}), functions),
         {"c1 E_CALL Unknown function: nothing", "c1 E_CALL Result target required"}},
    });
}

std::string matrixArgs(int count)
{
    // The arguments a0, a1 and so on all refer to the same variable g, which the program must
    // declare with a suitable type. A count of 0 gives "[]".
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(var("a" + std::to_string(i), "g"));
    return block(args);
}

std::string nativeCall(const std::string& operation, const std::string& args, const std::string& target)
{
    return R"({"kind":"ext.call","id":"x1","operation":")" + operation + R"(","args":)" + args + R"(,"target":)" +
           target + "}";
}

TEST(StatementChecks, NativeCalls)
{
    // The first three are matrix-like, the third read-only; n and a have types that a native call
    // refuses. Each row declares just the ones it needs.
    const std::string grid = declare("d1", "g", "float64[][]", emptyArray("e1", "float64[][]"));
    const std::string mat = declare("d2", "m", "matrix64", matrix("mx"));
    const std::string fixedMatrix = declare("d3", "k", "matrix64", matrix("my"), R"(,"readonly":true)");
    const std::string count = declare("d4", "n", "int64", intLiteral("l1", "0"));
    const std::string ints = declare("d5", "a", "int64[]", emptyArray("e2", "int64[]"));
    // The values 16 and 17 arguments, and 96 and 97 bytes, sit on either side of the two limits.
    // The operation is checked for its length and not looked up: the made-up "op" passes. An empty
    // one is reported twice, first as a missing string and then as an invalid ID. Arguments and
    // target may be float64[][] or matrix64, yet the message for another type names float64[][]
    // alone.
    expectOutcomes({
        {"matrices and float64[][] arrays",
         body({grid, mat, nativeCall("ext.eigen.multiply", block({var("v1", "g"), var("v2", "m")}), var("v3", "m"))}), {}},
        {"sixteen arguments", body({grid, nativeCall("op", matrixArgs(16), var("v1", "g"))}), {}},
        {"seventeen arguments", body({grid, nativeCall("op", matrixArgs(17), var("v1", "g"))}),
         {"x1 E_ARITY Native call requires 1..16 matrices"}},
        {"no argument", body({grid, nativeCall("op", "[]", var("v1", "g"))}),
         {"x1 E_ARITY Native call requires 1..16 matrices"}},
        {"operation of 96 bytes", body({grid, nativeCall(std::string(96, 'o'), matrixArgs(1), var("v1", "g"))}), {}},
        {"operation of 97 bytes", body({grid, nativeCall(std::string(97, 'o'), matrixArgs(1), var("v1", "g"))}),
         {"x1 E_FIELD Invalid external operation ID"}},
        {"empty operation", body({grid, nativeCall("", matrixArgs(1), var("v1", "g"))}),
         {"x1 E_FIELD Expected nonempty string: operation", "x1 E_FIELD Invalid external operation ID"}},
        {"int64[] argument", body({grid, ints, nativeCall("op", block({var("v1", "a")}), var("v2", "g"))}),
         {"x1 E_TYPE Expected float64[][], got int64[]"}},
        {"int64 target", body({grid, count, nativeCall("op", matrixArgs(1), var("v1", "n"))}),
         {"x1 E_TYPE Expected float64[][], got int64"}},
        {"read-only target", body({grid, fixedMatrix, nativeCall("op", matrixArgs(1), var("v1", "k"))}),
         {"x1 E_READONLY Native destination not writable"}},
    });
}

TEST(StatementChecks, NetworkKeyboardAndTerminalTables)
{
    const std::string flag = declare("d1", "ok", "bool", boolLiteral("b0"));
    const std::string count = declare("d2", "n", "int64", intLiteral("l0", "0"));
    // Read-only, yet of the type net.receive stores, so that row can fail on the write check
    // alone.
    const std::string bytes = declare("d3", "bytes", "int64[]", emptyArray("e0", "int64[]"), R"(,"readonly":true)");
    // An empty string leaves the member out instead of writing an empty array, so the rows for
    // net.close, the key kinds and term.clear also show that args may be absent.
    auto statement = [](const std::string& kind, const std::string& args, const std::string& target) {
        return R"({"kind":")" + kind + R"(","id":"s1")" + (args.empty() ? "" : R"(,"args":)" + args) +
               (target.empty() ? "" : R"(,"target":)" + target) + "}";
    };
    // Valid operands for net.connect in order: a string, then two int64 values. Rows that test the
    // target reuse them so that the arguments stay silent.
    const std::string connectArgs = block({stringLiteral("h", "10.0.0.1"), intLiteral("p", "80"), intLiteral("t", "100")});
    // The tables differ in what follows a wrong count. A network statement stops there, so the
    // undeclared q1 and q2 go unreported, whereas a terminal statement still types the arguments
    // it has and reports "80" as a string as well. For key.getkey, type and writability are
    // checked independently, and a read-only array fails both.
    expectOutcomes({
        {"net.connect as the table says", body({flag, statement("net.connect", connectArgs, var("v1", "ok"))}), {}},
        {"net.connect with two arguments: arguments not typed",
         body({flag, statement("net.connect", block({var("q1", "q"), var("q2", "q")}), var("v1", "ok"))}),
         {"s1 E_ARITY Wrong network argument count"}},
        {"net.connect arguments typed in order",
         body({flag, statement("net.connect", block({intLiteral("h", "1"), intLiteral("p", "80"), stringLiteral("t", "x")}),
                                  var("v1", "ok"))}),
         {"s1 E_TYPE Expected string, got int64", "s1 E_TYPE Expected int64, got string"}},
        {"net.connect into an int64", body({count, statement("net.connect", connectArgs, var("v1", "n"))}),
         {"s1 E_TYPE Expected bool, got int64"}},
        {"net.receive into a read-only array",
         body({bytes, statement("net.receive", block({intLiteral("m", "8"), intLiteral("t", "100")}), var("v1", "bytes"))}),
         {"s1 E_READONLY Network destination not writable"}},
        {"net.close stores nothing", body({statement("net.close", "", "")}), {}},
        {"key.inkey into a bool", body({flag, statement("key.inkey", "", var("v1", "ok"))}),
         {"s1 E_TYPE Expected int64, got bool"}},
        {"key.available into an int64", body({count, statement("key.available", "", var("v1", "n"))}),
         {"s1 E_TYPE Expected bool, got int64"}},
        {"key.getkey into a read-only array", body({bytes, statement("key.getkey", "", var("v1", "bytes"))}),
         {"s1 E_TYPE Expected int64, got int64[]", "s1 E_READONLY Keyboard destination not writable"}},
        {"key.flush has no target", body({statement("key.flush", "", "")}), {}},
        {"term.size as the table says", body({statement("term.size", block({intLiteral("c", "80"), intLiteral("r", "25")}), "")}), {}},
        {"term.size with one string: count and type both reported",
         body({statement("term.size", block({stringLiteral("c", "80")}), "")}),
         {"s1 E_ARITY Wrong terminal argument count", "s1 E_TYPE Expected int64, got string"}},
        {"term.write takes a string", body({statement("term.write", block({intLiteral("c", "1")}), "")}),
         {"s1 E_TYPE Expected string, got int64"}},
        {"term.visible takes a bool", body({statement("term.visible", block({boolLiteral("c")}), "")}), {}},
        {"term.clear without args", body({statement("term.clear", "", "")}), {}},
    });
}

TEST(StatementChecks, UnsupportedKinds)
{
    // Kinds such as fn.process and flow.case are known, but are accepted just inside their own
    // container; as plain statements they end up with the unrecognised ones. If the kind is
    // absent, the second message ends in a space because the empty name is still appended.
    expectOutcomes({
        {"process outside a concurrent block", body({R"({"kind":"fn.process","id":"p1","body":[]})"}),
         {"p1 E_KIND Unsupported statement: fn.process"}},
        {"case outside a switch", body({caseOf("k1", intLiteral("l1", "1"), "[]")}),
         {"k1 E_KIND Unsupported statement: flow.case"}},
        {"function definition in a body", body({R"({"kind":"fn.define","id":"f1","name":"g","return":"void","params":[],"body":[]})"}),
         {"f1 E_KIND Unsupported statement: fn.define"}},
        {"expression as a statement", body({intLiteral("l1", "1")}), {"l1 E_KIND Unsupported statement: literal"}},
        {"kinds are case-sensitive", body({R"({"kind":"Flow.stop","id":"s1"})"}), {"s1 E_KIND Unsupported statement: Flow.stop"}},
        {"no kind", body({R"({"id":"s1"})"}),
         {"s1 E_FIELD Expected nonempty string: kind", "s1 E_KIND Unsupported statement: "}},
    });
}

// The families' own operand checks are theirs; here only that each kind reaches one.
TEST(StatementChecks, LibraryStatementsAreRoutedToTheirFamilies)
{
    // These statements carry nothing but a kind and an id, so findings about absent operands are
    // to be expected and are not compared.
    for (const char* kind : {"io.read", "io.write", "io.listdir", "io.binary_read", "io.image_read", "io.image_write",
                             "list.append", "list.pop", "tree.add", "db.insert", "op.copy", "op.sort", "draw.clear",
                             "draw.text"}) {
        SCOPED_TRACE(kind);
        // A kind that reaches no family would show up by this message text. A kind without
        // findings passes too, as the loop then has nothing to check.
        for (const std::string& error : validate(body({R"({"kind":")" + std::string(kind) + R"(","id":"s1"})"})).errors)
            EXPECT_EQ(error.find("Unsupported statement"), std::string::npos) << error;
    }
}

}  // namespace
