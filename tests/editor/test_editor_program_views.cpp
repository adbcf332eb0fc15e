// The program views of the editor window over real documents: the tree and
// the listing show the current document after every change, fold and
// unfold, and keep each tab's folds.
#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "editor/window/editor.h"
#include "ui_editor_window.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "editor_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace vek {
namespace {

using vek_test::currentId;

// The macro must be a string literal, because it is joined with the next literal at compile time.
// cleanPath then resolves the two steps up, so a/b/c/../../examples/ becomes a/examples/.
QString example(const char* name)
{
    return QDir::cleanPath(QStringLiteral(VEK_FIXTURES "/../../examples/") + QLatin1String(name));
}

// Gives the ids in row order. Placeholder rows are skipped because they would add entries that the
// tree list does not have.
QStringList statementIdsOfRows(const GlyphListing& listing)
{
    QStringList ids;
    for (const ListingRow& row : listing.rows) {
        if (!row.placeholder)
            ids << row.item->data(0, NodeIdRole).toString();
    }
    return ids;
}

QStringList statementIdsOfTree(const QTreeWidget& tree)
{
    QStringList ids;
    // The iterator takes a non-const tree, hence the cast; the items are only read. It goes parent
    // before child and also enters collapsed items, so this list stays complete while the listing
    // is folded.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        // Items with a block member role stand for a block and not for a statement, so they are
        // left out.
        if ((*it)->data(0, BlockMemberRole).toString().isEmpty())
            ids << (*it)->data(0, NodeIdRole).toString();
    }
    return ids;
}

const QStringList kHelloStatements = {
    "fn-square", "fn-square-return", "main-comment", "main-greeting", "main-total",   "main-loop",    "loop-square",
    "loop-call", "loop-sum",         "loop-print",   "loop-newline",  "main-sum-label", "main-sum", "main-end"};
// What remains of the fourteen statements after folding: the one inside fn-square and the five
// inside main-loop are gone, which leaves eight.
const QStringList kHelloFolded = {"fn-square", "main-comment",   "main-greeting", "main-total",
                                  "main-loop", "main-sum-label", "main-sum",      "main-end"};

// Builds its own editor on fresh state and opens example programs from disk. Most tests compare
// the ids from the tree with those from the listing rows, since both views must show the same
// document.
class EditorProgramViews : public vek_test::FreshEditorState<> {
protected:
    void SetUp() override
    {
        // The state is reset before the editor is constructed, so the editor starts from defaults;
        // the language and code view tests rely on that.
        FreshEditorState::SetUp();
        editor = std::make_unique<Editor>();
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    void TearDown() override
    {
        // The editor goes first, in the reverse order of SetUp, so it no longer exists when the
        // base cleans up its state.
        editor.reset();
        FreshEditorState::TearDown();
    }

    GlyphListing& listing() { return editor->listing(); }
    QTreeWidget& tree() { return *editor->form().programTree; }

    std::unique_ptr<Editor> editor;
};

TEST_F(EditorProgramViews, ListingLivesInTheScrollAreaOverTheTree)
{
    EXPECT_EQ(editor->form().listingScroll->widget(), &listing());
    EXPECT_EQ(listing().tree, &tree());
    EXPECT_TRUE(listing().hasMouseTracking());
    EXPECT_EQ(listing().focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(listing().autoFillBackground());
    EXPECT_FALSE(listing().tokenIcons.isEmpty());
    // The empty document still shows its two roots.
    EXPECT_EQ(tree().topLevelItemCount(), 2);
    EXPECT_FALSE(listing().rows.empty());
}

TEST_F(EditorProgramViews, AnOpenedExampleIsShownByTreeAndListing)
{
    editor->openProgram(example("hello.vek"));
    EXPECT_EQ(statementIdsOfTree(tree()), kHelloStatements);
    EXPECT_EQ(statementIdsOfRows(listing()), kHelloStatements);
    // Opening a program makes the main program root current, which is the second top-level item.
    EXPECT_EQ(tree().currentItem(), tree().topLevelItem(1));
}

TEST_F(EditorProgramViews, EditingKeysActOnTheListing)
{
    QSignalSpy copies(editor->form().actionCopyBlock, &QAction::triggered);
    // The key press reaches the action as a shortcut, which needs an active window and focus in
    // the listing.
    QApplication::setActiveWindow(editor.get());
    listing().setFocus();
    QTest::keyClick(&listing(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 1);
}

TEST_F(EditorProgramViews, EveryDocumentChangeRebuildsBothViews)
{
    editor->openProgram(example("hello.vek"));
    editor->refreshProgramTree(QStringLiteral("loop-call"));
    EXPECT_EQ(currentId(*editor), QStringLiteral("loop-call"));

    // An edit and its undo: both views follow the document.
    editor->documents().pushUndo();
    // Changes the document directly, so the views follow only with the refresh on the next line.
    editor->documents().document().memberRef("body").items.clear();
    editor->refreshProgramTree(QString());
    EXPECT_TRUE(statementIdsOfRows(listing()).filter(QStringLiteral("main-")).isEmpty());
    EXPECT_TRUE(editor->form().actionUndo->isEnabled());
    // The star marks the document as changed since it was opened.
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral("hello.vek *")));
    editor->form().actionUndo->trigger();
    EXPECT_EQ(statementIdsOfRows(listing()), kHelloStatements);
    EXPECT_EQ(statementIdsOfTree(tree()), kHelloStatements);

    // Breakpoints reach the listing with the next refresh.
    editor->documents().breakpoints().insert(QStringLiteral("main-loop"));
    editor->refreshProgramTree(QStringLiteral("main-loop"));
    EXPECT_EQ(listing().breakpoints, std::set<QString>{QStringLiteral("main-loop")});
}

TEST_F(EditorProgramViews, LanguageSwitchRetitlesTheRootsAndKeepsTheSelection)
{
    editor->openProgram(example("hello.vek"));
    editor->refreshProgramTree(QStringLiteral("loop-print"));
    EXPECT_FALSE(listing().english);
    EXPECT_EQ(tree().topLevelItem(1)->text(0), QStringLiteral("Programma principale"));
    // The roots get new titles, while the current statement has to remain loop-print.
    editor->form().actionEnglish->setChecked(true);
    EXPECT_TRUE(listing().english);
    EXPECT_EQ(tree().topLevelItem(1)->text(0), QStringLiteral("Main program"));
    EXPECT_EQ(currentId(*editor), QStringLiteral("loop-print"));
}

TEST_F(EditorProgramViews, CodeViewSettingsReachTheListing)
{
    EXPECT_TRUE(listing().fixedFont);
    EXPECT_TRUE(listing().syntaxColors);
    editor->form().actionFixedCode->setChecked(false);
    editor->form().actionSyntaxColor->setChecked(false);
    EXPECT_FALSE(listing().fixedFont);
    EXPECT_FALSE(listing().syntaxColors);
}

TEST_F(EditorProgramViews, FoldAllAndUnfoldAllChangeTheRows)
{
    editor->openProgram(example("hello.vek"));
    // Makes a statement inside main-loop current, which folding is about to hide.
    editor->refreshProgramTree(QStringLiteral("loop-call"));
    editor->form().actionFoldAll->trigger();
    EXPECT_EQ(statementIdsOfRows(listing()), kHelloFolded);
    // The current item moves to the main program root, not to the folded loop.
    EXPECT_EQ(tree().currentItem(), tree().topLevelItem(1));
    // A rebuild after an edit keeps the folds.
    editor->refreshProgramTree(QString());
    EXPECT_EQ(statementIdsOfRows(listing()), kHelloFolded);

    editor->form().actionUnfoldAll->trigger();
    EXPECT_TRUE(listing().foldedIds.empty());
    EXPECT_EQ(statementIdsOfRows(listing()), kHelloStatements);
}

TEST_F(EditorProgramViews, EachTabKeepsItsOwnFolds)
{
    editor->openProgram(example("hello.vek"));
    editor->form().actionFoldAll->trigger();
    // Opens in a second tab, at index 1, which must not take over the folds of the first.
    editor->openProgram(example("csv_format.vek"));
    ASSERT_EQ(editor->documents().count(), 2);
    EXPECT_TRUE(listing().foldedIds.empty());
    const QStringList csvStatements = statementIdsOfRows(listing());
    // The tree list ignores folds, so equality shows that no row of the new document is folded
    // away.
    EXPECT_EQ(csvStatements, statementIdsOfTree(tree()));

    // Going back restores the folded rows of the first tab, and the next switch checks that they
    // do not leak into the second.
    editor->form().documentTabs->setCurrentIndex(0);
    EXPECT_EQ(statementIdsOfRows(listing()), kHelloFolded);
    editor->form().documentTabs->setCurrentIndex(1);
    EXPECT_TRUE(listing().foldedIds.empty());
    EXPECT_EQ(statementIdsOfRows(listing()), csvStatements);
}

}  // namespace
}  // namespace vek
