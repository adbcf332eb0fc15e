// Moving, deleting, selecting and the block clipboard, driven through the
// window's actions and checked in the document, the tree and the clipboard.
#include "core/json_node.h"
#include "editor/documents/document_tabs.h"
#include "editor/editing/fragment.h"
#include "editor/programview/item_roles.h"
#include "editor/window/editor.h"
#include "fresh_editor_state.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vek {
namespace {

// Records the information boxes and answers every question with `answer`.
class ScriptedBoxes : public DocumentDialogs {
public:
    QString openPath(QWidget*, bool) override { return QString(); }
    QString savePath(QWidget*, const QString&, bool) override { return QString(); }
    bool confirmReplace(QWidget*, const QString&, bool) override { return false; }
    SaveChoice askSaveChanges(QWidget*, bool) override { return SaveChoice::Discard; }
    bool confirmStopRun(QWidget*, bool) override { return true; }
    void warn(QWidget*, const QString&, const QString& text) override { boxes << text; }
    void inform(QWidget*, const QString& title, const QString& text) override
    {
        EXPECT_EQ(title, "VEK");
        boxes << text;
    }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override
    {
        EXPECT_EQ(title, "VEK");
        questions << text;
        return answer;
    }

    QStringList boxes;
    QStringList questions;
    bool answer = false;
};

J documentOf(const QByteArray& json)
{
    QJsonParseError error;
    return readJson(QJsonValue(parseJsonText(json, &error).object()));
}

const QByteArray kProgram = R"({"schema":"vek.ast","version":1,
    "functions":[{"kind":"fn.define","id":"f1","name":"f","params":[],"body":[]}],
    "body":[{"kind":"declare","id":"a","name":"n","type":"int64","init":{"kind":"literal","id":"a-init","type":"int64","value":0}},
            {"kind":"flow.if","id":"if","cond":{"kind":"literal","id":"if-cond","type":"bool","value":true},
             "then":[{"kind":"io.output","id":"t1","expr":{"kind":"var","id":"t1-v","name":"n"}}]},
            {"kind":"io.output","id":"c","expr":{"kind":"var","id":"c-v","name":"n"}},
            {"kind":"io.output","id":"d","expr":{"kind":"var","id":"d-v","name":"n"}},
            {"kind":"io.output","id":"e","expr":{"kind":"var","id":"e-v","name":"n"}}]})";

class EditorBlocks : public vek_test::FreshEditorState<> {
protected:
    void SetUp() override
    {
        FreshEditorState::SetUp();
        auto scripted = std::make_unique<ScriptedBoxes>();
        boxes = scripted.get();
        editor = std::make_unique<Editor>(std::move(scripted));
        editor->form().actionEnglish->setChecked(true);
        editor->documents().document() = documentOf(kProgram);
        editor->refreshProgramTree(QString());
        QApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        editor->runSession().requestStop();
        editor->runSession().joinWorker();
        editor.reset();
        FreshEditorState::TearDown();
    }

    QTreeWidget& tree() { return *editor->form().programTree; }
    J& document() { return editor->documents().document(); }
    std::size_t undoSteps() { return editor->documents().history().undoCount(); }

    QStringList ids(const char* member, const char* ownerId = nullptr)
    {
        const J* owner = ownerId ? document().findById(QString::fromUtf8(ownerId)) : &document();
        QStringList list;
        for (const J& node : owner->member(member).items) list << J::memberText(node, "id");
        return list;
    }

    QTreeWidgetItem* item(const QString& id, const QString& member = QString())
    {
        for (QTreeWidgetItemIterator it(&tree()); *it; ++it) {
            if ((*it)->data(0, NodeIdRole).toString() == id && (*it)->data(0, BlockMemberRole).toString() == member)
                return *it;
        }
        ADD_FAILURE() << "no item " << id.toStdString() << " " << member.toStdString();
        return nullptr;
    }

    // Makes the first item current and all of them selected.
    void select(const QList<QTreeWidgetItem*>& items)
    {
        tree().clearSelection();
        tree().setCurrentItem(items.front());
        for (QTreeWidgetItem* chosen : items) chosen->setSelected(true);
    }
    void selectIds(const QStringList& statementIds)
    {
        QList<QTreeWidgetItem*> items;
        for (const QString& id : statementIds) items << item(id);
        select(items);
    }

    int selectedStatements()
    {
        int count = 0;
        for (const QTreeWidgetItem* chosen : tree().selectedItems())
            count += chosen->data(0, BlockMemberRole).toString().isEmpty() ? 1 : 0;
        return count;
    }

    QString currentId() { return tree().currentItem() ? tree().currentItem()->data(0, NodeIdRole).toString() : QString(); }

    // The clipboard's fragment payload, empty without one.
    static QByteArray clipboardBytes()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data ? data->data(kFragmentMimeType) : QByteArray();
    }

    void putOnClipboard(const QString& format, const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData(format, bytes);
        QApplication::clipboard()->setMimeData(data);
    }

    // A program that waits for input until the test stops it.
    void startWaitingRun()
    {
        const J waiting = documentOf(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
            {"kind":"declare","id":"w","name":"n","type":"int64","init":{"kind":"literal","id":"w-i","type":"int64","value":"0"}},
            {"kind":"io.input","id":"q","target":{"kind":"var","id":"q-t","name":"n"},
             "prompt":{"kind":"literal","id":"q-p","type":"string","value":"?"}}]})");
        RunOptions options;
        options.budget = 100000000;
        ASSERT_TRUE(editor->runSession().startStandardRun(waiting, {}, options));
        for (int i = 0; i < 1000 && !editor->runSession().snapshot().awaitingInput; ++i) QTest::qWait(5);
        ASSERT_TRUE(editor->runSession().snapshot().running);
    }

    std::unique_ptr<Editor> editor;
    ScriptedBoxes* boxes = nullptr;
};

TEST_F(EditorBlocks, MovesKeepTheStatementSelectedAndStopAtTheBlockEnds)
{
    selectIds({"c"});
    editor->form().actionUp->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "c", "if", "d", "e"}));
    EXPECT_EQ(currentId(), "c");
    editor->form().actionDown->trigger();
    editor->form().actionDown->trigger();
    EXPECT_EQ(ids("body"), QStringList({"a", "if", "d", "c", "e"}));
    EXPECT_EQ(currentId(), "c");
    EXPECT_EQ(undoSteps(), 3u);

    const QByteArray before = packNode(document());
    for (const auto& [id, action] : {std::pair{"a", editor->form().actionUp}, std::pair{"e", editor->form().actionDown},
                                     std::pair{"t1", editor->form().actionUp}, std::pair{"t1", editor->form().actionDown}}) {
        SCOPED_TRACE(id);
        selectIds({id});
        action->trigger();
        EXPECT_EQ(packNode(document()), before);
        EXPECT_EQ(undoSteps(), 3u);
    }
    // A block item is no statement to move.
    select({item("", "body")});
    editor->form().actionDown->trigger();
    EXPECT_EQ(packNode(document()), before);
}

TEST_F(EditorBlocks, DeleteAsksThenRemovesTheSelectionWithEverythingInside)
{
    selectIds({"t1", "if", "d"});
    editor->form().actionDelete->trigger();
    EXPECT_EQ(boxes->questions, QStringList({"Delete selected nodes and all descendants?"}));
    EXPECT_EQ(ids("body"), QStringList({"a", "if", "c", "d", "e"}));
    EXPECT_EQ(undoSteps(), 0u);

    boxes->answer = true;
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
    boxes->answer = true;
    const QByteArray before = packNode(document());
    selectIds({"d", "e", "f1"});
    editor->form().actionDelete->trigger();
    EXPECT_EQ(boxes->boxes, QStringList({"Select nodes in the same block."}));
    EXPECT_TRUE(boxes->questions.isEmpty());
    EXPECT_EQ(tree().selectedItems().size(), 3);

    editor->form().actionEnglish->setChecked(false);
    selectIds({"d", "e", "f1"});
    editor->form().actionDuplicateBlock->trigger();
    EXPECT_EQ(boxes->boxes, QStringList({"Select nodes in the same block.", QString::fromUtf8("Selezionare nodi dello stesso blocco.")}));

    boxes->boxes.clear();
    select({item("", "body"), item("if", "then")});
    editor->form().actionDelete->trigger();
    editor->form().actionCopyBlock->trigger();
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_TRUE(boxes->questions.isEmpty());
    EXPECT_EQ(packNode(document()), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(clipboardBytes(), QByteArray());
}

// Every structural command goes through the edit guard; a move used to skip
// it and would rebuild the views under a running program and drop the
// property table's unapplied edits.
TEST_F(EditorBlocks, CommandsChangeNothingWhileRunningOrWithPendingProperties)
{
    boxes->answer = true;
    selectIds({"if"});
    editor->form().actionCopyBlock->trigger();
    const QByteArray clipboard = clipboardBytes();
    ASSERT_FALSE(clipboard.isEmpty());
    QAction* const commands[] = {editor->form().actionUp,        editor->form().actionDown,
                                 editor->form().actionDelete,    editor->form().actionCutBlock,
                                 editor->form().actionPasteBlock, editor->form().actionDuplicateBlock};
    const QByteArray before = packNode(document());

    editor->documents().setPendingEdits(true);
    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        boxes->boxes.clear();
        command->trigger();
        EXPECT_EQ(boxes->boxes, QStringList({"Apply pending properties first."}));
        EXPECT_EQ(packNode(document()), before);
        EXPECT_EQ(currentId(), "if");
    }
    editor->documents().setPendingEdits(false);

    ASSERT_NO_FATAL_FAILURE(startWaitingRun());
    boxes->boxes.clear();
    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        command->trigger();
        EXPECT_EQ(packNode(document()), before);
    }
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_TRUE(boxes->questions.isEmpty());
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_EQ(clipboardBytes(), clipboard);
}

TEST_F(EditorBlocks, CopyThenPasteInsertsAFreshCopyAfterTheStatement)
{
    selectIds({"if"});
    editor->form().actionCopyBlock->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList({kFragmentMimeType}));
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Block copied to clipboard");
    EXPECT_EQ(undoSteps(), 0u);

    editor->form().actionPasteBlock->trigger();
    const QStringList body = ids("body");
    ASSERT_EQ(body.size(), 6);
    EXPECT_EQ(body.mid(0, 2), QStringList({"a", "if"}));
    EXPECT_EQ(body.mid(3), QStringList({"c", "d", "e"}));
    EXPECT_EQ(currentId(), body[2]);
    const J& copy = *document().findById(body[2]);
    EXPECT_EQ(J::memberText(copy, "kind"), "flow.if");
    EXPECT_NE(J::memberText(copy.member("cond"), "id"), "if-cond");
    EXPECT_NE(J::memberText(copy.member("then").items[0], "id"), "t1");
    EXPECT_EQ(undoSteps(), 1u);

    // A block item appends to its block; a function fits only among functions.
    select({item("if", "then")});
    editor->form().actionPasteBlock->trigger();
    EXPECT_EQ(ids("then", "if").size(), 2);
    EXPECT_EQ(ids("then", "if").front(), "t1");
    selectIds({"f1"});
    editor->form().actionCopyBlock->trigger();
    editor->form().actionPasteBlock->trigger();
    EXPECT_EQ(ids("functions").size(), 2);
    EXPECT_EQ(undoSteps(), 3u);
}

TEST_F(EditorBlocks, PasteRefusesWhatDoesNotFitOrIsNoFragment)
{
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
        bool box;
    };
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
    selectIds({"c"});
    const QByteArray before = packNode(document());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes->boxes.clear();
        putOnClipboard(c.format, c.bytes);
        editor->form().actionPasteBlock->trigger();
        EXPECT_EQ(boxes->boxes,
                  c.box ? QStringList({"Block incompatible with destination."}) : QStringList());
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
    selectIds({"e", "c", "d"});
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
    selectIds({"a", "c"});
    editor->form().actionDuplicateBlock->trigger();
    const QStringList body = ids("body");
    ASSERT_EQ(body.size(), 7);
    EXPECT_EQ(body.mid(0, 3), QStringList({"a", "if", "c"}));
    EXPECT_EQ(body.mid(5), QStringList({"d", "e"}));
    EXPECT_EQ(J::memberText(*document().findById(body[3]), "kind"), "declare");
    EXPECT_EQ(J::memberText(*document().findById(body[4]), "kind"), "io.output");
    EXPECT_FALSE(body.mid(3, 2).contains("a") || body.mid(3, 2).contains("c"));
    EXPECT_EQ(currentId(), body[3]);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(EditorBlocks, EditingKeysOnTheTreeReachTheCommands)
{
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->form().actionView->setChecked(true);
    QApplication::setActiveWindow(editor.get());
    tree().setFocus();
    selectIds({"d"});
    QTest::keyClick(&tree(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ids("body").size(), 6);
    boxes->answer = true;
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_EQ(ids("body").size(), 5);
    EXPECT_EQ(undoSteps(), 2u);
}

}  // namespace
}  // namespace vek
