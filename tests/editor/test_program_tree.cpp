// The program tree built from documents: roots, block and statement items
// with their roles, tool tips, the display rewrite of database reads, and
// finding items and listing lines by node id.
#include "editor/programview/program_tree.h"

#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "editor/programview/statement_texts.h"
#include "editor/programview/tree_items.h"
#include "program_text_fixture.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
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

// A role that was never set reads as an invalid variant, and toString() turns that into an empty
// string. An isEmpty() check on this result therefore means "no such role" as well as "empty
// value".
QString role(const QTreeWidgetItem* item, int itemRole) { return item->data(0, itemRole).toString(); }

// Both arguments are ready-made JSON objects already joined by commas. An empty string is fine and
// leaves an empty array, so document("", "") is a valid program with nothing in it. Nothing is
// escaped or checked here.
std::string document(const std::string& functions, const std::string& body)
{
    return R"({"schema":"vek.ast","version":1,"functions":[)" + functions + R"(],"body":[)" + body + "]}";
}

// The members are raw JSON without a leading comma, which is added only when there are members. So
// statement("flow.break", "b1") gives {"kind":"flow.break","id":"b1"}, with no trailing comma to
// upset the parser.
std::string statement(const std::string& kind, const std::string& id, const std::string& members = "")
{
    return R"({"kind":")" + kind + R"(","id":")" + id + '"' + (members.empty() ? "" : "," + members) + '}';
}

// Finds the item of the statement itself. A block item carries the node id of the statement that
// owns it, so the id alone is ambiguous; an empty BlockMemberRole tells the statement apart from
// its blocks. The result is null when no item matches, and tests that use it without an assertion
// rely on the id being in their document.
QTreeWidgetItem* itemWithId(QTreeWidget& tree, const QString& id)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (role(*it, BlockMemberRole).isEmpty() && role(*it, NodeIdRole) == id) return *it;
    }
    return nullptr;
}

// Shared fixture: one tree inside a window, the glyph maps and the program last built. Each test
// gets a new fixture, so changes to the maps, the palette or the tree do not carry over to the
// next test.
class ProgramTree : public ::testing::Test {
protected:
    // Refreshes the same tree on each call, so a second build in a test exercises the update of an
    // existing tree and not a first fill. The keep argument is the node id that should be current
    // afterwards; left empty, the main program root becomes current.
    void build(const std::string& json, bool english = false, const QString& keep = QString())
    {
        // The parsed document stays in the fixture because tests hand it on to selectTreePath,
        // listingLineOfNode or a second tree. It has to be the same program the tree was last
        // filled from.
        program = node(json);
        refreshProgramTree(*tree, program, maps, english, nullptr, keep);
    }

    GlyphMaps maps = test::fixtureMaps();
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    // The window is the parent and deletes the tree, so this raw pointer is never deleted here.
    // The member must stay declared after the window, since members are initialised in declaration
    // order and this line uses window.get().
    QTreeWidget* tree = new QTreeWidget(window.get());
    J program;

    void SetUp() override
    {
        tree->setColumnCount(2);
        // With extended selection several items can be selected at once. Under single selection
        // the checks that exactly one item is selected would pass without proving anything.
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        window->setCentralWidget(tree);
    }
};

TEST_F(ProgramTree, RootsComeFirstWhateverTheDocumentHolds)
{
    // The second round refreshes the tree left by the first, so the English pass also shows that
    // existing root titles are replaced when the language changes.
    for (const bool english : {false, true}) {
        // The document has neither a functions nor a body member, which is one step barer than
        // empty arrays; both roots must still appear.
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
        // Child counts cannot be negative, so a sum of zero proves that both roots are empty.
        EXPECT_EQ(functions->childCount() + body->childCount(), 0);
        EXPECT_EQ(tree->currentItem(), body);
    }
}

TEST_F(ProgramTree, StatementItemsCarryTheirTextsAndRoles)
{
    // A declaration with a two-dimensional type and an initial value. Its column text keeps the
    // full type float64[][], while the listing text shows only float64 and the glyph key becomes
    // data.matrix instead of the statement kind.
    const std::string matrix = statement("declare", "d1", R"("type":"float64[][]","name":"m","init":)" + var("src"));
    const std::string missing =
        statement("ext.call", "x1", R"("operation":"lib.missing","args":[],"target":)" + var("r"));
    const std::string known = statement("ext.call", "x2", R"("operation":"lib.known","args":[],"target":)" + var("r"));
    // A while loop with one statement in its body, to check that a nested block gets its own item
    // with the break below it.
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

    // An operation the maps do not know falls back to its kind as the label and has no icon, so
    // the column text must name the operation. The two spaces in "lib.missing :  → r" surround the
    // empty argument list.
    const QTreeWidgetItem* unknown = itemWithId(*tree, "x1");
    EXPECT_EQ(unknown->text(1), "ext.call");
    EXPECT_EQ(role(unknown, GlyphKeyRole), "lib.missing");
    EXPECT_TRUE(unknown->icon(0).isNull());
    EXPECT_EQ(unknown->text(0), "lib.missing :  → r");
    // A known operation is named by its label in the second column, so the first column leaves the
    // name out. With no arguments only the target is left, and the text starts with a space.
    const QTreeWidgetItem* native = itemWithId(*tree, "x2");
    EXPECT_EQ(native->text(1), "Known operation");
    EXPECT_EQ(native->text(0), " → r");

    // Functions root, fn.define, its body block; a loop's body under it.
    const QTreeWidgetItem* function = tree->topLevelItem(0)->child(0);
    // The function's body array is empty, yet the block item is still made. It repeats the id of
    // the function and is told apart by its member role.
    ASSERT_EQ(function->childCount(), 1);
    EXPECT_EQ(function->child(0)->text(0), "Corpo");
    EXPECT_EQ(role(function->child(0), NodeIdRole), "f1");
    EXPECT_EQ(role(function->child(0), BlockMemberRole), "body");
    const QTreeWidgetItem* loopBody = itemWithId(*tree, "w1")->child(0);
    EXPECT_EQ(loopBody->childCount(), 1);
    EXPECT_EQ(role(loopBody->child(0), NodeIdRole), "b1");
    // The whole tree is walked, so a nested block left collapsed fails here and the message names
    // it by its text.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) EXPECT_TRUE((*it)->isExpanded()) << (*it)->text(0).toStdString();
}

TEST_F(ProgramTree, IfStatementsAlwaysGetBothBranches)
{
    const std::string then = statement("op.assign", "a1", R"("left":)" + var("x") + R"(,"right":)" + integer(1));
    // The first statement has no branch members at all and the second has only "then". Both must
    // show two branch items, so an absent branch looks the same as an empty one.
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
        // The branch holds the id of its if statement, and only BlockMemberRole separates "then"
        // from "else". Code that looks up an item by id has to take that role into account.
        EXPECT_EQ(role(branch->child(1), NodeIdRole), id);
        EXPECT_EQ(branch->child(1)->childCount(), 0);
    }
    EXPECT_EQ(itemWithId(*tree, "i2")->child(0)->childCount(), 1);
}

TEST_F(ProgramTree, AsyncBranchesAreTitledByPlace)
{
    // Three processes are needed to show the rule: the first one under fn.async is the task, and
    // both the second and the third are continuations. Two would not show what happens after the
    // second.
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
        // The same statement kind has no title under fn.parallel, so the title depends on the
        // parent as well as on the place among the siblings.
        EXPECT_EQ(itemWithId(*tree, "q1")->text(0), "");
        EXPECT_EQ(itemWithId(*tree, "par")->text(0), "1");
    }
}

TEST_F(ProgramTree, CommentsAreItalicInTheMidColour)
{
    build(document("", statement("sys.comment", "c1", R"("text":"<b>note</b>")")));
    const QTreeWidgetItem* comment = itemWithId(*tree, "c1");
    EXPECT_TRUE(comment->font(0).italic());
    // The colour is compared with the live palette of the window and not with a fixed value, so
    // the test holds under whatever style it runs with.
    EXPECT_EQ(comment->foreground(0).color(), window->palette().color(QPalette::Mid));
    // The column shows the comment as typed, markup characters included. Escaping belongs to the
    // tool tip, which is rich text; escaping here would show entities to the user.
    EXPECT_EQ(comment->text(0), "<b>note</b>");
    // The card is ours; the statement text is escaped.
    EXPECT_EQ(comment->toolTip(0), "<b>Comment</b><p>&lt;b&gt;note&lt;/b&gt;</p>");
}

TEST_F(ProgramTree, DatabaseReadsOfThreeArgumentsListAsFields)
{
    const auto read = [](const char* kind, const std::string& args) {
        return R"({"kind":")" + std::string(kind) + R"(","args":[)" + args + "]}";
    };
    // The arguments are the table t, row 1 and column "age". The listing text turns them into
    // t[1]["age"], while the column text and the tool tip keep the call form, so the rewrite must
    // not leak into those two.
    const std::string three = var("t") + "," + integer(1) + "," + text("age");
    build(document("", statement("op.assign", "s1", R"("left":)" + var("x") + R"(,"right":)" + read("db_int", three))
                           + "," + statement("op.assign", "s2", R"("left":)" + var("x") + R"(,"right":)"
                                                                    + read("db_int", var("t") + "," + integer(1)))));
    const QTreeWidgetItem* field = itemWithId(*tree, "s1");
    EXPECT_EQ(field->text(0), "x ← db_int(t, 1, \"age\")");
    EXPECT_EQ(role(field, ListingTextRole), "x ← t[1][\"age\"]");
    EXPECT_NE(field->toolTip(0).indexOf("db_int"), -1);
    // With two arguments there is no column to index by, so the read stays a call and the listing
    // text equals the column text.
    const QTreeWidgetItem* call = itemWithId(*tree, "s2");
    EXPECT_EQ(role(call, ListingTextRole), call->text(0));
}

// Tool tips are made when asked for: each must still follow the text the
// item shows, its card and the language of the build.
TEST_F(ProgramTree, TooltipsFollowTheTextShown)
{
    // The fixture maps get a card for fn.process, so that one tip has to combine a card with a
    // title that depends on the place of the process.
    maps.tips.insert(QStringLiteral("fn.process"), QStringLiteral("<i>Process</i>"));
    const std::string process = statement("fn.process", "p1", R"("body":[])");
    const std::string assign = statement("op.assign", "s1", R"("left":)" + var("x") + R"(,"right":)" + var("y"));
    build(document("", statement("fn.async", "a", R"("body":[)" + process + ","
                                                      + statement("fn.process", "p2", R"("body":[])") + "]")
                           + "," + statement("fn.parallel", "par", R"("body":[)"
                                                                       + statement("fn.process", "q1", R"("body":[])")
                                                                       + "]")
                           + "," + assign + "," + statement("sys.comment", "c1", R"("text":"a & b")")),
          true);
    // The cases cover a card with a title, a card with an empty title, which still gets its empty
    // paragraph, a statement without a card, and text that needs escaping. The last shows "a & b"
    // as "a &amp; b".
    const std::pair<const char*, QString> expected[] = {
        {"p1", "<i>Process</i><p>Task</p>"},
        {"p2", "<i>Process</i><p>Continuation</p>"},
        {"q1", "<i>Process</i><p></p>"},
        {"s1", "<p>x ← y</p>"},
        {"c1", "<b>Comment</b><p>a &amp; b</p>"},
    };
    for (const auto& [id, tip] : expected) {
        const QTreeWidgetItem* item = itemWithId(*tree, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->toolTip(0), tip) << id;
        // Calling the function directly with the item's own text must give the same string, so the
        // tip an item answers and the one made by listingTooltip cannot drift apart.
        EXPECT_EQ(item->toolTip(0), listingTooltip(item, item->text(0), maps)) << id;
    }
}

// The items keep their roles in fields; whatever is set on them later must
// read back as from a plain item given the same calls.
TEST(TreeItems, AnswerAndChangeLikePlainItems)
{
    StatementItemTexts texts{"x ← 1", "Assignment", "s1", "op.assign", "op.assign", "x ← 1", test::squareIcon(),
                             "<b>Card</b>"};
    StatementItem item(texts);
    // The plain item is the yardstick: it gets the same values through the ordinary setters and
    // stores them in Qt's generic way. Every comparison below is made against it.
    QTreeWidgetItem plain(QStringList{texts.columnText, texts.label});
    plain.setIcon(0, texts.icon);
    plain.setData(0, NodeIdRole, texts.id);
    plain.setData(0, KindRole, texts.kind);
    plain.setData(0, ListingTextRole, texts.listingText);
    plain.setData(0, GlyphKeyRole, texts.glyphKey);
    plain.setToolTip(0, tooltipHtml(texts.card, texts.columnText));
    BlockItem block("Corpo", "Blocco", "s1", "body");
    QTreeWidgetItem plainBlock(QStringList{"Corpo", "Blocco"});
    plainBlock.setData(0, NodeIdRole, QStringLiteral("s1"));
    plainBlock.setData(0, BlockMemberRole, QStringLiteral("body"));

    // Compares both columns although the roles are set on column 0 alone. An item that ignores the
    // column when it answers from its fields would wrongly return them for column 1 as well.
    const auto sameAnswers = [](const QTreeWidgetItem& ours, const QTreeWidgetItem& theirs, const char* stage) {
        EXPECT_EQ(ours.columnCount(), theirs.columnCount()) << stage;
        for (int column = 0; column < 2; ++column) {
            // The last entry is one past GlyphKeyRole. It stands for a role that nobody set when
            // the items are built, and later for one given the value 7.
            for (int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::ToolTipRole), int(Qt::FontRole),
                             int(NodeIdRole), int(BlockMemberRole), int(KindRole), int(ListingTextRole),
                             int(GlyphKeyRole), int(GlyphKeyRole) + 1}) {
                const QVariant a = ours.data(column, role);
                const QVariant b = theirs.data(column, role);
                // Validity is compared separately, so that an item answering an empty value where
                // the plain item has no value is reported as such.
                EXPECT_EQ(a.isValid(), b.isValid()) << stage << " column " << column << " role " << role;
                if (role == Qt::DecorationRole) {
                    // QIcon has no equality operator, so icons are compared by cache key, which
                    // copies of one icon share. Two missing icons both convert to a null icon and
                    // match.
                    EXPECT_EQ(a.value<QIcon>().cacheKey(), b.value<QIcon>().cacheKey()) << stage;
                } else {
                    EXPECT_EQ(a, b) << stage << " column " << column << " role " << role;
                }
            }
        }
    };
    sameAnswers(item, plain, "built");
    sameAnswers(block, plainBlock, "built block");

    // One new icon is made and given to both items. Making one for each would give them different
    // cache keys, and the comparison would fail for that reason alone.
    const QIcon recoloured = test::squareIcon();
    for (QTreeWidgetItem* target : {static_cast<QTreeWidgetItem*>(&item), &plain}) {
        target->setIcon(0, recoloured);
        target->setToolTip(0, QStringLiteral("later"));
        // Setting an invalid variant clears the role. The item must then answer as if the role had
        // never been set, and not with an empty string.
        target->setData(0, ListingTextRole, QVariant());
        target->setData(0, GlyphKeyRole + 1, 7);
        target->setText(1, QStringLiteral("Other"));
    }
    for (QTreeWidgetItem* target : {static_cast<QTreeWidgetItem*>(&block), &plainBlock})
        target->setData(0, BlockMemberRole, QStringLiteral("then"));
    sameAnswers(item, plain, "changed");
    sameAnswers(block, plainBlock, "changed block");

    // A copy keeps the roles and the children.
    item.addChild(new BlockItem(block));
    // clone() hands its result to the caller, hence the smart pointer. The source item lives on
    // the stack and owns the child added to it, so the copy needs a child of its own, or both
    // would delete the same one.
    std::unique_ptr<QTreeWidgetItem> copy(item.clone());
    sameAnswers(*copy, plain, "cloned");
    ASSERT_EQ(copy->childCount(), 1);
    sameAnswers(*copy->child(0), plainBlock, "cloned child");
}

TEST(TreeItems, ChangesOfTheirRolesReachTheView)
{
    QTreeWidget tree;
    tree.setColumnCount(2);
    auto* item = new StatementItem({"x", "", "s1", "op.assign", "op.assign", "x", QIcon(), ""});
    tree.addTopLevelItem(item);
    // The spy is connected after the item is in the tree, so only the changes made from here on
    // are counted.
    QSignalSpy changed(&tree, &QTreeWidget::itemChanged);
    // The value is the one the item already holds, so no change may be signalled.
    item->setData(0, NodeIdRole, QStringLiteral("s1"));
    EXPECT_EQ(changed.count(), 0);
    item->setIcon(0, test::squareIcon());
    // At least one signal is required and not an exact number, since only the fact that the view
    // is told matters here.
    EXPECT_GE(changed.count(), 1);
    // These reads go through the model, as a view's do, which shows that the overridden answers
    // are what the view gets.
    EXPECT_EQ(tree.model()->data(tree.model()->index(0, 0), NodeIdRole).toString(), "s1");
    EXPECT_FALSE(tree.model()->data(tree.model()->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
}

// Everything an item shows and answers, item by item in tree order.
QStringList treeAnswers(QTreeWidget& tree)
{
    // Each line starts with the depth and the child count. Since the iterator visits parents
    // before their children, equal lists mean an equal tree shape as well as equal contents.
    QStringList answers;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        int depth = 0;
        for (const QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) ++depth;
        QStringList parts{QString::number(depth), QString::number(item->childCount()),
                          QString::number(item->isExpanded()), item->text(1), item->toolTip(0),
                          QString::number(item->icon(0).cacheKey()), QString::number(item->font(0).italic()),
                          item->foreground(0).color().name()};
        // Counts through the role numbers from NodeIdRole to GlyphKeyRole, both included. A role
        // numbered outside this run would not be compared.
        for (int itemRole = NodeIdRole; itemRole <= GlyphKeyRole; ++itemRole) parts << role(item, itemRole);
        answers << item->text(0) + " | " + parts.join(" | ");
    }
    return answers;
}

// After each change the kept tree must answer exactly as a tree built anew.
TEST_F(ProgramTree, ARebuildAfterAChangeAnswersLikeANewTree)
{
    // The value is the only thing that varies for a given id, so two programs can differ in a
    // single literal while every id stays the same.
    const auto assign = [](const std::string& id, int value) {
        return statement("op.assign", id, R"("left":)" + var("x") + R"(,"right":)" + integer(value));
    };
    const auto loop = [&](int inner) {
        const std::string body = R"(,"body":[)" + assign("b1", inner) + "]";
        return statement("flow.while", "w1", R"("condition":)" + var("go") + body);
    };
    const std::string function = statement("fn.define", "f1", R"("name":"f","return":"int64","params":[],"body":[)"
                                                                   + assign("fb", 1) + "]");
    const std::string async = statement("fn.async", "a", R"("body":[)" + statement("fn.process", "p1", R"("body":[])")
                                                             + "," + statement("fn.process", "p2", R"("body":[])")
                                                             + "]");
    const std::string comment = statement("sys.comment", "c1", R"("text":"note")");
    const std::string start = document(function, assign("s1", 1) + "," + loop(2) + "," + async + "," + comment);
    struct Step {
        const char* change;
        std::string json;
        bool english;
    };
    // Each step starts from the tree the previous one left, and the first repeats the program
    // built before the loop. The order therefore matters: adding or moving a step changes what the
    // following one is refreshed from.
    const Step steps[] = {
        {"nothing", start, false},
        {"a nested literal", document(function, assign("s1", 1) + "," + loop(3) + "," + async + "," + comment), false},
        {"a statement added first", document(function, assign("s0", 0) + "," + assign("s1", 1) + "," + loop(3) + ","
                                                           + async + "," + comment),
         false},
        {"a statement removed", document(function, assign("s0", 0) + "," + loop(3) + "," + async + "," + comment),
         false},
        {"the function's body",
         document(statement("fn.define", "f1", R"("name":"f","return":"int64","params":[],"body":[])"),
                  assign("s0", 0) + "," + loop(3) + "," + async + "," + comment),
         false},
        {"the language", document(function, assign("s0", 0) + "," + loop(3) + "," + async + "," + comment), true},
        {"an emptied program", document("", ""), true},
        {"a whole program again", start, true},
    };
    window->show();
    // The second tree belongs to the same window, so it gets the same palette and the colours in
    // the answers can be compared. The window also deletes it.
    auto* fresh = new QTreeWidget(window.get());
    fresh->setColumnCount(2);
    build(steps[0].json, steps[0].english);
    for (const Step& step : steps) {
        // This is taken before the refresh, which may delete the item, so afterwards the pointer
        // may only be compared and never followed. It is null after the step that empties the
        // program.
        const QTreeWidgetItem* commentItem = itemWithId(*tree, "c1");
        build(step.json, step.english);
        // Clearing first means there are no items to reuse, so the second tree is filled from
        // nothing while the first one is updated.
        fresh->clear();
        refreshProgramTree(*fresh, program, maps, step.english, nullptr, QString());
        EXPECT_EQ(treeAnswers(*tree), treeAnswers(*fresh)) << step.change;
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)) << step.change;
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{tree->topLevelItem(1)}) << step.change;
        if (std::string(step.change) == "a nested literal") {
            // The unchanged statements kept their items: the path above was the kept one.
            EXPECT_EQ(itemWithId(*tree, "c1"), commentItem);
        }
    }

    // New maps (a label added) and a new palette reach every item.
    maps.labels.insert(QStringLiteral("op.assign"), QStringLiteral("Assignment"));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Mid, QColor(1, 2, 3));
    window->setPalette(palette);
    // The program and the language equal those of the last step. Only the maps and the palette
    // differ, so a refresh that skips statements whose document did not change would leave old
    // labels and colours here.
    build(start, true);
    fresh->clear();
    refreshProgramTree(*fresh, program, maps, true, nullptr, QString());
    EXPECT_EQ(itemWithId(*tree, "s1")->text(1), "Assignment");
    EXPECT_EQ(itemWithId(*tree, "c1")->foreground(0).color(), QColor(1, 2, 3));
    EXPECT_EQ(treeAnswers(*tree), treeAnswers(*fresh));
}

// After a rebuild the kept item is the only one selected, even while Control
// makes the tree's own selection commands toggle.
TEST_F(ProgramTree, ARebuildSelectsOnlyTheKeptItemWhileControlIsHeld)
{
    // This local function hides the fixture member of the same name; build() still fills the
    // member.
    const auto program = [](int value) {
        const std::string assign = R"("left":)" + var("x") + R"(,"right":)" + integer(value);
        const std::string comment = statement("sys.comment", "c1", R"("text":"note")");
        return document("", comment + "," + statement("op.assign", "s1", assign));
    };
    build(program(1));
    // Selects an item other than the one to be kept. If the refresh toggled instead of replacing
    // the selection, this one would stay selected next to s1.
    itemWithId(*tree, "c1")->setSelected(true);
    QTest::keyPress(tree, Qt::Key_Control, Qt::ControlModifier);
    build(program(2), false, "s1");
    // The key is released before the checks, so the modifier state does not last into later tests
    // in the same process.
    QTest::keyRelease(tree, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{itemWithId(*tree, "s1")});
    EXPECT_EQ(tree->currentItem(), itemWithId(*tree, "s1"));
}

TEST(DatabaseAccess, RewritesEveryDepthAndOnlyThreeArguments)
{
    const std::string three = var("t") + "," + integer(1) + "," + text("age");
    // Three reads sit at different places: db_real inside a binary expression inside the
    // arguments, db_string with a fourth argument beside it, and db_bool under the result member.
    // A rewrite that looked only at the top level or only into arrays would miss some.
    const J original = node(R"({"kind":"fn.call","args":[{"kind":"binary","op":"+","left":{"kind":"db_real","args":[)"
                            + three + R"(]},"right":{"kind":"db_string","args":[)" + three + "," + integer(9)
                            + R"(]}}],"result":{"kind":"db_bool","args":[)" + three + "]}}");
    const J shown = normalizeDatabaseAccess(original);
    const J& left = shown.member("args").items[0].member("left");
    EXPECT_EQ(left.member("kind").text, "db_field");
    // The argument list is replaced and not kept alongside: the three arguments move in order to
    // base, row and column, here t, 1 and "age".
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
    // These items are in no tree and have no text; the glyph key is all they carry, so it alone
    // must be enough to find the card.
    withCard.setData(0, GlyphKeyRole, QStringLiteral("sys.comment"));
    QTreeWidgetItem withoutCard;
    withoutCard.setData(0, GlyphKeyRole, QStringLiteral("lib.missing"));

    // A surrogate pair straddles the 240th code point: it stays whole.
    const QString long_ = QString(239, QLatin1Char('a')) + QString::fromUtf8("😀") + QString(60, QLatin1Char('<'));
    // The 239 letters and the emoji make 240 code points but 241 UTF-16 units. Cutting at 240
    // units would leave half a surrogate pair; counting code points keeps the emoji and drops the
    // 60 brackets.
    EXPECT_EQ(listingTooltip(&withCard, long_, maps),
              "<b>Comment</b><p>" + QString(239, QLatin1Char('a')) + QString::fromUtf8("😀") + "</p>");
    // Here the emoji is the 241st code point, just past the limit, so it is dropped whole.
    const QString cutAtPair = QString(240, QLatin1Char('a')) + QString::fromUtf8("😀");
    EXPECT_EQ(listingTooltip(&withCard, cutAtPair, maps),
              "<b>Comment</b><p>" + QString(240, QLatin1Char('a')) + "</p>");

    // No card: the whole text, escaped, and still shown as rich text.
    const QString ampersand = "a & b" + QString(300, QLatin1Char('c'));
    const QString whole = listingTooltip(&withoutCard, ampersand, maps);
    EXPECT_EQ(whole.count(QLatin1Char('c')), 300);
    EXPECT_TRUE(whole.contains("a &amp; b"));
    EXPECT_TRUE(Qt::mightBeRichText(whole));
    // The same text of 300 code points is not cut when there is no card: the 60 brackets beyond
    // the limit are all there, in escaped form.
    EXPECT_TRUE(listingTooltip(&withoutCard, long_, maps).contains(QString(60, QLatin1Char('<')).toHtmlEscaped()));
}

// Adds a fixed program: a function fn with the parameter p-1, and a main program holding the
// declaration first and the loop, which contains inner. The expressions e-cond and e-inner have
// ids too but no items of their own, so they must resolve to the statement around them.
class TreeSelection : public ProgramTree {
protected:
    void SetUp() override
    {
        // The base set-up configures the tree and has to run before the build below fills it.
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
        // Moves the current item away before each case, so that a call that does nothing cannot
        // pass on the result of the case before.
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
    // The empty id is a case of its own: the functions root answers an empty node id, so a plain
    // comparison of ids would match it.
    for (const char* id : {"nowhere", ""}) {
        EXPECT_FALSE(selectTreePath(*tree, program, nullptr, id));
        EXPECT_EQ(tree->currentItem(), before);
    }
}

TEST_F(TreeSelection, RefreshKeepsTheGivenSelection)
{
    // The id given is that of an expression, so a refresh has to resolve it to its statement just
    // as selectTreePath does. An id the program does not hold falls back to the main program root.
    refreshProgramTree(*tree, program, maps, false, nullptr, "e-inner");
    EXPECT_EQ(role(tree->currentItem(), NodeIdRole), "inner");
    refreshProgramTree(*tree, program, maps, false, nullptr, "gone");
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
}

TEST_F(TreeSelection, SelectionUnfoldsTheListing)
{
    GlyphListing listing(tree);
    // The fold is set directly by statement id, and rebuildRows() then makes the rows follow it.
    // The target expression sits in the body of the folded loop, so selecting it has to remove
    // that id again.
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
    // Since lines start at 1, the result 0 is free to mean that no line was found, both for an
    // unknown id and for an empty one.
    EXPECT_EQ(listingLineOfNode(listing, program, "nowhere"), 0);
    EXPECT_EQ(listingLineOfNode(listing, program, ""), 0);
}

}  // namespace
}  // namespace vek
