// Moving, deleting, selecting and the block clipboard, driven through the
// window's actions and checked in the document, the tree and the clipboard.
#include "editor/editing/fragment.h"
#include "editor_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vek {
namespace {

using vek_test::Box;
using vek_test::currentId;
using vek_test::startWaitingRun;
using vek_test::treeItem;

// The boxes and questions of the block commands, all titled "VEK".
std::vector<Box> vekBoxes(const QStringList& texts)
{
    // The tests compare the whole recorded list with this one, so an extra, missing or reordered
    // box fails too. An empty input gives an empty list, which stands for "no box was shown".
    std::vector<Box> boxes;
    for (const QString& text : texts) boxes.push_back({QStringLiteral("VEK"), text});
    return boxes;
}

// The tests spell out these ids and their order, so a change here has to be carried into the
// expected lists. The body holds five statements, a, if, c, d and e; t1 sits alone in the then
// block of if, and f1 is the one function.
const char kProgram[] = R"({"schema":"vek.ast","version":1,
    "functions":[{"kind":"fn.define","id":"f1","name":"f","params":[],"body":[]}],
    "body":[{"kind":"declare","id":"a","name":"n","type":"int64","init":{"kind":"literal","id":"a-init","type":"int64","value":0}},
            {"kind":"flow.if","id":"if","cond":{"kind":"literal","id":"if-cond","type":"bool","value":true},
             "then":[{"kind":"io.output","id":"t1","expr":{"kind":"var","id":"t1-v","name":"n"}}]},
            {"kind":"io.output","id":"c","expr":{"kind":"var","id":"c-v","name":"n"}},
            {"kind":"io.output","id":"d","expr":{"kind":"var","id":"d-v","name":"n"}},
            {"kind":"io.output","id":"e","expr":{"kind":"var","id":"e-v","name":"n"}}]})";

// Each test starts with kProgram shown and an empty clipboard, triggers the form's actions, then
// compares ids, the packed document, the undo count, recorded dialogs or the clipboard.
class EditorBlocks : public vek_test::RecordedEditorTest {
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so the base has to be called by hand, and before
        // the program is shown.
        RecordedEditorTest::SetUp();
        showProgram(kProgram);
        // The clipboard belongs to the application and outlives a single test, so a fragment left
        // by an earlier one would otherwise still be there to paste.
        QApplication::clipboard()->clear();
    }

    // Makes the first item current and all of them selected.
    void select(const QList<QTreeWidgetItem*>& items)
    {
        tree().clearSelection();
        // Making an item current can reset the selection, so this comes before the loop that
        // selects the rest. The list must not be empty, because front() has no item to return
        // then.
        tree().setCurrentItem(items.front());
        for (QTreeWidgetItem* chosen : items) chosen->setSelected(true);
    }
    // Ids are taken in the order given, which need not be document order; the first becomes the
    // current item.
    void selectIds(const QStringList& statementIds)
    {
        QList<QTreeWidgetItem*> items;
        for (const QString& id : statementIds) items << treeItem(*editor, id);
        select(items);
    }

    // Items with a BlockMemberRole text stand for a block, not a statement, and are left out. A
    // delete or cut may thus leave a block item selected and still count as zero.
    int selectedStatements()
    {
        int count = 0;
        for (const QTreeWidgetItem* chosen : tree().selectedItems())
            count += itemRoleText(chosen, BlockMemberRole).isEmpty() ? 1 : 0;
        return count;
    }

    // The clipboard's fragment payload, empty without one.
    static QByteArray clipboardBytes()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // A clipboard without data and one without this format both come out as an empty array, so
        // callers need not tell them apart.
        return data ? data->data(kFragmentMimeType) : QByteArray();
    }

    void putOnClipboard(const QString& format, const QByteArray& bytes)
    {
        // The clipboard takes ownership of the object, so it is not deleted here.
        auto* data = new QMimeData;
        data->setData(format, bytes);
        QApplication::clipboard()->setMimeData(data);
    }
};

TEST_F(EditorBlocks, MovesKeepTheStatementSelectedAndStopAtTheBlockEnds)
{
    selectIds({"c"});
    editor->form().actionUp->trigger();
    // From a, if, c, d, e one step up puts c before if. The two steps down that follow first
    // restore the old order and then take c past d, and each move is an undo step of its own,
    // three in total.
    EXPECT_EQ(ids("body"), QStringList({"a", "c", "if", "d", "e"}));
    EXPECT_EQ(currentId(*editor), "c");
    editor->form().actionDown->trigger();
    editor->form().actionDown->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "if", "d", "c", "e"}));
    EXPECT_EQ(currentId(*editor), "c");
    EXPECT_EQ(undoSteps(), 3u);

    // Comparing the packed bytes catches a change anywhere in the document, not just in the order
    // of the body.
    const QByteArray before = packNode(document());
    // Here a is first and e last in the body, while t1 is alone in its block and so at both ends.
    // A move of t1 must not carry it out of the if into the body.
    for (const auto& [id, action] : {std::pair{"a", editor->form().actionUp}, std::pair{"e", editor->form().actionDown},
                                     std::pair{"t1", editor->form().actionUp}, std::pair{"t1", editor->form().actionDown}}) {
        SCOPED_TRACE(id);
        selectIds({id});
        action->trigger();
        EXPECT_EQ(packNode(document()), before);
        EXPECT_EQ(undoSteps(), 3u);
    }
    // A block item is no statement to move.
    select({treeItem(*editor, "", "body")});
    editor->form().actionDown->trigger();
    EXPECT_EQ(packNode(document()), before);
}

TEST_F(EditorBlocks, DeleteAsksThenRemovesTheSelectionWithEverythingInside)
{
    // Although t1 and if are in different blocks, this selection is accepted: t1 lies inside the
    // selected if and goes with it. Compare the refused selection of d, e and f1 in the next test.
    selectIds({"t1", "if", "d"});
    editor->form().actionDelete->trigger();
    // The recorded dialogs answer no until yes is set, so this first attempt asks and then leaves
    // the document alone.
    EXPECT_EQ(dialogs->questions, vekBoxes({"Delete selected nodes and all descendants?"}));
    EXPECT_EQ(ids("body"), QStringList({"a", "if", "c", "d", "e"}));
    EXPECT_EQ(undoSteps(), 0u);

    dialogs->yes = true;
    editor->form().actionDelete->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "c", "e"}));
    EXPECT_EQ(selectedStatements(), 0);
    EXPECT_EQ(undoSteps(), 1u);
    editor->form().actionUndo->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "if", "c", "d", "e"}));
    EXPECT_EQ(ids("then", "if"), QStringList({"t1"}));
}

TEST_F(EditorBlocks, SelectionsAcrossBlocksOrOfBlockItemsOnlyChangeNothing)
{
    // With yes as the standing answer, a question asked by mistake would let the delete through
    // and show up in the document.
    dialogs->yes = true;
    const QByteArray before = packNode(document());
    selectIds({"d", "e", "f1"});
    editor->form().actionDelete->trigger();
    EXPECT_EQ(dialogs->boxes, vekBoxes({"Select nodes in the same block."}));
    EXPECT_TRUE(dialogs->questions.empty());
    // A refusal keeps the user's selection, so it can be corrected instead of being made again.
    EXPECT_EQ(tree().selectedItems().size(), 3);

    // Switching English off brings up the Italian text. The boxes are not cleared in between, so
    // the next expectation lists both messages in order.
    editor->form().actionEnglish->setChecked(false);
    selectIds({"d", "e", "f1"});
    editor->form().actionDuplicateBlock->trigger();
    EXPECT_EQ(dialogs->boxes,
              vekBoxes({"Select nodes in the same block.", QString::fromUtf8("Selezionare nodi dello stesso blocco.")}));

    dialogs->boxes.clear();
    // With nothing but block items selected there is no statement to act on, and the commands end
    // without a box or a question.
    select({treeItem(*editor, "", "body"), treeItem(*editor, "if", "then")});
    editor->form().actionDelete->trigger();
    editor->form().actionCopyBlock->trigger();
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_TRUE(dialogs->questions.empty());
    EXPECT_EQ(packNode(document()), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(clipboardBytes(), QByteArray());
}

// Every structural command goes through the edit guard; a move used to skip
// it and would rebuild the views under a running program and drop the
// property table's unapplied edits.
TEST_F(EditorBlocks, CommandsChangeNothingWhileRunningOrWithPendingProperties)
{
    dialogs->yes = true;
    // The if has neighbours on both sides in the body, so either move would succeed if the guard
    // let it through.
    selectIds({"if"});
    // Paste needs a fragment to insert, or its doing nothing would prove nothing. The saved bytes
    // also show at the end that a refused cut did not overwrite the clipboard.
    editor->form().actionCopyBlock->trigger();
    const QByteArray clipboard = clipboardBytes();
    ASSERT_FALSE(clipboard.isEmpty());
    QAction* const commands[] = {editor->form().actionUp,        editor->form().actionDown,
                                 editor->form().actionDelete,    editor->form().actionCutBlock,
                                 editor->form().actionPasteBlock, editor->form().actionDuplicateBlock};
    const QByteArray before = packNode(document());

    ASSERT_TRUE(vek_test::makePendingPropertyEdit(*editor));
    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        dialogs->boxes.clear();
        command->trigger();
        EXPECT_EQ(dialogs->boxes, vekBoxes({"Apply pending properties first."}));
        EXPECT_EQ(packNode(document()), before);
        EXPECT_EQ(currentId(*editor), "if");
    }
    // The pending edit has to be gone before the run starts, because the second loop expects no
    // box at all.
    editor->refreshPropertyTable();

    // A fatal failure inside a helper returns from the helper alone; the wrapper makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(startWaitingRun(*editor));
    dialogs->boxes.clear();
    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        command->trigger();
        EXPECT_EQ(packNode(document()), before);
    }
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_TRUE(dialogs->questions.empty());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(clipboardBytes(), clipboard);
}

TEST_F(EditorBlocks, CopyThenPasteInsertsAFreshCopyAfterTheStatement)
{
    selectIds({"if"});
    editor->form().actionCopyBlock->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The fragment format is the sole one offered, so pasting into a text field yields nothing.
    EXPECT_EQ(data->formats(), QStringList({kFragmentMimeType}));
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Block copied to clipboard");
    EXPECT_EQ(undoSteps(), 0u);

    editor->form().actionPasteBlock->trigger();
    const QStringList body = ids("body");
    // The checks below index into body, so a wrong size has to stop the test here. The expected
    // order is a, if, the copy, c, d, e.
    ASSERT_EQ(body.size(), 6);
    EXPECT_EQ(body.mid(0, 2), QStringList({"a", "if"}));
    EXPECT_EQ(body.mid(3), QStringList({"c", "d", "e"}));
    EXPECT_EQ(currentId(*editor), body[2]);
    const J& copy = *document().findById(body[2]);
    EXPECT_EQ(J::memberText(copy, "kind"), "flow.if");
    // New ids are needed at every depth, for the condition and the nested output too, since
    // findById looks statements up by id and a repeated one would be ambiguous.
    EXPECT_NE(J::memberText(copy.member("cond"), "id"), "if-cond");
    EXPECT_NE(J::memberText(copy.member("then").items[0], "id"), "t1");
    EXPECT_EQ(undoSteps(), 1u);

    // A block item appends to its block; a function fits only among functions.
    select({treeItem(*editor, "if", "then")});
    editor->form().actionPasteBlock->trigger();
    EXPECT_EQ(ids("then", "if").size(), 2);
    EXPECT_EQ(ids("then", "if").front(), "t1");
    selectIds({"f1"});
    editor->form().actionCopyBlock->trigger();
    editor->form().actionPasteBlock->trigger();
    EXPECT_EQ(ids("functions").size(), 2);
    // The three pastes account for the three steps; copying adds none.
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(EditorBlocks, PasteRefusesWhatDoesNotFitOrIsNoFragment)
{
    // The version is inserted as raw JSON, so "1" becomes a number while "\"1\"" becomes a text,
    // which one of the cases relies on.
    const auto fragment = [](const char* nodes, const char* version = "1") {
        return QByteArray(R"({"schema":"vek.fragment","version":)") + version + R"(,"nodes":)" + nodes + "}";
    };
    const QByteArray output = R"([{"kind":"io.output","id":"x"}])";
    QByteArray oversized = fragment(R"([{"kind":"io.output","id":"x","note":"")");
    oversized.insert(oversized.size() - 4, QByteArray(kMaxFragmentBytes, 'a'));
    struct Case {
        const char* name;
        QString format;
        QByteArray bytes;
        // True where the fragment can be read but holds a kind the body does not take; false where
        // the payload is passed over without a message.
        bool box;
    };
    // In "one of two misfits" the output alone would fit, yet nothing may be inserted: a paste is
    // all or nothing. The last case gives its length of 3 because the bytes start with a zero,
    // where a plain C string would end.
    const Case cases[] = {
        {"function into body", kFragmentMimeType, fragment(R"([{"kind":"fn.define","id":"x","body":[]}])"), true},
        {"case into body", kFragmentMimeType, fragment(R"([{"kind":"flow.case","id":"x","body":[]}])"), true},
        {"process into body", kFragmentMimeType, fragment(R"([{"kind":"fn.process","id":"x","body":[]}])"), true},
        {"one of two misfits", kFragmentMimeType,
         fragment(R"([{"kind":"io.output","id":"x"},{"kind":"fn.define","id":"y"}])"), true},
        {"wrong version", kFragmentMimeType, fragment(output, "2"), false},
        {"version as text", kFragmentMimeType, fragment(output, "\"1\""), false},
        {"text/plain only", QStringLiteral("text/plain"), fragment(output), false},
        {"oversized", kFragmentMimeType, oversized, false},
        {"not JSON", kFragmentMimeType, QByteArray("\x00\xff{", 3), false},
    };
    // With c current, the destination of each paste is the body.
    selectIds({"c"});
    const QByteArray before = packNode(document());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->boxes.clear();
        putOnClipboard(c.format, c.bytes);
        editor->form().actionPasteBlock->trigger();
        EXPECT_EQ(dialogs->boxes,
                  vekBoxes(c.box ? QStringList({"Block incompatible with destination."}) : QStringList()));
        EXPECT_EQ(packNode(document()), before);
        EXPECT_EQ(undoSteps(), 0u);
    }
    // The same text under our own format is pasted.
    putOnClipboard(kFragmentMimeType, fragment(output));
    editor->form().actionPasteBlock->trigger();
    EXPECT_EQ(ids("body").size(), 6);
}

TEST_F(EditorBlocks, CutOfThreeStatementsIsOneUndoStep)
{
    // Selected out of order on purpose: the fragment must list the statements in document order,
    // c, d, e.
    selectIds({"e", "c", "d"});
    // Cut goes through without the yes that Delete needs, as the dialogs still answer no here.
    editor->form().actionCutBlock->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "if"}));
    EXPECT_EQ(selectedStatements(), 0);
    EXPECT_EQ(undoSteps(), 1u);
    J nodes;
    ASSERT_TRUE(readFragment(clipboardBytes(), nodes));
    QStringList cut;
    for (const J& node : nodes.items) cut << J::memberText(node, "id");
    EXPECT_EQ(cut, QStringList({"c", "d", "e"}));

    editor->form().actionUndo->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "if", "c", "d", "e"}));
}

TEST_F(EditorBlocks, DuplicateInsertsFreshCopiesAfterTheLastSelected)
{
    // The two are not adjacent, as if lies between them. Their copies stay together behind c,
    // giving a, if, c, copy of a, copy of c, d, e.
    selectIds({"a", "c"});
    editor->form().actionDuplicateBlock->trigger();
    const QStringList body = ids("body");
    ASSERT_EQ(body.size(), 7);
    EXPECT_EQ(body.mid(0, 3), QStringList({"a", "if", "c"}));
    EXPECT_EQ(body.mid(5), QStringList({"d", "e"}));
    EXPECT_EQ(J::memberText(*document().findById(body[3]), "kind"), "declare");
    EXPECT_EQ(J::memberText(*document().findById(body[4]), "kind"), "io.output");
    EXPECT_FALSE(body.mid(3, 2).contains("a") || body.mid(3, 2).contains("c"));
    // The first copy becomes current, not the last one or the original.
    EXPECT_EQ(currentId(*editor), body[3]);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(EditorBlocks, EditingKeysOnTheTreeReachTheCommands)
{
    editor->show();
    // Key events depend on a shown window and a focused tree, so the test stops here if the window
    // never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->form().actionView->setChecked(true);
    QApplication::setActiveWindow(editor.get());
    tree().setFocus();
    selectIds({"d"});
    QTest::keyClick(&tree(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ids("body").size(), 6);
    // Delete asks first, also when it comes from the keyboard; the body goes from five to six with
    // Ctrl+D and back to five.
    dialogs->yes = true;
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_EQ(ids("body").size(), 5);
    EXPECT_EQ(undoSteps(), 2u);
}

}  // namespace
}  // namespace vek
