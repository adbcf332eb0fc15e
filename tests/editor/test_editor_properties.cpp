// The property panel of the editor window: filling the table from the
// selected statement, editing cells and applying them.
#include "editor_test_support.h"

#include "editor/window/property_row_key.h"
#include "expression/expression_printer.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using namespace vek_test;

QByteArray exampleText(const char* name)
{
    QFile file(QStringLiteral(VEK_FIXTURES "/../../examples/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class EditorProperties : public PropertyTableTest {
protected:
    void SetUp() override
    {
        PropertyTableTest::SetUp();
        showOnScreen(exampleText("hello.vek").constData());
    }

    // The value item of the row with that key; a test failure and null without one.
    QTableWidgetItem* valueCell(const char* key)
    {
        const int row = rowOf(key);
        return row < 0 ? nullptr : table().item(row, 1);
    }

    // Types `text` over the cell's content through its cell editor and
    // leaves the editor open.
    void typeInto(const char* key, const QString& text)
    {
        QTableWidgetItem* cell = valueCell(key);
        ASSERT_NE(cell, nullptr);
        table().setFocus();
        table().setCurrentItem(cell);
        table().editItem(cell);
        QWidget* cellEditor = QApplication::focusWidget();
        ASSERT_NE(cellEditor, nullptr);
        ASSERT_NE(cellEditor, &table());
        QTest::keyClick(cellEditor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cellEditor, text);
    }

    // Leaves the cell editor: its text goes into the cell.
    void closeCellEditor() { table().setFocus(); }

    const vek::J& node(const char* id) { return *document().findById(QString::fromUtf8(id)); }
};

TEST_F(EditorProperties, SelectingAStatementShowsItsRowsAndABlockShowsNone)
{
    setCurrent(*editor, "main-total");
    EXPECT_EQ(editor->selectedNodeId(), "main-total");
    ASSERT_EQ(table().rowCount(), 5);
    EXPECT_EQ(table().item(2, 0)->text(), "Initial value");
    EXPECT_EQ(table().item(2, 1)->text(), "0");
    EXPECT_TRUE(table().item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table().item(2, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table().item(2, 0)->toolTip(), "Initialization expression.");

    setCurrent(*editor, "", "body");
    EXPECT_EQ(table().rowCount(), 0);
    EXPECT_EQ(editor->selectedNodeId(), "");
    EXPECT_FALSE(editor->hasPendingProperties());
}

TEST_F(EditorProperties, ApplyWritesTheOpenCellEditorAndIsOneUndoStep)
{
    setCurrent(*editor, "main-total");
    const std::size_t steps = undoSteps();
    typeInto("init", "40 + 2");
    // The cell editor is still open: Apply must take its text.
    editor->form().actionApply->trigger();
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_EQ(vek::expressionText(node("main-total").member("init")), "(40 + 2)");
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(editor->documents().modified());
    EXPECT_EQ(editor->selectedNodeId(), "main-total");
    EXPECT_EQ(valueCell("init")->text(), "(40 + 2)");
    EXPECT_FALSE(editor->hasPendingProperties());
    EXPECT_FALSE(editor->documents().pendingEdits());

    editor->form().actionUndo->trigger();
    EXPECT_EQ(vek::expressionText(node("main-total").member("init")), "0");
}

TEST_F(EditorProperties, AFailingRowKeepsTheNodeAndEveryEditPending)
{
    setCurrent(*editor, "main-total");
    const vek::J before = node("main-total");
    const std::size_t steps = undoSteps();
    typeInto("init", "7");
    closeCellEditor();
    typeInto("readonly", "maybe");
    closeCellEditor();
    EXPECT_TRUE(editor->hasPendingProperties());
    EXPECT_TRUE(editor->documents().pendingEdits());

    editor->form().actionApply->trigger();
    EXPECT_EQ(dialogs->boxes, (std::vector<Box>{{"Invalid expression", "Expected true/false"}}));
    EXPECT_EQ(vek::expressionText(node("main-total").member("init")), "0");
    EXPECT_EQ(vek::J::memberText(node("main-total").member("init"), "id"), vek::J::memberText(before.member("init"), "id"));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(valueCell("init")->text(), "7");
    EXPECT_EQ(valueCell("readonly")->text(), "maybe");

    // Structural edits wait for the edits to be applied.
    dialogs->boxes.clear();
    EXPECT_FALSE(editor->checkEditable());
    EXPECT_EQ(dialogs->boxes, (std::vector<Box>{{"VEK", "Apply pending properties first."}}));
}

TEST_F(EditorProperties, SavingAppliesPendingEditsFirst)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("edited.vek");
    dialogs->savePaths.push_back(path);
    setCurrent(*editor, "main-total");
    typeInto("init", "5");
    // Saving with the cell editor still open takes its text too.
    editor->form().actionSave->trigger();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const vek::J written = nodeOf(saved.readAll().constData());
    EXPECT_EQ(vek::expressionText(written.findById("main-total")->member("init")), "5");
    EXPECT_FALSE(editor->hasPendingProperties());

    // A failing edit abandons the save.
    typeInto("readonly", "no");
    closeCellEditor();
    dialogs->savePaths.push_back(folder.filePath("other.vek"));
    editor->form().actionSaveAs->trigger();
    EXPECT_EQ(dialogs->savePathCalls, 1);
    EXPECT_FALSE(QFile::exists(folder.filePath("other.vek")));
}

TEST_F(EditorProperties, UnappliedEditsComeBackWithTheirTab)
{
    setCurrent(*editor, "main-total");
    typeInto("init", "9");
    closeCellEditor();
    editor->documents().newDocument();
    EXPECT_EQ(table().rowCount(), 0);
    EXPECT_FALSE(editor->hasPendingProperties());
    editor->documents().switchTab(0);
    EXPECT_EQ(editor->selectedNodeId(), "main-total");
    ASSERT_NE(valueCell("init"), nullptr);
    EXPECT_EQ(valueCell("init")->text(), "9");
    EXPECT_TRUE(editor->hasPendingProperties());
    EXPECT_TRUE(editor->documents().pendingEdits());
}

// Switching the language or the theme refills the panel; an edit not yet
// applied must survive, while an applied one shows its new value.
TEST_F(EditorProperties, RefillsForLanguageAndThemeKeepUnappliedEdits)
{
    setCurrent(*editor, "main-total");
    typeInto("init", "9");
    closeCellEditor();
    editor->form().actionEnglish->toggle();
    editor->form().actionDark->toggle();
    ASSERT_NE(valueCell("init"), nullptr);
    EXPECT_EQ(valueCell("init")->text(), "9");
    EXPECT_TRUE(editor->hasPendingProperties());

    typeInto("init", "4+5");
    closeCellEditor();
    editor->form().actionApply->trigger();
    ASSERT_NE(valueCell("init"), nullptr);
    EXPECT_NE(valueCell("init")->text(), "4+5");
    EXPECT_FALSE(editor->hasPendingProperties());
}

}  // namespace
