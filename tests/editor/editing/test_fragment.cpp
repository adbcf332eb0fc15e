/*
 * Tests how statements travel as a JSON fragment and where they may be pasted. The first tests
 * write and read the bytes, with the refusals. The others follow the paste path:
 * resolveDestination turns a program tree anchor into a place in a document, fitsDestination
 * decides whether the nodes may go there, and insertAtDestination puts them in with new ids. A
 * destination belongs to the document it was resolved in, so the two are made together each time.
 */
#include "editor/editing/fragment.h"
#include "editing_documents.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

// The documents and program tree anchors the editing tests share.
using namespace vek_test;

// Functions, a switch with a case, a parallel block with a process and an
// "if" without "else".
J destinations()
{
    // The statement "bad" holds a text in "then", where a block would be an array; a destination
    // test needs such a member. The empty bodies give places to append to.
    return nodeOf(R"({"schema":"vek.ast","version":1,
        "functions":[{"kind":"fn.define","id":"f1","name":"f","body":[]}],
        "body":[{"kind":"io.output","id":"out"},
                {"kind":"flow.switch","id":"sw","body":[{"kind":"flow.case","id":"case1","body":[]}]},
                {"kind":"fn.parallel","id":"par","body":[{"kind":"fn.process","id":"p1","body":[]}]},
                {"kind":"flow.if","id":"if","then":[{"kind":"io.output","id":"t1"}]},
                {"kind":"declare","id":"bad","then":"text"}]})");
}

// Wraps one new node in an array, because fragments are handled as arrays even when they hold a
// single node.
J single(const char* kind)
{
    J nodes;
    nodes.type = J::Type::Array;
    J node = newNode(QString::fromUtf8(kind));
    nodes.items.push_back(node);
    return nodes;
}

TEST(Fragment, RoundTripsNodesInOrderWithTheirIds)
{
    const J nodes = nodeOf(R"([{"kind":"io.output","id":"x","value":{"kind":"literal","id":"l","value":2.5}},
                               {"kind":"declare","id":"y","name":"é"}])");
    const QByteArray bytes = fragmentBytes(nodes);
    // None of the values contains a blank, so any blank or line break would come from indented
    // output.
    EXPECT_FALSE(bytes.contains(' ') || bytes.contains('\n'));
    const J root = nodeOf(bytes.constData());
    EXPECT_TRUE(root.hasOnlyKeys({"schema", "version", "nodes"}));
    EXPECT_EQ(J::memberText(root, "schema"), "vek.fragment");
    J read;
    ASSERT_TRUE(readFragment(bytes, read));
    EXPECT_EQ(writeJson(read), writeJson(nodes));
}

TEST(Fragment, RefusesAnythingButAFragmentOfVersionOne)
{
    // The version must be the number 1: a text "1", 1.5 and a missing version all fail. The nodes
    // must be an array with at least one element, and the last text fails to parse because its
    // closing brace is missing.
    const char* refused[] = {
        "",
        "not json",
        R"([{"kind":"io.output","id":"x"}])",
        R"({"schema":"vek.ast","version":1,"nodes":[{"kind":"io.output","id":"x"}]})",
        R"({"schema":"vek.fragment","version":2,"nodes":[{"kind":"io.output","id":"x"}]})",
        R"({"schema":"vek.fragment","version":"1","nodes":[{"kind":"io.output","id":"x"}]})",
        R"({"schema":"vek.fragment","version":1.5,"nodes":[{"kind":"io.output","id":"x"}]})",
        R"({"schema":"vek.fragment","nodes":[{"kind":"io.output","id":"x"}]})",
        R"({"schema":"vek.fragment","version":1})",
        R"({"schema":"vek.fragment","version":1,"nodes":{}})",
        R"({"schema":"vek.fragment","version":1,"nodes":[]})",
        R"({"schema":"vek.fragment","version":1,"nodes":[{"kind":"io.output","id":"x"}])",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // The output starts with a node in it, so the comparison after the call shows that a
        // refusal leaves the caller's nodes alone.
        J nodes = single("declare");
        const J before = nodes;
        EXPECT_FALSE(readFragment(QByteArray(text), nodes));
        EXPECT_EQ(writeJson(nodes), writeJson(before));
    }
    J nodes;
    // 1.0 is the same number as 1 in JSON and is accepted.
    EXPECT_TRUE(readFragment(R"({"schema":"vek.fragment","version":1.0,"nodes":[{"kind":"io.output","id":"x"}]})",
                             nodes));
}

TEST(Fragment, RefusesAPayloadOverTheLimit)
{
    const QByteArray head = R"({"schema":"vek.fragment","version":1,"nodes":[{"kind":"io.output","id":"x","note":")";
    const QByteArray tail = R"("}]})";
    // The filler makes the whole text exactly kMaxFragmentBytes long, which is still allowed. It
    // sits inside the "note" text, so the JSON stays valid at any length.
    QByteArray bytes = head + QByteArray(kMaxFragmentBytes - head.size() - tail.size(), 'a') + tail;
    J nodes;
    EXPECT_TRUE(readFragment(bytes, nodes));
    // One more letter in the same text keeps the JSON valid, so the refusal can come from the size
    // alone.
    bytes.insert(head.size(), 'a');
    EXPECT_FALSE(readFragment(bytes, nodes));
}

// One kind of node tried at one anchor; fits is the expected answer.
struct PlacementCase {
    const char* name;
    PasteAnchor anchor;
    const char* kind;
    bool fits;
};

TEST(Fragment, EachKindFitsOnlyItsOwnBlocks)
{
    // An anchor made by blockItem means the inside of that block, while statementItem means the
    // place after that statement, so its parent's block decides. For example, flow.default after
    // "case1" is judged by the body of the switch "sw" and fits, while io.output into "case1"
    // itself is judged by the body of the case.
    const PlacementCase cases[] = {
        {"function into functions", blockItem("", "functions"), "fn.define", true},
        {"function after a function", statementItem("f1", "", "functions"), "fn.define", true},
        {"function into body", blockItem("", "body"), "fn.define", false},
        {"function into a function's body", blockItem("f1", "body"), "fn.define", false},
        {"statement into functions", blockItem("", "functions"), "io.output", false},
        {"statement after a function", statementItem("f1", "", "functions"), "io.output", false},
        {"case into a switch", blockItem("sw", "body"), "flow.case", true},
        {"default after a case", statementItem("case1", "sw", "body"), "flow.default", true},
        {"case into body", blockItem("", "body"), "flow.case", false},
        {"statement into a switch", blockItem("sw", "body"), "io.output", false},
        {"statement into a case", blockItem("case1", "body"), "io.output", true},
        {"process into a parallel block", blockItem("par", "body"), "fn.process", true},
        {"process after a process", statementItem("p1", "par", "body"), "fn.process", true},
        {"process into a then block", blockItem("if", "then"), "fn.process", false},
        {"statement into a parallel block", blockItem("par", "body"), "io.output", false},
        {"statement after one in then", statementItem("t1", "if", "then"), "io.output", true},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        J document = destinations();
        FragmentDestination destination;
        // Resolving succeeds in the refused cases as well: whether a place exists and whether a
        // kind may go there are separate questions.
        ASSERT_TRUE(resolveDestination(document, c.anchor, destination));
        EXPECT_EQ(fitsDestination(single(c.kind), destination), c.fits);
    }
    // The body of an async block takes processes as a parallel one does.
    J document = destinations();
    // The kind is changed before resolving, so the destination is worked out for an async block.
    document.findById("par")->memberRef("kind") = J::fromStdString("fn.async");
    FragmentDestination destination;
    ASSERT_TRUE(resolveDestination(document, blockItem("par", "body"), destination));
    EXPECT_TRUE(fitsDestination(single("fn.process"), destination));
    EXPECT_FALSE(fitsDestination(single("io.output"), destination));
}

TEST(Fragment, RefusesNodesWithoutKindOrIdAndMixedFragments)
{
    J document = destinations();
    FragmentDestination destination;
    // The root body takes ordinary statements, so each refusal below is due to the nodes and not
    // to the place.
    ASSERT_TRUE(resolveDestination(document, blockItem("", "body"), destination));
    // One bad node spoils the whole fragment: in the last text io.output would fit the body, but
    // the function beside it does not. An empty kind counts as no kind, and a bare text is not a
    // node.
    const char* refused[] = {
        R"([{"kind":"io.output"}])",
        R"([{"id":"x"}])",
        R"([{"kind":"","id":"x"}])",
        R"(["io.output"])",
        R"([{"kind":"io.output","id":"x"},{"kind":"fn.define","id":"y"}])",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fitsDestination(nodeOf(text), destination));
    }
}

TEST(Fragment, ResolvesNoDestinationForStaleOrMismatchedItems)
{
    // In order: an owner that does not exist, a member that is not an array, a statement that is
    // gone, "t1" sought in the root body though it lies in the "if", a parent that is gone, and an
    // existing statement whose anchor claims no parent.
    const PasteAnchor anchors[] = {
        blockItem("gone", "body"),
        blockItem("bad", "then"),
        statementItem("gone", "", "body"),
        statementItem("t1", "", "body"),
        statementItem("t1", "gone", "then"),
        [] { PasteAnchor orphan = statementItem("out", "", "body"); orphan.hasParent = false; return orphan; }(),
    };
    for (const PasteAnchor& anchor : anchors) {
        SCOPED_TRACE((anchor.itemId + '/' + anchor.itemMember + '/' + anchor.parentId).toStdString());
        J document = destinations();
        FragmentDestination destination;
        EXPECT_FALSE(resolveDestination(document, anchor, destination));
    }
}

TEST(Fragment, InsertsAfterTheStatementWithFreshIdsThroughout)
{
    J document = destinations();
    FragmentDestination destination;
    ASSERT_TRUE(resolveDestination(document, statementItem("out", "", "body"), destination));
    // The second node reuses the id "out" of the statement it is pasted after, and the first hides
    // "n2" one level down, so both a clash and a nested id are covered.
    const J nodes = nodeOf(R"([{"kind":"flow.if","id":"n1","then":[{"kind":"io.output","id":"n2"}]},
                               {"kind":"io.output","id":"out"}])");
    const QString first = insertAtDestination(document, destination, nodes);
    const QStringList body = idsOf(document.member("body"));
    // Five statements and two new ones make 7. "out" stays at 0, the new ones take 1 and 2 in
    // fragment order, and the old rest follows from 3.
    ASSERT_EQ(body.size(), 7);
    EXPECT_EQ(body[0], "out");
    EXPECT_EQ(body[1], first);
    EXPECT_EQ(body.mid(3), QStringList({"sw", "par", "if", "bad"}));
    EXPECT_EQ(J::memberText(document.member("body").items[1], "kind"), "flow.if");
    QStringList all;
    vek_test::collectIds(document, all);
    // Neither id was taken in the document, yet both are replaced: fresh ids are given to every
    // pasted node and not just to those that clash.
    EXPECT_FALSE(all.contains("n1") || all.contains("n2"));
    EXPECT_EQ(all.removeDuplicates(), 0);
}

TEST(Fragment, AppendsToABlockAndCreatesAMissingOne)
{
    J document = destinations();
    FragmentDestination destination;
    ASSERT_TRUE(resolveDestination(document, blockItem("if", "then"), destination));
    insertAtDestination(document, destination, single("io.output"));
    EXPECT_EQ(document.findById("if")->member("then").items.size(), 2u);
    // The old statement is still in front, so pasting on a block item adds at the end.
    EXPECT_EQ(idsOf(document.findById("if")->member("then")).front(), "t1");

    // The sample "if" has no "else" member, and this must hold for the rest to test a missing
    // block.
    ASSERT_FALSE(document.findById("if")->hasMember("else"));
    // A missing member still resolves, unlike "bad", whose member exists with the wrong type; the
    // new block is empty, so the place in it is 0.
    ASSERT_TRUE(resolveDestination(document, blockItem("if", "else"), destination));
    EXPECT_EQ(destination.index, 0u);
    const QString id = insertAtDestination(document, destination, single("io.output"));
    // After the insertion the member exists and holds just the new statement, under the id that
    // was returned.
    EXPECT_EQ(idsOf(document.findById("if")->member("else")), QStringList({id}));
}

}  // namespace
}  // namespace vek
