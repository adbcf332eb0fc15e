// Parsing edited property rows back into a statement.
#include "editor/properties/property_commit.h"

#include "../editing/editing_documents.h"
#include "expression/expression_parser.h"
#include "expression/expression_printer.h"

#include <gtest/gtest.h>

namespace {

using vek::J;
using vek::PropertyCommit;
using vek::PropertyEdits;
using vek_test::nodeOf;

// Edits where every key's baseline is the given text and the listed keys
// carry a new text.
PropertyEdits editsOf(std::map<QString, QString> baseline, const std::map<QString, QString>& changes)
{
    PropertyEdits edits;
    // The baseline is copied here before the next line moves the map away. Swapping the two lines
    // would fill the baseline from a moved-from map.
    edits.baseline = baseline;
    edits.edited = std::move(baseline);
    // A key that is in `changes` but not in the baseline ends up in `edited` alone, so tests list
    // their changed keys in both maps.
    for (const auto& [key, text] : changes) edits.edited[key] = text;
    return edits;
}

PropertyCommit commit(const char* node, const std::map<QString, QString>& baseline,
                      const std::map<QString, QString>& changes)
{
    // The node text is parsed anew for every call, so commits made from the same JSON constant
    // don't affect one another.
    return vek::applyPropertyEdits(nodeOf(node), editsOf(baseline, changes));
}

// p1 and p2 are empty and p3 holds a break. Shrinking to 2 would therefore drop a process with
// content, while growing is unaffected.
const char* const kParallel3 = R"({"kind":"fn.parallel","id":"s","body":[
    {"kind":"fn.process","id":"p1","body":[]},{"kind":"fn.process","id":"p2","body":[]},
    {"kind":"fn.process","id":"p3","body":[{"kind":"flow.break","id":"b"}]}]})";

// One row edit that must be refused: `key` goes from `baseline` to `text` on `node`, and `message`
// is the exact text the user gets.
struct FailureCase {
    const char* node;
    QString key;
    QString baseline;
    QString text;
    QString message;
};

TEST(PropertyCommit, RowsOutOfRangeOrMalformedFail)
{
    const char* parallel = kParallel3;
    const char* loop = R"({"kind":"flow.while","id":"s","condition":{"kind":"var","name":"ok"}})";
    const char* declare = R"({"kind":"declare","id":"s","name":"x","type":"int64"})";
    const char* define = R"({"kind":"fn.define","id":"s","name":"f","params":[]})";
    const char* native = R"({"kind":"ext.call","id":"s","args":[{"kind":"var","name":"a"}]})";
    // The numeric cases sit just outside the limits: 1 and 9 around 2..8, -1 and 86400001 around
    // 0..86400000. Flags are compared exactly, so "True" and " true" both fail. The native call
    // has one argument, which makes arg:1 the first index past the end, and the twenty-digit index
    // is too big for a 64-bit integer yet must give the same message. "f(1, (2)" opens two
    // parentheses and closes one.
    const std::vector<FailureCase> cases = {
        {parallel, "process_count", "3", "9", "Parallel: 2..8 processes"},
        {parallel, "process_count", "3", "1", "Parallel: 2..8 processes"},
        {parallel, "process_count", "3", "two", "Parallel: 2..8 processes"},
        {parallel, "process_count", "3", "", "Parallel: 2..8 processes"},
        {parallel, "process_count", "3", "2", "Cannot remove a nonempty process; move or delete its instructions first"},
        {loop, "timeout_ms", "0", "-1", "timeout_ms: 0..86400000"},
        {loop, "timeout_ms", "0", "86400001", "timeout_ms: 0..86400000"},
        {loop, "timeout_ms", "0", "1.5", "timeout_ms: 0..86400000"},
        {declare, "readonly", "false", "True", "Expected true/false"},
        {declare, "readonly", "false", "yes", "Expected true/false"},
        {loop, "unbounded", "false", " true", "Expected true/false"},
        {define, "params", "", "int64 n", "Parameter: mode type name"},
        {define, "params", "", "value int64 n, reference float64[]", "Parameter: mode type name"},
        {native, "arg:1", "", "2", "Invalid argument index"},
        {native, "arg:99999999999999999999", "", "2", "Invalid argument index"},
        {native, "args", "a", "f(1, (2)", "Unbalanced expression"},
    };
    for (const FailureCase& c : cases) {
        // The row under test is the single key in both maps, so the failure can't come from
        // another row.
        const PropertyCommit result = commit(c.node, {{c.key, c.baseline}}, {{c.key, c.text}});
        EXPECT_FALSE(result.ok) << c.key.toStdString() << " " << c.text.toStdString();
        EXPECT_EQ(result.message, c.message) << c.key.toStdString() << " " << c.text.toStdString();
    }
}

TEST(PropertyCommit, ProcessCountGrowsAndShrinksFromTheEnd)
{
    const PropertyCommit grown = commit(kParallel3, {{"process_count", "3"}}, {{"process_count", "5"}});
    ASSERT_TRUE(grown.ok) << grown.message.toStdString();
    const auto& body = grown.node.member("body").items;
    // Going from 3 to 5 keeps the three processes in front and appends two, which land at indexes
    // 3 and 4.
    ASSERT_EQ(body.size(), 5u);
    EXPECT_EQ(J::memberText(body[0], "id"), "p1");
    EXPECT_EQ(J::memberText(body[3], "kind"), "fn.process");
    // The type is tested along with the emptiness, so a body that is present but isn't an array
    // doesn't pass.
    EXPECT_TRUE(body[3].member("body").type == J::Type::Array && body[3].member("body").items.empty());
    EXPECT_FALSE(J::memberText(body[3], "id").isEmpty());
    // The two new processes need ids of their own, since nodes are looked up by id.
    EXPECT_NE(J::memberText(body[3], "id"), J::memberText(body[4], "id"));

    // Here p1 has content and p3 is empty. Removal starts at the end, so going from 3 to 2 takes
    // p3 and the content of p1 doesn't block it.
    const char* emptyLast = R"({"kind":"fn.parallel","id":"s","body":[
        {"kind":"fn.process","id":"p1","body":[{"kind":"flow.break","id":"b"}]},
        {"kind":"fn.process","id":"p2","body":[]},{"kind":"fn.process","id":"p3","body":[]}]})";
    const PropertyCommit shrunk = commit(emptyLast, {{"process_count", "3"}}, {{"process_count", "2"}});
    ASSERT_TRUE(shrunk.ok);
    EXPECT_EQ(vek_test::idsOf(shrunk.node.member("body")), (QStringList{"p1", "p2"}));
}

TEST(PropertyCommit, TimeoutIsStoredAsTextAndZeroRemovesIt)
{
    const char* loop = R"({"kind":"flow.while","id":"s","timeout_ms":"20"})";
    // The number is trimmed before it is stored, so "  1500 " becomes "1500", and it remains a
    // JSON string.
    const PropertyCommit set = commit(loop, {{"timeout_ms", "20"}}, {{"timeout_ms", "  1500 "}});
    ASSERT_TRUE(set.ok);
    EXPECT_EQ(set.node.member("timeout_ms").type, J::Type::String);
    EXPECT_EQ(J::memberText(set.node, "timeout_ms"), "1500");

    const PropertyCommit cleared = commit(loop, {{"timeout_ms", "20"}}, {{"timeout_ms", "0"}});
    ASSERT_TRUE(cleared.ok);
    // A timeout of 0 is expressed by the absent member, not by a stored "0".
    EXPECT_FALSE(cleared.node.hasMember("timeout_ms"));
}

TEST(PropertyCommit, FlagsParametersAndPlainTexts)
{
    // `protected` is in the baseline but not among the changes, so its edited text equals its
    // baseline.
    const PropertyCommit flags = commit(R"({"kind":"declare","id":"s","name":"x","type":"int64"})",
                                        {{"readonly", "false"}, {"name", "x"}, {"protected", "false"}},
                                        {{"readonly", "true"}, {"name", " y z"}});
    ASSERT_TRUE(flags.ok);
    // Unlike the timeout, a flag is stored as a JSON boolean and not as the text "true".
    EXPECT_EQ(flags.node.member("readonly").type, J::Type::Bool);
    EXPECT_TRUE(flags.node.member("readonly").boolValue);
    EXPECT_FALSE(flags.node.hasMember("protected"));  // unchanged rows are left alone
    // Plain texts are kept as typed, including the leading blank.
    EXPECT_EQ(J::memberText(flags.node, "name"), " y z");

    // Commas separate the parameters and runs of blanks separate the words, which are read in the
    // order mode, type, name. "reference float64[] out" thus gives mode reference, type float64[]
    // and name out.
    const PropertyCommit params = commit(R"({"kind":"fn.define","id":"s","name":"f","params":[]})", {{"params", ""}},
                                         {{"params", "value  int64 n,  reference float64[] out"}});
    ASSERT_TRUE(params.ok);
    const auto& list = params.node.member("params").items;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(J::memberText(list[1], "kind"), "param");
    EXPECT_EQ(J::memberText(list[1], "mode"), "reference");
    EXPECT_EQ(J::memberText(list[1], "type"), "float64[]");
    EXPECT_EQ(J::memberText(list[1], "name"), "out");
    EXPECT_EQ(J::memberText(list[0], "type"), "int64");
    // Parameters built from the row's text carry no ids in that text, so new ones are made and
    // must differ.
    EXPECT_NE(J::memberText(list[0], "id"), J::memberText(list[1], "id"));
}

TEST(PropertyCommit, OptionalOperandsAreRemovedWhenCleared)
{
    const char* loop = R"({"kind":"flow.for","id":"s","var":"i","from":{"kind":"literal","type":"int64","value":"1"},
        "to":{"kind":"var","name":"n"},"step":{"kind":"literal","type":"int64","value":"2"}})";
    // A blank step counts as cleared even though it still contains spaces. The `to` row has the
    // same text in both maps and must survive.
    const PropertyCommit cleared = commit(loop, {{"step", "2"}, {"to", "n"}}, {{"step", "  "}});
    ASSERT_TRUE(cleared.ok);
    EXPECT_FALSE(cleared.node.hasMember("step"));
    EXPECT_TRUE(cleared.node.hasMember("to"));

    // A loop can't do without its end, so clearing `to` is an error where clearing `step` is a
    // removal. The wording of the message is left open, but there must be one.
    const PropertyCommit blankTo = commit(loop, {{"step", "2"}, {"to", "n"}}, {{"to", ""}});
    EXPECT_FALSE(blankTo.ok);
    EXPECT_FALSE(blankTo.message.isEmpty());

    // The expression of a return is optional as well, and a return without a value loses the
    // member altogether.
    const PropertyCommit noResult = commit(
        R"({"kind":"flow.return","id":"s","expr":{"kind":"var","name":"v"}})", {{"expr", "v"}}, {{"expr", ""}});
    ASSERT_TRUE(noResult.ok);
    EXPECT_FALSE(noResult.node.hasMember("expr"));
}

TEST(PropertyCommit, ChangedTypeReparsesAnUnchangedCollectionLiteral)
{
    const char* declare = R"({"kind":"declare","id":"s","name":"v","type":"int64[]","init":{"kind":"array",
        "type":"int64[]","items":[{"kind":"literal","type":"int64","value":"1"},
        {"kind":"literal","type":"int64","value":"2"}]}})";
    const J original = nodeOf(declare);
    // Printing the literal gives the text its row would show, so the init row counts as unchanged
    // and `type` is the one edit.
    const QString initText = vek::expressionText(original.member("init"));
    const PropertyCommit retyped = commit(declare, {{"type", "int64[]"}, {"init", initText}}, {{"type", "float64[]"}});
    ASSERT_TRUE(retyped.ok) << retyped.message.toStdString();
    EXPECT_EQ(J::memberText(retyped.node, "type"), "float64[]");
    // The expectation comes from parsing the same text directly with the new type, which ties the
    // commit to the parser's result.
    const J expected = vek::parseTypedExpression(initText, "float64[]");
    EXPECT_EQ(J::memberText(retyped.node.member("init"), "type"), J::memberText(expected, "type"));
    // Without this check the test would also pass if the parser ignored the requested type and
    // both sides stayed int64[].
    EXPECT_NE(J::memberText(retyped.node.member("init"), "type"), J::memberText(original.member("init"), "type"));

    // A scalar initial value is the opposite case: changing the type alone must leave it in place.
    // The id "keep" would be gone if the text had been parsed again.
    const char* scalar = R"({"kind":"declare","id":"s","name":"v","type":"int64",
        "init":{"kind":"literal","id":"keep","type":"int64","value":"0"}})";
    const PropertyCommit kept = commit(scalar, {{"type", "int64"}, {"init", "0"}}, {{"type", "float64"}});
    ASSERT_TRUE(kept.ok);
    EXPECT_EQ(J::memberText(kept.node.member("init"), "id"), "keep");
}

TEST(PropertyCommit, ArgumentsAndExpressionsAreParsedAgainOnlyWhenTheirTextChanged)
{
    // The ids a0, a1 and r act as markers: a node that is left alone keeps its id, and one that is
    // parsed again loses it.
    const char* call = R"({"kind":"fn.call","id":"s","name":"f","args":[{"kind":"var","id":"a0","name":"a"},
        {"kind":"var","id":"a1","name":"b"}],"result":{"kind":"var","id":"r","name":"y"}})";
    const PropertyCommit one = commit(call, {{"arg:0", "a"}, {"arg:1", "b"}, {"result", "y"}}, {{"arg:1", "b + 1"}});
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(J::memberText(one.node.member("args").items[0], "id"), "a0");
    // The printer puts parentheses around a binary expression, so the typed "b + 1" prints as "(b
    // + 1)".
    EXPECT_EQ(vek::expressionText(one.node.member("args").items[1]), "(b + 1)");

    // Rows are compared by their raw text. The trailing blank makes "y " differ from "y", so the
    // result is parsed again and gets another id although it prints the same.
    const PropertyCommit spaced = commit(call, {{"result", "y"}}, {{"result", "y "}});
    ASSERT_TRUE(spaced.ok);
    EXPECT_EQ(vek::expressionText(spaced.node.member("result")), "y");
    EXPECT_NE(J::memberText(spaced.node.member("result"), "id"), "r");

    // The comma inside format(...) belongs to that call, so this text gives two arguments and not
    // three.
    const PropertyCommit all = commit(call, {{"args", "a, b"}}, {{"args", "1, format(\"{}\", 3)"}});
    ASSERT_TRUE(all.ok) << all.message.toStdString();
    EXPECT_EQ(vek::expressionListText(all.node.member("args")), (QStringList{"1", "format(\"{}\", 3)"}));
    const PropertyCommit none = commit(call, {{"args", "a, b"}}, {{"args", " "}});
    ASSERT_TRUE(none.ok);
    // A cleared argument list stays as an empty array instead of being removed like an optional
    // operand.
    EXPECT_EQ(none.node.member("args").type, J::Type::Array);
    EXPECT_TRUE(none.node.member("args").items.empty());
}

TEST(PropertyCommit, AFailingLaterRowCancelsEarlierOnes)
{
    // "init" is visited before "readonly": the init succeeds, the flag fails.
    const PropertyCommit result =
        commit(R"({"kind":"declare","id":"s","name":"x","type":"int64"})",
               {{"init", ""}, {"readonly", "false"}}, {{"init", "5"}, {"readonly", "maybe"}});
    EXPECT_FALSE(result.ok);
    // The value "5" is valid, so this message shows that the flag stopped the commit and not the
    // init.
    EXPECT_EQ(result.message, "Expected true/false");
}

}  // namespace
