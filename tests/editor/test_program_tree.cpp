// The program tree built from documents: roots, block and statement items
// with their roles, tool tips, the display rewrite of database reads, and
// finding items and listing lines by node id.
#include "editor/programview/program_tree.h"

#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "editor/programview/statement_texts.h"
#include "program_text_fixture.h"

#include <QMainWindow>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vek {
namespace {

using test::integer;
using test::node;
using test::text;
using test::var;

QString role(const QTreeWidgetItem* item, int itemRole) { return item->data(0, itemRole).toString(); }

std::string document(const std::string& functions, const std::string& body)
{
    return R"({"schema":"vek.ast","version":1,"functions":[)" + functions + R"(],"body":[)" + body + "]}";
}

std::string statement(const std::string& kind, const std::string& id, const std::string& members = "")
{
    return R"({"kind":")" + kind + R"(","id":")" + id + '"' + (members.empty() ? "" : "," + members) + '}';
}

QTreeWidgetItem* itemWithId(QTreeWidget& tree, const QString& id)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (role(*it, BlockMemberRole).isEmpty() && role(*it, NodeIdRole) == id) return *it;
    }
    return nullptr;
}

class ProgramTree : public ::testing::Test {
protected:
    void build(const std::string& json, bool english = false, const QString& keep = QString())
    {
        program = node(json);
        refreshProgramTree(*tree, program, maps, english, nullptr, keep);
    }

    GlyphMaps maps = test::fixtureMaps();
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QTreeWidget* tree = new QTreeWidget(window.get());
    J program;

    void SetUp() override
    {
        tree->setColumnCount(2);
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        window->setCentralWidget(tree);
    }
};

TEST_F(ProgramTree, RootsComeFirstWhateverTheDocumentHolds)
{
    for (const bool english : {false, true}) {
        build(R"({"schema":"vek.ast","version":1})", english);
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        const QTreeWidgetItem* functions = tree->topLevelItem(0);
        const QTreeWidgetItem* body = tree->topLevelItem(1);
        EXPECT_EQ(functions->text(0), english ? "Functions" : "Funzioni");
        EXPECT_EQ(body->text(0), english ? "Main program" : "Programma principale");
        EXPECT_EQ(body->text(1), english ? "Block" : "Blocco");
        EXPECT_EQ(role(functions, BlockMemberRole), "functions");
        EXPECT_EQ(role(body, BlockMemberRole), "body");
        EXPECT_TRUE(role(functions, NodeIdRole).isEmpty());
        EXPECT_EQ(functions->childCount() + body->childCount(), 0);
        EXPECT_EQ(tree->currentItem(), body);
    }
}

TEST_F(ProgramTree, StatementItemsCarryTheirTextsAndRoles)
{
    const std::string matrix = statement("declare", "d1", R"("type":"float64[][]","name":"m","init":)" + var("src"));
    const std::string missing =
        statement("ext.call", "x1", R"("operation":"lib.missing","args":[],"target":)" + var("r"));
    const std::string known = statement("ext.call", "x2", R"("operation":"lib.known","args":[],"target":)" + var("r"));
    const std::string loop = statement("flow.while", "w1", R"("condition":)" + var("go") + R"(,"body":[)"
                                                                + statement("flow.break", "b1") + "]");
    build(document(statement("fn.define", "f1", R"("name":"f","return":"int64","params":[],"body":[])"),
                   matrix + "," + missing + "," + known + "," + loop));

    const QTreeWidgetItem* declaration = itemWithId(*tree, "d1");
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->text(0), "float64[][] m ← src");
    EXPECT_EQ(declaration->text(1), "Declaration");
    EXPECT_EQ(role(declaration, KindRole), "declare");
    EXPECT_EQ(role(declaration, GlyphKeyRole), "data.matrix");
    EXPECT_EQ(role(declaration, ListingTextRole), "float64 m ← src");
    EXPECT_TRUE(role(declaration, BlockMemberRole).isEmpty());
    EXPECT_FALSE(declaration->icon(0).isNull());

    const QTreeWidgetItem* unknown = itemWithId(*tree, "x1");
    EXPECT_EQ(unknown->text(1), "ext.call");
    EXPECT_EQ(role(unknown, GlyphKeyRole), "lib.missing");
    EXPECT_TRUE(unknown->icon(0).isNull());
    EXPECT_EQ(unknown->text(0), "lib.missing :  → r");
    const QTreeWidgetItem* native = itemWithId(*tree, "x2");
    EXPECT_EQ(native->text(1), "Known operation");
    EXPECT_EQ(native->text(0), " → r");

    // Functions root, fn.define, its body block; a loop's body under it.
    const QTreeWidgetItem* function = tree->topLevelItem(0)->child(0);
    ASSERT_EQ(function->childCount(), 1);
    EXPECT_EQ(function->child(0)->text(0), "Corpo");
    EXPECT_EQ(role(function->child(0), NodeIdRole), "f1");
    EXPECT_EQ(role(function->child(0), BlockMemberRole), "body");
    const QTreeWidgetItem* loopBody = itemWithId(*tree, "w1")->child(0);
    EXPECT_EQ(loopBody->childCount(), 1);
    EXPECT_EQ(role(loopBody->child(0), NodeIdRole), "b1");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
}

TEST_F(ProgramTree, IfStatementsAlwaysGetBothBranches)
{
    const std::string then = statement("op.assign", "a1", R"("left":)" + var("x") + R"(,"right":)" + integer(1));
    build(document("", statement("flow.if", "i1", R"("condition":)" + var("c")) + ","
                           + statement("flow.if", "i2", R"("condition":)" + var("c") + R"(,"then":[)" + then + "]")),
          true);
    for (const char* id : {"i1", "i2"}) {
        const QTreeWidgetItem* branch = itemWithId(*tree, id);
        ASSERT_EQ(branch->childCount(), 2) << id;
        EXPECT_EQ(branch->child(0)->text(0), "True");
        EXPECT_EQ(role(branch->child(0), BlockMemberRole), "then");
        EXPECT_EQ(branch->child(1)->text(0), "False");
        EXPECT_EQ(role(branch->child(1), BlockMemberRole), "else");
        EXPECT_EQ(role(branch->child(1), NodeIdRole), id);
        EXPECT_EQ(branch->child(1)->childCount(), 0);
    }
    EXPECT_EQ(itemWithId(*tree, "i2")->child(0)->childCount(), 1);
}

TEST_F(ProgramTree, AsyncBranchesAreTitledByPlace)
{
    const std::string processes = statement("fn.process", "p1", R"("body":[])") + ","
                                  + statement("fn.process", "p2", R"("body":[])") + ","
                                  + statement("fn.process", "p3", R"("body":[])");
    const std::string parallel = statement("fn.process", "q1", R"("body":[])");
    for (const bool english : {false, true}) {
        build(document("", statement("fn.async", "a", R"("body":[)" + processes + "]") + ","
                               + statement("fn.parallel", "par", R"("body":[)" + parallel + "]")),
              english);
        const QString continuation = english ? "Continuation" : "Continuazione";
        const std::pair<const char*, QString> expected[] = {{"p1", "Task"}, {"p2", continuation}, {"p3", continuation}};
        for (const auto& [id, title] : expected) {
            const QTreeWidgetItem* item = itemWithId(*tree, id);
            EXPECT_EQ(item->text(0), title) << id;
            EXPECT_EQ(role(item, ListingTextRole), title) << id;
        }
        EXPECT_EQ(itemWithId(*tree, "q1")->text(0), "");
        EXPECT_EQ(itemWithId(*tree, "par")->text(0), "1");
    }
}

TEST_F(ProgramTree, CommentsAreItalicInTheMidColour)
{
    build(document("", statement("sys.comment", "c1", R"("text":"<b>note</b>")")));
    const QTreeWidgetItem* comment = itemWithId(*tree, "c1");
    EXPECT_TRUE(comment->font(0).italic());
    EXPECT_EQ(comment->foreground(0).color(), window->palette().color(QPalette::Mid));
    EXPECT_EQ(comment->text(0), "<b>note</b>");
    // The card is ours; the statement text is escaped.
    EXPECT_EQ(comment->toolTip(0), "<b>Comment</b><p>&lt;b&gt;note&lt;/b&gt;</p>");
}

TEST_F(ProgramTree, DatabaseReadsOfThreeArgumentsListAsFields)
{
    const auto read = [](const char* kind, const std::string& args) {
        return R"({"kind":")" + std::string(kind) + R"(","args":[)" + args + "]}";
    };
    const std::string three = var("t") + "," + integer(1) + "," + text("age");
    build(document("", statement("op.assign", "s1", R"("left":)" + var("x") + R"(,"right":)" + read("db_int", three))
                           + "," + statement("op.assign", "s2", R"("left":)" + var("x") + R"(,"right":)"
                                                                    + read("db_int", var("t") + "," + integer(1)))));
    const QTreeWidgetItem* field = itemWithId(*tree, "s1");
    EXPECT_EQ(field->text(0), "x ← db_int(t, 1, \"age\")");
    EXPECT_EQ(role(field, ListingTextRole), "x ← t[1][\"age\"]");
    EXPECT_NE(field->toolTip(0).indexOf("db_int"), -1);
    const QTreeWidgetItem* call = itemWithId(*tree, "s2");
    EXPECT_EQ(role(call, ListingTextRole), call->text(0));
}

TEST(DatabaseAccess, RewritesEveryDepthAndOnlyThreeArguments)
{
    const std::string three = var("t") + "," + integer(1) + "," + text("age");
    const J original = node(R"({"kind":"fn.call","args":[{"kind":"binary","op":"+","left":{"kind":"db_real","args":[)"
                            + three + R"(]},"right":{"kind":"db_string","args":[)" + three + "," + integer(9)
                            + R"(]}}],"result":{"kind":"db_bool","args":[)" + three + "]}}");
    const J shown = normalizeDatabaseAccess(original);
    const J& left = shown.member("args").items[0].member("left");
    EXPECT_EQ(left.member("kind").text, "db_field");
    EXPECT_FALSE(left.hasMember("args"));
    EXPECT_EQ(left.member("base").member("name").text, "t");
    EXPECT_EQ(left.member("row").member("value").text, "1");
    EXPECT_EQ(left.member("column").member("value").text, "age");
    EXPECT_EQ(shown.member("result").member("kind").text, "db_field");
    // Four arguments stay a call; the original is untouched.
    EXPECT_EQ(shown.member("args").items[0].member("right").member("kind").text, "db_string");
    EXPECT_EQ(original.member("result").member("kind").text, "db_bool");
}

TEST(ListingTooltip, CutsAfterTheCardAndEscapesAlways)
{
    const GlyphMaps maps = test::fixtureMaps();
    QTreeWidgetItem withCard;
    withCard.setData(0, GlyphKeyRole, QStringLiteral("sys.comment"));
    QTreeWidgetItem withoutCard;
    withoutCard.setData(0, GlyphKeyRole, QStringLiteral("lib.missing"));

    // A surrogate pair straddles the 240th code point: it stays whole.
    const QString long_ = QString(239, QLatin1Char('a')) + QString::fromUtf8("😀") + QString(60, QLatin1Char('<'));
    EXPECT_EQ(listingTooltip(&withCard, long_, maps),
              "<b>Comment</b><p>" + QString(239, QLatin1Char('a')) + QString::fromUtf8("😀") + "</p>");
    const QString cutAtPair = QString(240, QLatin1Char('a')) + QString::fromUtf8("😀");
    EXPECT_EQ(listingTooltip(&withCard, cutAtPair, maps),
              "<b>Comment</b><p>" + QString(240, QLatin1Char('a')) + "</p>");

    // No card: the whole text, escaped, and still shown as rich text.
    const QString ampersand = "a & b" + QString(300, QLatin1Char('c'));
    const QString whole = listingTooltip(&withoutCard, ampersand, maps);
    EXPECT_EQ(whole.count(QLatin1Char('c')), 300);
    EXPECT_TRUE(whole.contains("a &amp; b"));
    EXPECT_TRUE(Qt::mightBeRichText(whole));
    EXPECT_TRUE(listingTooltip(&withoutCard, long_, maps).contains(QString(60, QLatin1Char('<')).toHtmlEscaped()));
}

class TreeSelection : public ProgramTree {
protected:
    void SetUp() override
    {
        ProgramTree::SetUp();
        const std::string nested = statement("op.assign", "inner", R"("left":)" + var("y", "e-inner") + R"(,"right":)"
                                                                      + integer(2));
        const std::string loop = statement("flow.while", "loop", R"("condition":)" + var("go", "e-cond")
                                                                     + R"(,"body":[)" + nested + "]");
        const std::string parameter = R"({"id":"p-1","mode":"value","type":"int64","name":"n"})";
        const std::string function =
            statement("fn.define", "fn", R"("name":"f","return":"int64","params":[)" + parameter + R"(],"body":[])");
        build(document(function, statement("declare", "first", R"("type":"int64","name":"x")") + "," + loop));
    }
};

TEST_F(TreeSelection, SelectsTheStatementOfAnyIdItHolds)
{
    const std::pair<const char*, const char*> cases[] = {
        {"e-cond", "loop"},       // an expression in the condition
        {"inner", "inner"},       // a statement in a nested body, not its owner
        {"e-inner", "inner"},     // an expression of the nested statement
        {"loop", "loop"},         // a statement that owns blocks, not a block item
        {"p-1", "fn"},            // a parameter
    };
    for (const auto& [id, owner] : cases) {
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_TRUE(selectTreePath(*tree, program, nullptr, id)) << id;
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(role(tree->currentItem(), NodeIdRole), owner) << id;
        EXPECT_TRUE(role(tree->currentItem(), BlockMemberRole).isEmpty()) << id;
        EXPECT_EQ(tree->selectedItems().size(), 1) << id;
    }
}

TEST_F(TreeSelection, AnUnknownIdChangesNothing)
{
    QTreeWidgetItem* before = itemWithId(*tree, "first");
    tree->setCurrentItem(before);
    for (const char* id : {"nowhere", ""}) {
        EXPECT_FALSE(selectTreePath(*tree, program, nullptr, id));
        EXPECT_EQ(tree->currentItem(), before);
    }
}

TEST_F(TreeSelection, RefreshKeepsTheGivenSelection)
{
    refreshProgramTree(*tree, program, maps, false, nullptr, "e-inner");
    EXPECT_EQ(role(tree->currentItem(), NodeIdRole), "inner");
    refreshProgramTree(*tree, program, maps, false, nullptr, "gone");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
}

TEST_F(TreeSelection, SelectionUnfoldsTheListing)
{
    GlyphListing listing(tree);
    listing.foldedIds.insert("loop");
    listing.rebuildRows();
    EXPECT_TRUE(selectTreePath(*tree, program, &listing, "e-inner"));
    EXPECT_EQ(listing.foldedIds.count("loop"), 0u);
}

TEST_F(ProgramTree, ListingLinesOfStatementsAndTheirExpressions)
{
    std::string body;
    for (int i = 1; i <= 8; ++i) {
        const std::string id = std::to_string(i);
        const std::string condition = var("c" + id, "cond-" + id);
        body += (i > 1 ? "," : "") + statement("flow.if", "if-" + id, R"("condition":)" + condition);
    }
    build(document("", body));
    GlyphListing listing(tree);
    listing.rebuildRows();
    EXPECT_EQ(listingLineOfNode(listing, program, "cond-7"), 7);
    EXPECT_EQ(listingLineOfNode(listing, program, "if-3"), 3);
    EXPECT_EQ(listingLineOfNode(listing, program, "nowhere"), 0);
    EXPECT_EQ(listingLineOfNode(listing, program, ""), 0);
}

}  // namespace
}  // namespace vek
