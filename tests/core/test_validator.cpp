/*
 * Feeds small JSON programs to the validator and compares the lines it reports, in their order,
 * with the expected ones. A case for expectOutcomes is a name, a document, the error lines and,
 * where given, the warning lines; a line reads node id, code, message, with - when there is no id.
 * The order follows the walk: header, function signatures, function bodies, main body, and an
 * expression before the type check of the statement that holds it. Later tests use a CheckContext
 * directly to look at its state between runs, its rule table and its depth limit.
 */
#include "core/check_context.h"
#include "core/kind_table.h"
#include "core/library_rules.h"
#include "core/validator_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vek::J;
using namespace vek::validator_test;

TEST(ValidatorDocument, HeaderAndTopLevelArrays)
{
    // A bad header does not stop the check: with a wrong schema and no functions array, the body
    // is still walked and k1 is reported. The version is compared as a number, so 1.0 passes and
    // the string "1" fails.
    expectOutcomes({
        {"empty program", program("[]"), {}},
        {"version 1.0 is the number 1",
         R"({"schema":"vek.ast","version":1.0,"functions":[],"body":[]})", {}},
        {"version given as a string",
         R"({"schema":"vek.ast","version":"1","functions":[],"body":[]})",
         {"- E_SCHEMA Expected vek.ast version 1"}},
        {"version 2", R"({"schema":"vek.ast","version":2,"functions":[],"body":[]})",
         {"- E_SCHEMA Expected vek.ast version 1"}},
        {"wrong schema and no functions; the body is still checked",
         R"({"schema":"vek.fragment","version":1,"body":[{"kind":"flow.break","id":"k1"}]})",
         {"- E_SCHEMA Expected vek.ast version 1", "- E_FIELD Expected array: functions",
          "k1 E_FLOW Loop control outside loop"}},
        {"body missing", R"({"schema":"vek.ast","version":1,"functions":[]})",
         {"- E_FIELD Expected array: body"}},
    });
}

TEST(ValidatorDocument, BudgetMillions)
{
    struct Budget {
        const char* json;
        bool valid;
    };
    // The entries are raw JSON text, so the inner quotes decide between string and number. Both
    // forms must be whole and within 1 to 100000. Leading zeros do not count, so "000100" is 100;
    // a sign, a space, an empty string or a fraction is refused.
    const Budget budgets[] = {
        {R"("000100")", true}, {R"("007")", true},  {"100000", true},      {R"("100000")", true},
        {"1", true},           {"0", false},        {"1.5", false},        {R"("0")", false},
        {"100001", false},     {R"("1234567")", false}, {R"("+100")", false}, {R"("")", false},
        {R"(" 12")", false},   {"true", false},     {"null", false},
    };
    for (const Budget& budget : budgets) {
        SCOPED_TRACE(budget.json);
        const std::string document =
            R"({"schema":"vek.ast","version":1,"functions":[],"body":[],"budget_millions":)" +
            std::string(budget.json) + "}";
        const Lines expected = budget.valid ? Lines{} : Lines{"- E_FIELD budget_millions must be 1..100000"};
        EXPECT_EQ(validate(document).errors, expected);
    }
}

TEST(ValidatorDocument, NodeShapeAndIds)
{
    // IDs share one namespace, so the parameter p1 and the literal p1 collide. A missing id is not
    // recorded: two nodes without one give two field errors and no duplicate error. For the number
    // 7 the text 7 is recorded, which is why the string "7" then collides. A statement that is not
    // an object goes on with an empty kind, so its last message ends after the colon.
    expectOutcomes({
        {"second use of an id",
         program(R"([{"kind":"sys.comment","id":"c1","text":""},
                     {"kind":"sys.comment","id":"c1","text":""}])"),
         {"c1 E_ID Duplicate node ID"}},
        {"ids are unique across functions, statements and expressions",
         program(R"([{"kind":"io.output","id":"o1","expr":{"kind":"literal","id":"p1","type":"int64","value":"1"}}])",
                 R"([{"kind":"fn.define","id":"f1","name":"f","return":"void","body":[],
                      "params":[{"kind":"param","id":"p1","name":"a","type":"int64","mode":"value"}]}])"),
         {"p1 E_ID Duplicate node ID"}},
        {"missing ids are reported and never collide",
         program(R"([{"kind":"sys.comment","text":""},{"kind":"sys.comment","text":""}])"),
         {"- E_FIELD Expected nonempty string: id", "- E_FIELD Expected nonempty string: id"}},
        {"a numeric id is reported but recorded by its text",
         program(R"([{"kind":"sys.comment","id":7,"text":""},{"kind":"sys.comment","id":"7","text":""}])"),
         {"7 E_FIELD Expected nonempty string: id", "7 E_ID Duplicate node ID"}},
        {"a statement that is not an object",
         program("[5]"),
         {"- E_NODE Expected object", "- E_FIELD Expected nonempty string: kind",
          "- E_KIND Unsupported statement: "}},
    });
}

TEST(ValidatorDocument, UnreachableStatements)
{
    const std::string output1 =
        R"({"kind":"io.output","id":"o1","expr":{"kind":"literal","id":"l1","type":"int64","value":"1"}})";
    const std::string output2 =
        R"({"kind":"io.output","id":"o2","expr":{"kind":"literal","id":"l2","type":"int64","value":"2"}})";
    const std::string stop = R"({"kind":"flow.stop","id":"s1"})";
    const std::string comment = R"({"kind":"sys.comment","id":"c1","text":"after"})";
    // flow.stop ends a block, and an if ends it when both branches do. Without an else the path
    // past the then branch stays open, so o1 counts as reachable even though the condition is the
    // literal true. In the second case o3 follows flow.stop, but the errors keep its warning out.
    expectOutcomes({
        {"every statement after the end but comments",
         program("[" + stop + "," + comment + "," + output1 + "," + output2 + "]"),
         {},
         {"o1 W_UNREACHABLE Instruction after unconditional termination",
          "o2 W_UNREACHABLE Instruction after unconditional termination"}},
        {"unreachable statements are still checked, and an error drops every warning",
         program("[" + stop + R"(,{"kind":"io.output","id":"o3","expr":{"kind":"var","id":"v1","name":"x"}}])"),
         {"v1 E_NAME Unknown name: x", "o3 E_TYPE Display requires scalar or numeric vector/matrix"}},
        {"an if whose branches both stop ends its block",
         program(R"([{"kind":"flow.if","id":"i1","condition":{"kind":"literal","id":"b1","type":"bool","value":true},
                      "then":[)" + stop + R"(],"else":[{"kind":"flow.stop","id":"s2"}]},)" + output1 + "]"),
         {},
         {"o1 W_UNREACHABLE Instruction after unconditional termination"}},
        {"an if without else does not",
         program(R"([{"kind":"flow.if","id":"i1","condition":{"kind":"literal","id":"b1","type":"bool","value":true},
                      "then":[)" + stop + "]}," + output1 + "]"),
         {}},
    });
}

TEST(ValidatorDocument, UnusedLocals)
{
    // d2 stands before d1 in the program, yet the warning for d1 comes first, which shows the
    // sorting by id. The assignment is the sole use of c and is enough to keep it off the list.
    expectOutcomes({
        {"warned in declaration id order; assigned-only counts as referenced; loop variables never warn",
         program(R"([
            {"kind":"declare","id":"d2","name":"b","type":"int64","init":{"kind":"literal","id":"l1","type":"int64","value":"1"}},
            {"kind":"declare","id":"d1","name":"a","type":"int64","init":{"kind":"literal","id":"l2","type":"int64","value":"1"}},
            {"kind":"declare","id":"d3","name":"c","type":"int64","init":{"kind":"literal","id":"l3","type":"int64","value":"1"}},
            {"kind":"op.assign","id":"s1","left":{"kind":"var","id":"v1","name":"c"},
             "right":{"kind":"literal","id":"l4","type":"int64","value":"2"}},
            {"kind":"flow.for","id":"f1","var":"i","from":{"kind":"literal","id":"l5","type":"int64","value":"1"},
             "to":{"kind":"literal","id":"l6","type":"int64","value":"3"},"body":[]}])"),
         {},
         {"d1 W_UNUSED Local variable never referenced: a", "d2 W_UNUSED Local variable never referenced: b"}},
        {"locals of function bodies are warned too",
         program("[]", R"([{"kind":"fn.define","id":"f1","name":"f","return":"void","params":[],"body":[
            {"kind":"declare","id":"d1","name":"a","type":"bool","init":{"kind":"literal","id":"b1","type":"bool","value":false}}]}])"),
         {},
         {"d1 W_UNUSED Local variable never referenced: a"}},
    });
}

TEST(ValidatorDocument, Scopes)
{
    const std::string declareX =
        R"({"kind":"declare","id":"d1","name":"x","type":"int64","init":{"kind":"literal","id":"l1","type":"int64","value":"1"}})";
    const std::string outputX = R"({"kind":"io.output","id":"o1","expr":{"kind":"var","id":"v1","name":"x"}})";
    const std::string trueCondition = R"("condition":{"kind":"literal","id":"b1","type":"bool","value":true})";
    // One unknown name gives two lines: v1 has no known type, and the output then fails its own
    // type check. In the shadowing case x is int64 outside and string inside and is output once in
    // each block, so both declarations are referenced. The rejected identifier 1x is declared all
    // the same, hence its use in v1 adds no second error.
    expectOutcomes({
        {"a name declared in a block is gone after it",
         program(R"([{"kind":"flow.if","id":"i1",)" + trueCondition + ",\"then\":[" + declareX + "]}," + outputX + "]"),
         {"v1 E_NAME Unknown name: x", "o1 E_TYPE Display requires scalar or numeric vector/matrix"}},
        {"an inner block may shadow an outer name",
         program("[" + declareX + R"(,{"kind":"flow.if","id":"i1",)" + trueCondition + R"(,"then":[
            {"kind":"declare","id":"d2","name":"x","type":"string","init":{"kind":"literal","id":"t1","type":"string","value":"s"}},
            {"kind":"io.output","id":"o2","expr":{"kind":"var","id":"v2","name":"x"}}]},)" + outputX + "]"),
         {}},
        {"the same name twice in one block",
         program("[" + declareX + R"(,{"kind":"declare","id":"d2","name":"x","type":"int64",
            "init":{"kind":"literal","id":"l2","type":"int64","value":"2"}},)" + outputX + "]"),
         {"d2 E_SCOPE Duplicate local: x"}},
        {"an invalid identifier is reported and still declared",
         program(R"([{"kind":"declare","id":"d1","name":"1x","type":"int64","init":{"kind":"literal","id":"l1","type":"int64","value":"1"}},
                     {"kind":"io.output","id":"o1","expr":{"kind":"var","id":"v1","name":"1x"}}])"),
         {"d1 E_NAME Invalid identifier: 1x"}},
        {"functions do not see the main program's names",
         program("[" + declareX + "]", R"([{"kind":"fn.define","id":"f1","name":"f","return":"void","params":[],
            "body":[)" + outputX + "]}]"),
         {"v1 E_NAME Unknown name: x", "o1 E_TYPE Display requires scalar or numeric vector/matrix"}},
    });
}

// Builds the JSON text of one fn.define. The id, name and return type are put between quotes
// without escaping, so they must contain no quote or backslash; params and body are inserted as
// they stand and must already be JSON arrays.
std::string function(const std::string& id, const std::string& name, const std::string& returnType,
                     const std::string& params, const std::string& body)
{
    return R"({"kind":"fn.define","id":")" + id + R"(","name":")" + name + R"(","return":")" + returnType +
           R"(","params":)" + params + R"(,"body":)" + body + "}";
}

TEST(ValidatorDocument, FunctionSignatures)
{
    const std::string intParam = R"({"kind":"param","id":"p1","name":"a","type":"int64","mode":"value"})";
    // Signatures are read before the bodies are checked, so the duplicate f2 is reported ahead of
    // the missing name of p1 in f1. A rejected signature does not end the work: the return type
    // matrix is kept, it is not void, and the empty body therefore adds E_RETURN. A missing
    // parameter type gives two lines, the field error and the invalid parameter, while void or an
    // unknown mode gives one.
    expectOutcomes({
        {"not a fn.define; its body is still checked",
         program("[]", R"([{"kind":"fn.def","id":"f1","name":"f","return":"void","params":[],
            "body":[{"kind":"flow.break","id":"k1"}]}])"),
         {"f1 E_KIND Expected fn.define", "k1 E_FLOW Loop control outside loop"}},
        {"invalid name", program("[]", "[" + function("f1", "2f", "void", "[]", "[]") + "]"),
         {"f1 E_SIGNATURE Invalid function signature"}},
        {"invalid return type is kept as the return type",
         program("[]", "[" + function("f1", "f", "matrix", "[]", "[]") + "]"),
         {"f1 E_SIGNATURE Invalid function signature", "f1 E_RETURN Nonvoid function may fall through"}},
        {"params missing", program("[]", R"([{"kind":"fn.define","id":"f1","name":"f","return":"void","body":[]}])"),
         {"f1 E_FIELD Expected array: params"}},
        {"parameter of another kind",
         program("[]", "[" + function("f1", "f", "void",
             R"([{"kind":"parameter","id":"p1","name":"a","type":"int64","mode":"value"}])", "[]") + "]"),
         {"p1 E_KIND Expected param"}},
        {"parameter type missing",
         program("[]", "[" + function("f1", "f", "void", R"([{"kind":"param","id":"p1","name":"a","mode":"value"}])", "[]") + "]"),
         {"p1 E_FIELD Expected nonempty string: type", "p1 E_SIGNATURE Invalid parameter"}},
        {"parameter of type void",
         program("[]", "[" + function("f1", "f", "void", R"([{"kind":"param","id":"p1","name":"a","type":"void","mode":"value"}])", "[]") + "]"),
         {"p1 E_SIGNATURE Invalid parameter"}},
        {"parameter mode unknown",
         program("[]", "[" + function("f1", "f", "void", R"([{"kind":"param","id":"p1","name":"a","type":"int64","mode":"copy"}])", "[]") + "]"),
         {"p1 E_SIGNATURE Invalid parameter"}},
        {"parameter names are read when the bodies are checked, after every signature",
         program("[]", "[" + function("f1", "f", "void", R"([{"kind":"param","id":"p1","type":"int64","mode":"value"}])", "[]") +
                 "," + function("f2", "f", "void", "[]", "[]") + "]"),
         {"f2 E_NAME Duplicate function", "p1 E_FIELD Expected nonempty string: name", "p1 E_NAME Invalid identifier: "}},
        {"two parameters named alike; the body may declare a parameter's name again",
         program("[]", "[" + function("f1", "f", "void",
             "[" + intParam + R"(,{"kind":"param","id":"p2","name":"a","type":"string","mode":"value"}])",
             R"([{"kind":"declare","id":"d1","name":"a","type":"int64","init":{"kind":"var","id":"v1","name":"a"}}])") + "]"),
         {"p2 E_SCOPE Duplicate local: a"}},
    });
}

TEST(ValidatorDocument, DuplicateFunctionKeepsFirstSignatureAndChecksBothBodies)
{
    const std::string first = function("f1", "f", "int64", "[]",
        R"([{"kind":"flow.return","id":"r1","expr":{"kind":"literal","id":"l1","type":"int64","value":"1"}}])");
    const std::string second = function("f2", "f", "void",
        R"([{"kind":"param","id":"p1","name":"a","type":"string","mode":"value"}])",
        R"([{"kind":"io.output","id":"o1","expr":{"kind":"var","id":"v1","name":"y"}}])");
    // The call passes no arguments and stores an int64 result, which fits f1 and not f2; had the
    // second definition replaced the first, the call would no longer match. The unknown y stands
    // in the second body, so its line shows that this body is checked too.
    const std::string body = R"([
        {"kind":"declare","id":"d1","name":"r","type":"int64","init":{"kind":"literal","id":"l2","type":"int64","value":"0"}},
        {"kind":"fn.call","id":"c1","name":"f","args":[],"result":{"kind":"var","id":"v2","name":"r"}}])";
    expectOutcomes({
        {"duplicate function", program(body, "[" + first + "," + second + "]"),
         {"f2 E_NAME Duplicate function", "v1 E_NAME Unknown name: y",
          "o1 E_TYPE Display requires scalar or numeric vector/matrix"}},
    });
}

TEST(ValidatorDocument, NonvoidFallThrough)
{
    // The condition is literally true, but the fall-through check does not evaluate it: an if
    // without else still counts as able to pass by.
    const std::string condition = R"("condition":{"kind":"literal","id":"b1","type":"bool","value":true})";
    const std::string returnOne =
        R"({"kind":"flow.return","id":"r1","expr":{"kind":"literal","id":"l1","type":"int64","value":"1"}})";
    const std::string returnTwo =
        R"({"kind":"flow.return","id":"r2","expr":{"kind":"literal","id":"l2","type":"int64","value":"2"}})";
    // In the third case the object given as then is treated as an empty block, which falls
    // through, so f1 is reported although the else returns.
    expectOutcomes({
        {"if without else",
         program("[]", "[" + function("f1", "f", "int64", "[]",
             R"([{"kind":"flow.if","id":"i1",)" + condition + R"(,"then":[)" + returnOne + "]}]") + "]"),
         {"f1 E_RETURN Nonvoid function may fall through"}},
        {"if with a returning else",
         program("[]", "[" + function("f1", "f", "int64", "[]",
             R"([{"kind":"flow.if","id":"i1",)" + condition + R"(,"then":[)" + returnOne + R"(],"else":[)" +
             returnTwo + "]}]") + "]"),
         {}},
        {"a then that is not an array is an empty block",
         program("[]", "[" + function("f1", "f", "int64", "[]",
             R"([{"kind":"flow.if","id":"i1",)" + condition + R"(,"then":{},"else":[)" + returnTwo + "]}]") + "]"),
         {"i1 E_FIELD Expected array: then", "f1 E_RETURN Nonvoid function may fall through"}},
        {"a void function may fall through", program("[]", "[" + function("f1", "f", "void", "[]", "[]") + "]"), {}},
    });
}

TEST(ValidatorDocument, ContextIsResetForEachDocument)
{
    vek::CheckContext context(vek::library::libraryRules());
    context.validateProgram(parseDocument(program(
        R"([{"kind":"declare","id":"d1","name":"a","type":"int64","init":{"kind":"var","id":"v1","name":"q"}}])")));
    ASSERT_FALSE(context.errors.empty());

    // Repeats the id d1 and the name a from the first document, so an id or a scope kept from that
    // run would show up as an extra error.
    const J clean = parseDocument(program(
        R"([{"kind":"declare","id":"d1","name":"a","type":"int64","init":{"kind":"literal","id":"l1","type":"int64","value":"1"}}])"));
    EXPECT_TRUE(context.validateProgram(clean).empty());
    EXPECT_EQ(lines(context.warnings), Lines{"d1 W_UNUSED Local variable never referenced: a"});
    // After a run the scopes are popped and both depths are back at zero. The return type is the
    // marker of the main program, whose body is checked after the functions.
    EXPECT_TRUE(context.scopes.empty());
    EXPECT_EQ(context.returnType, "<main>");
    EXPECT_EQ(context.loopDepth, 0);
    EXPECT_EQ(context.concurrentDepth, 0);
}

// A context checks library statements with the rules it was made with, and a
// copy keeps them; no other context is affected.
TEST(ValidatorDocument, ContextUsesTheLibraryRulesItWasMadeWith)
{
    // Changes a copy and not the shared table, which the last check relies on: validate must still
    // accept term.clear.
    vek::LibraryRules withoutTerminal = vek::library::libraryRules();
    withoutTerminal.isTerminalKind = [](const std::string&) { return false; };
    const J document = parseDocument(program(R"([{"kind":"term.clear","id":"t1","args":[]}])"));

    vek::CheckContext restricted(withoutTerminal);
    // A const context is copied again, so the rules have to survive two copies. withoutTerminal
    // lives to the end of the test, so this holds whether a context stores the rules or refers to
    // them.
    const vek::CheckContext copy = restricted;
    vek::CheckContext copied = copy;
    const Lines unknown = {"t1 E_KIND Unsupported statement: term.clear"};
    EXPECT_EQ(lines(restricted.validateProgram(document)), unknown);
    EXPECT_EQ(lines(copied.validateProgram(document)), unknown);
    EXPECT_EQ(validate(document).errors, Lines{});
}

TEST(ValidatorDocument, LibraryRulesAreComplete)
{
    const vek::LibraryRules& rules = vek::library::libraryRules();
    EXPECT_EQ(&rules, &vek::library::libraryRules()) << "one table for the process";
    // Kept by hand, with one entry for each pointer in LibraryRules; a rule left null would
    // otherwise surface when a document first reaches it.
    const bool set[] = {
        rules.findStatement != nullptr,        rules.checkStatement != nullptr,
        rules.isIoOperation != nullptr,        rules.checkFileIo != nullptr,
        rules.inferTreeBuiltin != nullptr,     rules.inferDatabaseBuiltin != nullptr,
        rules.isNetworkKind != nullptr,        rules.networkParameterTypes != nullptr,
        rules.networkResultType != nullptr,    rules.isKeyOperation != nullptr,
        rules.isTerminalKind != nullptr,       rules.terminalOperandCount != nullptr,
        rules.terminalOperandType != nullptr,
    };
    // Compares sizes in place of counting members: 13 entries times the size of a function pointer
    // must equal the size of the struct. A new rule makes the struct larger and stops the build
    // until it is listed above. This works as long as the struct holds nothing but function
    // pointers.
    static_assert(std::size(set) * sizeof(void (*)()) == sizeof(vek::LibraryRules), "every rule is listed");
    for (std::size_t i = 0; i < std::size(set); ++i) EXPECT_TRUE(set[i]) << "rule " << i;
}

// Tears a tree down one node at a time: destroying a very deep tree
// recursively would exhaust the stack.
void releaseIteratively(J& root)
{
    // This list on the heap takes the place of the call stack. A node's items and members are both
    // moved into it, so the node is destroyed without its subtree.
    std::vector<J> pending;
    pending.push_back(std::move(root));
    while (!pending.empty()) {
        // Taken out before pop_back, because the loops below push into pending and could move its
        // storage under a reference.
        J node = std::move(pending.back());
        pending.pop_back();
        for (J& item : node.items) pending.push_back(std::move(item));
        for (auto& member : node.members) pending.push_back(std::move(member.second));
    }
}

// flow.if statements s1..sN (ids suffixed), each the only statement of the
// previous one's "then".
J nestedIfBody(int depth, const std::string& suffix)
{
    // Starts as the empty then of the innermost statement. With depth 2 the first turn gives [s2],
    // and the second puts that into s1 and gives [s1]; depth 0 returns the empty array.
    J block;
    block.type = J::Type::Array;
    for (int level = depth; level >= 1; --level) {
        J condition;
        condition.type = J::Type::Object;
        condition.memberRef("kind") = J::fromStdString("literal");
        condition.memberRef("id") = J::fromStdString("c" + std::to_string(level) + suffix);
        condition.memberRef("type") = J::fromStdString("bool");
        condition.memberRef("value").type = J::Type::Bool;
        J statement;
        statement.type = J::Type::Object;
        statement.memberRef("kind") = J::fromStdString("flow.if");
        statement.memberRef("id") = J::fromStdString("s" + std::to_string(level) + suffix);
        statement.memberRef("condition") = std::move(condition);
        // Moved, not copied: a copy at each level would walk the whole tree built so far. The
        // moved-from block is then replaced by a fresh one before it is filled again.
        statement.memberRef("then") = std::move(block);
        block = J();
        block.type = J::Type::Array;
        block.items.push_back(std::move(statement));
    }
    return block;
}

// The first node past the depth limit is the condition of the 200th statement.
TEST(ValidatorDocument, DeepTreeIsReportedOnceInsteadOfOverflowing)
{
    J document = parseDocument(program("[]", "[" + function("f1", "f", "void", "[]", "[]") + "]"));
    // The trees are built as objects because the JSON parser refuses nesting as deep as that of
    // the main body. The suffix f keeps these IDs apart from the main body's, and 300 levels are
    // enough to pass the limit.
    document.memberRef("functions").items[0].memberRef("body") = nestedIfBody(300, "f");
    document.memberRef("body") = nestedIfBody(100000, "");

    vek::CheckContext context(vek::library::libraryRules());
    // Both trees are too deep, yet one line is expected: the function body is checked first, and
    // c200 of the main body is not reported after it. s200 itself is within the limit; its
    // condition lies one level below and is visited before its then.
    const Lines once = {"c200f E_NODE Document nested too deeply"};
    EXPECT_EQ(lines(context.validateProgram(document)), once);
    EXPECT_EQ(lines(context.validateProgram(document)), once) << "the guard is reset for each validation";
    // Must stay last and be reached, or document would be destroyed recursively. The checks above
    // are EXPECT, which carries on after a failure, whereas ASSERT would return before this call.
    releaseIteratively(document);
}

TEST(ValidatorDocument, DeepestJsonDocumentIsReported)
{
    const std::string condition = R"("condition":{"kind":"literal","id":"c)";
    // Writes the openings, the innermost empty array, then the closings: depth 1 gives one flow.if
    // s1 with the condition c1 and an empty then.
    auto nestedText = [&](int depth) {
        std::string text;
        for (int level = 1; level <= depth; ++level)
            text += R"([{"kind":"flow.if","id":"s)" + std::to_string(level) + "\"," + condition +
                    std::to_string(level) + R"(","type":"bool","value":true},"then":)";
        text += "[]";
        for (int level = 1; level <= depth; ++level) text += "}]";
        return program(text);
    };
    // Each level costs two levels of JSON nesting, an array and an object. The loop goes down from
    // 1000 until Qt accepts the text, so the parser's limit is found and not written here;
    // fromJson returns a null document on failure.
    int depth = 1000;
    while (QJsonDocument::fromJson(QByteArray::fromStdString(nestedText(depth))).isNull()) --depth;
    // With fewer than 200 levels there would be no c200 to report.
    ASSERT_GT(depth, 200) << "the JSON library nests deeper than the validator walks";
    EXPECT_EQ(validate(nestedText(depth)).errors, Lines{"c200 E_NODE Document nested too deeply"});
}

}  // namespace
