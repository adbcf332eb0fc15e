// Where a glyph's statement goes and which placement rule refuses it.
#include "editor/editing/insertion.h"
#include "editor/editing/node_factory.h"
#include "editing_documents.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// The documents and program tree anchors the editing tests share.
using namespace vek_test;

// Returns the tree by value, so a test may insert into its copy without touching what the next
// test or table row starts from.
J structures()
{
    // The expected indexes below are the lengths of these arrays: one function, five statements in
    // the main program, one case in "sw", two processes in "as", none in "par", one statement in
    // the "then" of "if". Adding or moving an entry here shifts them. The "if" has no "else" on
    // purpose, because a later test has the first insertion create it.
    return nodeOf(R"({"schema":"vek.ast","version":1,
        "functions":[{"kind":"fn.define","id":"f1","name":"f","body":[{"kind":"io.output","id":"fo"}]}],
        "body":[{"kind":"io.output","id":"out"},
                {"kind":"flow.switch","id":"sw","body":[{"kind":"flow.case","id":"case1","body":[]}]},
                {"kind":"fn.async","id":"as","body":[{"kind":"fn.process","id":"p1","body":[]},
                                                     {"kind":"fn.process","id":"p2","body":[]}]},
                {"kind":"fn.parallel","id":"par","body":[]},
                {"kind":"flow.if","id":"if","then":[{"kind":"io.output","id":"t1"}]}]})");
}

// One row pairs an anchor and a glyph key with the plan they must give, both the rule and the
// position.
struct PlacementCase {
    const char* name;
    PasteAnchor anchor;
    const char* key;
    // None where the glyph is allowed at the anchor, otherwise the rule that refuses it.
    PlacementRule broken;
    // Position in the destination array. It is checked for refused rows too, since the plan works
    // out a destination either way.
    unsigned index;
};

TEST(GlyphInsertion, PlacementRulesHoldBothWays)
{
    using R = PlacementRule;
    // A block anchor appends, so its index is the length of the array: a function aimed at the
    // main program gets 5. A statement anchor gives the position after that statement: "sw" stands
    // at 1, so the case after it gets 2. Most rules appear with both a permitted and a refused
    // glyph, so a rule that is too strict fails as well as one that is too lax.
    const PlacementCase cases[] = {
        {"function into Functions", blockItem("", "functions"), "fn.define", R::None, 1},
        {"function after a function", statementItem("f1", "", "functions"), "fn.define", R::None, 1},
        {"statement into Functions", blockItem("", "functions"), "io.output", R::Functions, 1},
        {"function into the main program", blockItem("", "body"), "fn.define", R::Functions, 5},
        {"function into a function body", blockItem("f1", "body"), "fn.define", R::Functions, 1},
        {"statement into a function body", blockItem("f1", "body"), "io.output", R::None, 1},
        {"case after the switch statement", statementItem("sw", "", "body"), "flow.case", R::SwitchCases, 2},
        {"case into the switch body", blockItem("sw", "body"), "flow.case", R::None, 1},
        {"default after a case", statementItem("case1", "sw", "body"), "flow.default", R::None, 1},
        {"statement into the switch body", blockItem("sw", "body"), "io.output", R::SwitchCases, 1},
        {"statement into a case body", blockItem("case1", "body"), "io.output", R::None, 0},
        {"case into a case body", blockItem("case1", "body"), "flow.case", R::SwitchCases, 0},
        {"third process into async", blockItem("as", "body"), "fn.process", R::None, 2},
        {"process into an empty parallel", blockItem("par", "body"), "fn.process", R::None, 0},
        {"process into the main program", blockItem("", "body"), "fn.process", R::Processes, 5},
        {"statement into a parallel body", blockItem("par", "body"), "io.output", R::Processes, 0},
        {"statement after a process", statementItem("p1", "as", "body"), "io.output", R::Processes, 1},
        {"declaration glyph into then", blockItem("if", "then"), "data.vector", R::None, 1},
    };
    for (const PlacementCase& row : cases) {
        J document = structures();
        GlyphInsertion insertion;
        // Planning succeeds even when a rule is broken: the return value only says that the anchor
        // was found, and the refusal is read from brokenRule. A caller must look at both before it
        // inserts.
        ASSERT_TRUE(planGlyphInsertion(document, row.anchor, QString::fromUtf8(row.key), insertion)) << row.name;
        EXPECT_EQ(insertion.brokenRule, row.broken) << row.name;
        EXPECT_EQ(insertion.destination.index, row.index) << row.name;
    }
}

TEST(GlyphInsertion, EachRuleHasItsMessageInBothLanguages)
{
    // The second argument picks the language, English for true and Italian for false.
    EXPECT_EQ(placementRuleMessage(PlacementRule::Functions, true),
              "Insert functions in Functions; insert statements in bodies.");
    EXPECT_EQ(placementRuleMessage(PlacementRule::Functions, false),
              "Le funzioni si inseriscono nel blocco Funzioni; le istruzioni nei corpi.");
    EXPECT_EQ(placementRuleMessage(PlacementRule::SwitchCases, true),
              "Case and Default only in Switch body; statements in branches.");
    EXPECT_EQ(placementRuleMessage(PlacementRule::SwitchCases, false),
              "Case e Default solo nel corpo dello Switch; le istruzioni nei rami.");
    EXPECT_EQ(placementRuleMessage(PlacementRule::Processes, true), "Process only inside Parallel or Async body.");
    EXPECT_EQ(placementRuleMessage(PlacementRule::Processes, false), "Process solo nel corpo di Parallel o Async.");
}

// The "else" of an "if" that has none yet, and the root arrays of a
// document without them, are created by the first insertion.
TEST(GlyphInsertion, AMissingBlockIsCreatedByTheFirstStatement)
{
    J document = structures();
    GlyphInsertion insertion;
    ASSERT_TRUE(planGlyphInsertion(document, blockItem("if", "else"), QStringLiteral("io.output"), insertion));
    EXPECT_EQ(insertion.destination.index, 0u);
    // Planning alone leaves the document as it was. The "else" member appears only when
    // insertStatement runs, so a plan that is dropped leaves no empty block behind.
    EXPECT_FALSE(document.findById(QStringLiteral("if"))->hasMember("else"));
    // The returned id is the one the statement has in the document, which is how the test finds it
    // again in the new array.
    const QString id = insertStatement(document, insertion.destination, make(QStringLiteral("io.output")));
    EXPECT_EQ(idsOf(document.findById(QStringLiteral("if"))->member("else")), QStringList{id});

    J bare = nodeOf(R"({"schema":"vek.ast","version":1})");
    // The same insertion object is used again, so the plan has to overwrite the rule and the
    // destination of the earlier one.
    ASSERT_TRUE(planGlyphInsertion(bare, blockItem("", "functions"), QStringLiteral("fn.define"), insertion));
    EXPECT_EQ(insertion.brokenRule, PlacementRule::None);
    const QString function = insertStatement(bare, insertion.destination, make(QStringLiteral("fn.define")));
    EXPECT_EQ(idsOf(bare.member("functions")), QStringList{function});
}

TEST(GlyphInsertion, AStatementGoesRightAfterTheCurrentOne)
{
    J document = structures();
    GlyphInsertion insertion;
    // "out" is at position 0, so the new statement takes position 1 and the four after it move up
    // by one without changing their order.
    ASSERT_TRUE(planGlyphInsertion(document, statementItem("out", "", "body"), QStringLiteral("io.display"), insertion));
    const QString id = insertStatement(document, insertion.destination, make(QStringLiteral("io.display")));
    EXPECT_EQ(idsOf(document.member("body")), (QStringList{"out", id, "sw", "as", "par", "if"}));
}

// A view that no longer matches the document leads nowhere: nothing to plan.
TEST(GlyphInsertion, AStaleAnchorGivesNoPlace)
{
    J document = structures();
    GlyphInsertion insertion;
    const QString key = QStringLiteral("io.output");
    // The first two anchors name an id the document lacks. The third names "t1", which does exist
    // but inside the "then" of "if", so finding the id is not enough: the statement must also sit
    // in the block the anchor gives.
    EXPECT_FALSE(planGlyphInsertion(document, statementItem("gone", "", "body"), key, insertion));
    EXPECT_FALSE(planGlyphInsertion(document, blockItem("gone", "body"), key, insertion));
    EXPECT_FALSE(planGlyphInsertion(document, statementItem("t1", "", "body"), key, insertion));
}

TEST(GlyphInsertion, OnlyModKeysAreModifiers)
{
    EXPECT_TRUE(isModifierKey(QStringLiteral("mod.timed")));
    EXPECT_FALSE(isModifierKey(QStringLiteral("data.scalar")));
    // "model.x" starts with the letters "mod" but not with "mod.", so the dot has to be part of
    // the prefix that is compared.
    EXPECT_FALSE(isModifierKey(QStringLiteral("model.x")));
}

}  // namespace
}  // namespace vek
