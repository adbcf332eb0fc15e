/*
 * Checks the steps that turn a user's choices into a call node: listing the functions, offering
 * argument and result texts, and building the node from the answers. Each test reads nodes by id
 * from one small document and passes them to the wizard's free functions, so no dialog is opened.
 * buildCall gets an existing call or recursion node, the chosen function and the answers, and the
 * tests inspect the node or message it returns.
 */
#include "editor/properties/call_wizard.h"

#include "expression/expression_parser.h"
#include "expression/expression_printer.h"
#include "scope_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

using vek_test::nodeOfText;
using vek_test::nodeWithId;

// sq(value int64 x) -> int64, fill(reference int64[] a, value int64[] b)
// returning nothing, a second sq returning string, and a main program with
// y int64, w int64 (read-only), t string and a call after them.
const char* const kWizardDocument = R"({"schema": "vek.ast", "version": 1,
 "functions": [
  {"kind": "fn.define", "id": "sq", "name": "sq", "return": "int64", "params": [
    {"kind": "param", "id": "sq-x", "name": "x", "type": "int64", "mode": "value"}],
   "body": [{"kind": "fn.recurse", "id": "sq-rec", "args": []}]},
  {"kind": "fn.define", "id": "fl", "name": "fl", "return": "void", "params": [
    {"kind": "param", "id": "fl-a", "name": "a", "type": "int64[]", "mode": "reference"},
    {"kind": "param", "id": "fl-b", "name": "b", "type": "int64[]", "mode": "value"}], "body": []},
  {"kind": "fn.define", "id": "sq-again", "name": "sq", "return": "string", "params": [], "body": []}],
 "body": [
  {"kind": "declare", "id": "y", "name": "y", "type": "int64"},
  {"kind": "declare", "id": "w", "name": "w", "type": "int64", "readonly": true},
  {"kind": "declare", "id": "t", "name": "t", "type": "string"},
  {"kind": "declare", "id": "arr", "name": "arr", "type": "int64[]"},
  {"kind": "fn.call", "id": "call", "name": "fl", "args": [],
   "result": {"kind": "var", "id": "call-r", "name": "t"}}]})";

class CallWizard : public ::testing::Test {
protected:
    vek::J document = nodeOfText(kWizardDocument);
    // Refers into the document above, so the document must stay declared first and must not be
    // replaced during a test. The node starts as a call of fl with its result in t, which lets the
    // tests see what buildCall overwrites or removes.
    const vek::J& call = nodeWithId(document, "call");
};

TEST_F(CallWizard, FunctionChoiceUsesTheFirstOfEachNameAndPreselectsTheCurrentOne)
{
    const QStringList names = vek::functionNames(document);
    // The list keeps duplicates and document order, so an index into it matches the position of
    // the function.
    EXPECT_EQ(names, QStringList({"sq", "fl", "sq"}));
    EXPECT_EQ(vek::currentFunctionIndex(names, call), 1);
    // A name that is not in the list falls back to index 0 rather than -1.
    EXPECT_EQ(vek::currentFunctionIndex(names, nodeOfText(R"({"kind": "fn.call", "name": "gone"})")), 0);
    const vek::J* first = vek::firstFunctionNamed(document, "sq");
    ASSERT_NE(first, nullptr);
    // Both functions are named sq, so the id tells which one was found: the later one has the id
    // sq-again.
    EXPECT_EQ(vek::J::memberText(*first, "id"), "sq");
    EXPECT_EQ(vek::firstFunctionNamed(document, "gone"), nullptr);
}

TEST_F(CallWizard, RecursionCallsTheEnclosingFunctionOnly)
{
    EXPECT_EQ(vek::enclosingFunctionName(document, nodeWithId(document, "sq-rec")), "sq");
    // The call sits in the main program, outside any function, and gives an empty name.
    EXPECT_EQ(vek::enclosingFunctionName(document, call), "");
}

TEST_F(CallWizard, DialogTextsForParametersAndResult)
{
    const vek::J& fill = nodeWithId(document, "fl");
    const vek::J& byReference = fill.member("params").items[0];
    EXPECT_EQ(vek::argumentLabel(byReference), "a : int64[] [reference]");
    // Of y, w, t and arr, arr alone has the type int64[] that the reference parameter needs.
    EXPECT_EQ(vek::argumentSuggestions(document, call, byReference), QStringList({"arr"}));
    // A value parameter takes read-only variables too, then its literals.
    const QStringList byValue =
        vek::argumentSuggestions(document, call, nodeWithId(document, "sq").member("params").items[0]);
    // More than two entries proves that something follows the two variables checked next.
    ASSERT_GT(byValue.size(), 2);
    // The document declares y before w, so this order shows that the suggestions are sorted by
    // name.
    EXPECT_EQ(byValue.mid(0, 2), QStringList({"w", "y"}));
    // Writable variables of exactly the return type, in name order.
    EXPECT_EQ(vek::resultCandidates(document, call, "int64"), QStringList({"y"}));
    EXPECT_EQ(vek::resultCandidates(document, call, "int64[]"), QStringList({"arr"}));
    EXPECT_TRUE(vek::returnsValue(nodeWithId(document, "sq")));
    EXPECT_FALSE(vek::returnsValue(fill));
}

TEST_F(CallWizard, BuildsTheCallFromTheAnswers)
{
    // The answers are the function name, one text per parameter and the result text. The name
    // changes from fl to sq and the result from t to y, while the id stays that of the call being
    // edited.
    const vek::CallBuild built = vek::buildCall(call, nodeWithId(document, "sq"), {"sq", {"3"}, "y"});
    ASSERT_TRUE(built.ok) << built.message.toStdString();
    EXPECT_EQ(vek::J::memberText(built.node, "name"), "sq");
    EXPECT_EQ(vek::J::memberText(built.node, "id"), "call");
    ASSERT_EQ(built.node.member("args").items.size(), 1u);
    EXPECT_EQ(vek::expressionText(built.node.member("args").items[0]), "3");
    EXPECT_EQ(vek::expressionText(built.node.member("result")), "y");
}

// The arguments are parsed with their parameters' types: a collection or
// fill literal becomes the typed literal the property panel builds.
TEST_F(CallWizard, ArgumentsAreParsedWithTheParameterType)
{
    const vek::CallBuild built = vek::buildCall(call, nodeWithId(document, "fl"), {"fl", {"[1, 2]", "fill(3, 0)"}, ""});
    ASSERT_TRUE(built.ok) << built.message.toStdString();
    const auto& args = built.node.member("args").items;
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(vek::J::memberText(args[0], "type"), "int64[]");
    EXPECT_EQ(vek::J::memberText(args[1], "type"), "int64[]");
    // The expected kind comes from the parser itself, so the test holds whichever kind the parser
    // gives a collection literal.
    EXPECT_EQ(args[0].member("kind").text, vek::parseTypedExpression("[1, 2]", "int64[]").member("kind").text);
}

TEST_F(CallWizard, BlankResultAndNoParametersClearTheCall)
{
    const vek::J& noParameters = nodeWithId(document, "sq-again");
    const vek::CallBuild built = vek::buildCall(call, noParameters, {"sq", {}, "   "});
    ASSERT_TRUE(built.ok);
    // With no parameters, args is still present as an empty array; the type check tells that apart
    // from a missing member, which the emptiness check alone might not.
    EXPECT_EQ(built.node.member("args").type, vek::J::Type::Array);
    EXPECT_TRUE(built.node.member("args").items.empty());
    // The call had a result, t, so a text of nothing but blanks removes the member instead of
    // leaving the old one.
    EXPECT_FALSE(built.node.hasMember("result"));
}

TEST_F(CallWizard, RecursionKeepsNoName)
{
    const vek::J& recursion = nodeWithId(document, "sq-rec");
    const vek::CallBuild built = vek::buildCall(recursion, nodeWithId(document, "sq"), {"sq", {"x"}, ""});
    ASSERT_TRUE(built.ok);
    // The answers name sq, yet the built node gets no name member: a recursion's target follows
    // from the function around it.
    EXPECT_FALSE(built.node.hasMember("name"));
    EXPECT_EQ(built.node.member("kind").text, "fn.recurse");
}

TEST_F(CallWizard, TheFirstTextThatFailsGivesTheParserMessage)
{
    const vek::J& sq = nodeWithId(document, "sq");
    // Each case has one bad text: first an argument that stops after its operator, then a result
    // with a stray bracket behind a valid argument. Together they show that errors from both
    // places reach the message.
    const std::vector<vek::CallAnswers> failing = {{"sq", {"3 +"}, "y"}, {"sq", {"3"}, "y)"}};
    for (const vek::CallAnswers& answers : failing) {
        const vek::CallBuild built = vek::buildCall(call, sq, answers);
        EXPECT_FALSE(built.ok);
        // The message must end with the byte position, so text added after the parser's message
        // would fail here.
        EXPECT_TRUE(built.message.contains(QRegularExpression(" at byte \\d+$"))) << built.message.toStdString();
    }
}

}  // namespace
