// The value cells' completion line and the context assistant, driven with
// key events on the real property table.
#include "editor_test_support.h"

#include "editor/window/completion_line.h"
#include "editor/window/property_delegate.h"
#include "editor/window/property_row_key.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTableWidget>

namespace {

using namespace vek_test;

// Two bools and an int64 whose name begins like "true", a call and a
// statement the panel only describes.
constexpr const char* kProgram = R"({"schema":"vek.ast","version":1,
  "functions":[{"kind":"fn.define","id":"f","name":"twice","return":"int64",
    "params":[{"kind":"param","id":"f-n","name":"n","type":"int64","mode":"value"}],
    "body":[{"kind":"flow.return","id":"f-r","expr":{"kind":"var","id":"f-rv","name":"n"}}]}],
  "body":[
    {"kind":"declare","id":"flag","name":"flag","type":"bool","init":{"kind":"literal","id":"flag-i","type":"bool","value":"false"}},
    {"kind":"declare","id":"track","name":"track","type":"int64","init":{"kind":"literal","id":"track-i","type":"int64","value":"0"}},
    {"kind":"declare","id":"ok","name":"ok","type":"bool","init":{"kind":"literal","id":"ok-i","type":"bool","value":"true"}},
    {"kind":"fn.call","id":"call","name":"twice","args":[{"kind":"var","id":"call-a","name":"track"}],
     "result":{"kind":"var","id":"call-r","name":"track"}},
    {"kind":"sys.unknown","id":"odd"}]})";

class CompletionLineTest : public PropertyTableTest {
protected:
    void SetUp() override
    {
        PropertyTableTest::SetUp();
        showOnScreen(kProgram);
    }


    // Opens the value cell's editor of that row, emptied.
    vek::CompletionLine* editCell(int row)
    {
        table().setFocus();  // closes an editor still open
        table().setCurrentCell(row, 1);
        table().editItem(table().item(row, 1));
        vek::CompletionLine* line = editor->completionDelegate().currentEditor();
        if (!line) return nullptr;
        line->setFocus();
        line->clear();
        return line;
    }

    static QCompleter& completerOf(vek::CompletionLine& line) { return *line.findChild<QCompleter*>(); }

    // The completions the popup shows; empty when it is hidden.
    static QStringList shownCompletions(vek::CompletionLine& line)
    {
        QCompleter& completer = completerOf(line);
        if (!completer.popup()->isVisible()) return {};
        QStringList words;
        for (int i = 0; i < completer.completionModel()->rowCount(); ++i)
            words << completer.completionModel()->index(i, 0).data().toString();
        return words;
    }
};

TEST_F(CompletionLineTest, ThePopupOffersTheWordsForTheTokenBeforeTheCursor)
{
    setCurrent(*editor, "ok");
    struct Case {
        const char* typed;
        QStringList shown;
    } cases[] = {
        // The whole field takes a bool: a variable, then the literals.
        {"tr", {"true"}},
        {"f", {"flag", "false"}},
        // Inside an expression: every visible name, then the language's words.
        {"flag AND tr", {"track", "true", "tree"}},
        // Case-sensitive.
        {"flag and", {}},
        {"flag AN", {"AND"}},
        // After a space or an operator nothing is offered.
        {"flag ", {}},
        {"flag +", {}},
        // Nothing inside a string literal, also after an escaped quote;
        // after the closing quote again.
        {R"("tr)", {}},
        {R"("a\"tr)", {}},
        {R"("a" + tr)", {"track", "true", "tree"}},
    };
    for (const Case& c : cases) {
        vek::CompletionLine* line = editCell(rowOf("init"));
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, QString::fromUtf8(c.typed));
        EXPECT_EQ(shownCompletions(*line), c.shown) << c.typed;
    }
}

TEST_F(CompletionLineTest, AChosenCompletionReplacesTheWholeTokenAsAnUnappliedEdit)
{
    setCurrent(*editor, "ok");
    const int init = rowOf("init");
    vek::CompletionLine* line = editCell(init);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("flag AND tk"));
    line->setCursorPosition(10);
    QTest::keyClick(line, Qt::Key_R);  // the cursor in the middle of "trk"
    ASSERT_EQ(shownCompletions(*line), QStringList({"track", "true", "tree"}));
    QAbstractItemView& popup = *completerOf(*line).popup();
    QTest::keyClick(&popup, Qt::Key_Down);
    QTest::keyClick(&popup, Qt::Key_Down);
    QTest::keyClick(&popup, Qt::Key_Return);
    EXPECT_EQ(line->text(), QStringLiteral("flag AND true"));
    EXPECT_EQ(line->cursorPosition(), 13);
    EXPECT_FALSE(popup.isVisible());

    // Closing the editor writes the cell; the delegate forgets the line but
    // keeps its row. Nothing is applied to the document.
    table().setFocus();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(table().item(init, 1)->text(), QStringLiteral("flag AND true"));
    EXPECT_EQ(editor->completionDelegate().currentEditor(), nullptr);
    EXPECT_EQ(editor->completionDelegate().currentRow(), init);
    EXPECT_TRUE(editor->hasPendingProperties());
    EXPECT_EQ(vek::J::memberText(*document().findById("ok-i"), "value"), QStringLiteral("true"));
}

TEST_F(CompletionLineTest, NothingIsOfferedOrAssistedWhileAProgramRuns)
{
    setCurrent(*editor, "ok");
    const int init = rowOf("init");
    startWaitingRun(*editor);
    // The run-state display disables the table while a program runs; the
    // completion's own guard is what is tested here.
    editor->syncRunState();
    table().setEnabled(true);
    vek::CompletionLine* line = editCell(init);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("tr"));
    EXPECT_EQ(shownCompletions(*line), QStringList());
    table().setFocus();

    dialogs->inputAnswers = {QStringLiteral("false    [bool]")};
    editor->form().actionAssist->trigger();
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_EQ(table().item(init, 1)->text(), QStringLiteral("tr"));
}

TEST_F(CompletionLineTest, CtrlSpaceListsWhatTheRowTakesAndWritesTheChoiceIntoTheCell)
{
    setCurrent(*editor, "ok");
    const int init = rowOf("init");
    table().setCurrentCell(init, 1);
    table().setFocus();
    dialogs->inputAnswers = {QStringLiteral("false    [bool]")};
    QTest::keyClick(&table(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(dialogs->asked, QStringList({"Context assistant|Replace selected field (then Apply):|"
                                           "flag    [bool],true    [bool],false    [bool]|0|fixed"}));
    EXPECT_EQ(table().item(init, 1)->text(), QStringLiteral("false"));
    EXPECT_TRUE(editor->hasPendingProperties());

    // Choosing the cell's own text leaves no unapplied edit; cancelling
    // changes nothing.
    dialogs->inputAnswers = {QStringLiteral("true    [bool]")};
    editor->showContextAssistant();
    EXPECT_EQ(table().item(init, 1)->text(), QStringLiteral("true"));
    EXPECT_FALSE(editor->hasPendingProperties());
    dialogs->inputAnswers.clear();
    editor->showContextAssistant();
    EXPECT_EQ(table().item(init, 1)->text(), QStringLiteral("true"));
}

TEST_F(CompletionLineTest, AChoiceMadeWhileTheCellIsBeingEditedIsKept)
{
    setCurrent(*editor, "ok");
    const int init = rowOf("init");
    vek::CompletionLine* line = editCell(init);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, QStringLiteral("fl"));
    dialogs->inputAnswers = {QStringLiteral("flag    [bool]")};
    editor->showContextAssistant();
    table().setFocus();
    EXPECT_EQ(table().item(init, 1)->text(), QStringLiteral("flag"));
}

TEST_F(CompletionLineTest, RowsWithoutSuggestionsInformAndReadOnlyRowsDoNothing)
{
    setCurrent(*editor, "call");
    table().setCurrentCell(rowOf("arg:0"), 1);
    editor->showContextAssistant();
    EXPECT_EQ(dialogs->boxes, std::vector<Box>({{"Assistant",
                                                 "No direct suggestion for this field. You can enter an expression "
                                                 "manually."}}));
    EXPECT_TRUE(dialogs->asked.isEmpty());

    setCurrent(*editor, "odd");
    const int readOnly = rowOf("info:unsupported");
    ASSERT_FALSE(table().item(readOnly, 1)->flags() & Qt::ItemIsEditable);
    table().setCurrentCell(readOnly, 1);
    dialogs->boxes.clear();
    editor->showContextAssistant();
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_TRUE(dialogs->asked.isEmpty());
}

}  // namespace
