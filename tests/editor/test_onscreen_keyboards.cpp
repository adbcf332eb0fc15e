// The on-screen keyboard and the Operators palette's snippets: the dialog's
// toggle and position, what its keys type into the property table and when
// they are refused.
#include "editor_test_support.h"

#include "editor/window/completion_line.h"
#include "editor/window/editor_settings.h"
#include "editor/window/property_delegate.h"
#include "editor/window/property_row_key.h"
#include "glyphregistry/glyph_color_settings.h"

#include <QDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>

namespace {

using namespace vek_test;

// The statements cover the kinds of rows the tests need: "d" has an expression row (init) and a
// plain text row (name), "f" an expression row holding a bool, and "k" a read-only row.
const char* const kProgram = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"declare","id":"d","name":"total","type":"int64",
     "init":{"kind":"literal","id":"d-i","type":"int64","value":"0"}},
    {"kind":"flow.if","id":"f",
     "condition":{"kind":"literal","id":"f-c","type":"bool","value":"true"},"then":[],"else":[]},
    {"kind":"key.flush","id":"k"}]})";

class OnscreenKeyboard : public PropertyTableTest {
protected:
    void SetUp() override
    {
        PropertyTableTest::SetUp();
        showOnScreen(kProgram);
    }

    // Null until the command is first triggered, so it is asked for anew each time and not stored
    // in the fixture.
    QDialog* keyboard() { return editor->keyboardDialog(); }

    // Selects the statement and makes the value cell of its row current.
    QTableWidgetItem* selectCell(const char* id, const char* key)
    {
        // Column 1 holds the values, and the keys act on the current cell. Returns null when the
        // statement has no row with that key, which the callers assert.
        setCurrent(*editor, id);
        const int row = rowOf(key);
        if (row < 0) return nullptr;
        table().setCurrentCell(row, 1);
        return table().item(row, 1);
    }

    // The action toggles, so this has to be called while the keyboard is hidden; otherwise it
    // would close it.
    void openKeyboard()
    {
        editor->form().actionTouch->trigger();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(keyboard(), nullptr);
        ASSERT_TRUE(keyboard()->isVisible());
    }
    // Clicks the keypad key with that name.
    void press(const QString& name)
    {
        auto* key = keyboard()->findChild<QPushButton*>(QStringLiteral("key_") + name);
        ASSERT_NE(key, nullptr) << name.toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
    void pressAll(const QStringList& names)
    {
        for (const QString& name : names) press(name);
    }
    // Clicks the Operators item of that token.
    void clickOperator(const QString& token)
    {
        QListWidget& list = *editor->form().operatorsList;
        for (int row = 0; row < list.count(); ++row) {
            if (list.item(row)->data(Qt::UserRole).toString() == token) {
                // Emitting the signal directly works without bringing the Operators tab to the
                // front or scrolling to the item.
                Q_EMIT list.itemClicked(list.item(row));
                return;
            }
        }
        ADD_FAILURE() << "no operator " << token.toStdString();
    }
    vek::CompletionLine* openCellEditor(QTableWidgetItem* cell)
    {
        // Opens the in-place editor of the cell and returns the line edit the delegate reports as
        // open, which the callers check for null.
        table().setFocus();
        table().editItem(cell);
        return editor->completionDelegate().currentEditor();
    }
};

TEST_F(OnscreenKeyboard, TheCommandTogglesOneDialogThatKeepsItsPlaceAndFollowsThePalettes)
{
    EXPECT_EQ(keyboard(), nullptr);
    openKeyboard();
    QDialog* first = keyboard();
    EXPECT_EQ(first->windowTitle(), "VEK Keyboard");
    EXPECT_TRUE(first->isEnabled());
    // Keypad keys are push buttons and glyphs are tool buttons, so each group can be counted by
    // its class.
    EXPECT_EQ(first->findChildren<QPushButton*>().size(), 37);
    const int glyphs = editor->form().paletteList->count() + editor->form().libraryList->count();
    EXPECT_GT(glyphs, 0);
    EXPECT_EQ(first->findChildren<QToolButton*>().size(), glyphs);

    // An offset from the present place, so that reopening at the default position would be
    // noticed.
    const QPoint place = first->pos() + QPoint(17, 9);
    first->move(place);
    editor->form().actionTouch->trigger();
    EXPECT_FALSE(first->isVisible());

    // The language changes while the dialog is hidden, and the reopened dialog must still show the
    // new title.
    editor->form().actionEnglish->setChecked(false);
    editor->form().actionTouch->trigger();
    // The same object is refilled, so pointers to the dialog survive a rebuild, while the
    // unchanged button count shows that the old buttons are gone.
    EXPECT_EQ(keyboard(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->pos(), place);
    EXPECT_EQ(first->windowTitle(), "Tastiera VEK");
    EXPECT_EQ(first->findChildren<QToolButton*>().size(), glyphs);

    // A language change while it is shown rebuilds it too.
    editor->form().actionEnglish->setChecked(true);
    EXPECT_EQ(first->windowTitle(), "VEK Keyboard");
    EXPECT_EQ(first->findChildren<QToolButton*>().size(), glyphs);
}

// Every glyph of the palettes has a button, yet the keypad and Apply stay
// within the screen: the glyph grid scrolls inside the dialog.
TEST_F(OnscreenKeyboard, TheDialogFitsTheScreenWithEveryGlyph)
{
    editor->form().actionTouch->trigger();
    ASSERT_NE(keyboard(), nullptr);
    const int glyphButtons = int(keyboard()->findChildren<QToolButton*>(QRegularExpression("^glyph_")).size());
    EXPECT_EQ(glyphButtons, editor->form().paletteList->count() + editor->form().libraryList->count());
    const QRect screen = keyboard()->screen()->availableGeometry();
    // The size hint tells the height the layout asks for, whereas the actual height may already
    // have been cut to the screen.
    EXPECT_LE(keyboard()->sizeHint().height(), screen.height());
}

TEST_F(OnscreenKeyboard, ThePositionIsSavedWithTheEditorAndReadByTheNextOne)
{
    openKeyboard();
    const QPoint place(123, 145);
    keyboard()->move(place);
    // Destroying the editor is what writes the position, so the settings are read after it.
    editor.reset();
    QSettings settings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"));
    EXPECT_EQ(settings.value(vek::kKeyboardPositionKey).toPoint(), place);

    // The new editor builds its own keyboard, which can know the place from the settings alone.
    editor = std::make_unique<vek::Editor>(std::make_unique<RecordingDialogs>());
    openKeyboard();
    EXPECT_EQ(keyboard()->pos(), place);
}

TEST_F(OnscreenKeyboard, KeypadKeysChangeTheCurrentValueCellOnly)
{
    openKeyboard();
    QTableWidgetItem* condition = selectCell("f", "condition");
    ASSERT_NE(condition, nullptr);
    // The AND key types its own spaces: "1" + " AND " + "2" gives "1 AND 2". BACK then removes one
    // character, the "2", and leaves the trailing space.
    pressAll({"CLEAR", "1", "AND", "2"});
    EXPECT_EQ(condition->text(), "1 AND 2");
    press("BACK");
    EXPECT_EQ(condition->text(), "1 AND ");
    // After CLEAR the keys add a quote, 9, a backslash with the letter n, a backslash, a space and
    // " div ", which explains the two spaces before div.
    pressAll({"CLEAR", "QUOTE", "9", "NEWLINE", "BACKSLASH", " ", "div"});
    EXPECT_EQ(condition->text(), "\"9\\n\\  div ");
    // NEWLINE types the two-character escape and not a line break.
    EXPECT_EQ(condition->text().count(QLatin1Char('\n')), 0);
    // The keys change the cell text. The document keeps its value until the edit is applied.
    EXPECT_EQ(document().findById("f")->member("condition").member("value").text, "true");
}

TEST_F(OnscreenKeyboard, KeysTypeAtTheCursorOfAnOpenCellEditor)
{
    openKeyboard();
    QTableWidgetItem* init = selectCell("d", "init");
    ASSERT_NE(init, nullptr);
    init->setText("12");
    vek::CompletionLine* line = openCellEditor(init);
    ASSERT_NE(line, nullptr);
    line->setText("12");
    // The cursor stands between 1 and 2, so "+" gives "1+2" and BACK restores "12".
    line->setCursorPosition(1);
    press("+");
    EXPECT_EQ(line->text(), "1+2");
    press("BACK");
    EXPECT_EQ(line->text(), "12");
    // The palette item inserts the operator with spaces around it, unlike the plain "+" key above.
    clickOperator("*");
    EXPECT_EQ(line->text(), "1 * 2");
    // Selects the "1", which the snippet replaces while the rest of the line stays.
    line->setSelection(0, 1);
    clickOperator("rows");
    EXPECT_EQ(line->text(), "rows(M) * 2");
}

TEST_F(OnscreenKeyboard, ApplyKeyCommitsTheEditedCells)
{
    openKeyboard();
    QTableWidgetItem* init = selectCell("d", "init");
    ASSERT_NE(init, nullptr);
    pressAll({"CLEAR", "4", "2"});
    // Apply is found by its position as the last push button of the dialog, so a button added
    // after it would break this click.
    QTest::mouseClick(keyboard()->findChildren<QPushButton*>().constLast(), Qt::LeftButton);
    EXPECT_EQ(document().findById("d")->member("init").member("value").text, "42");
}

TEST_F(OnscreenKeyboard, GlyphButtonsInsertTheirStatement)
{
    openKeyboard();
    setCurrent(*editor, "f");
    // Takes whatever glyph comes first, so the test does not depend on a particular one.
    const QString key = editor->form().paletteList->item(0)->data(Qt::UserRole).toString();
    auto* button = keyboard()->findChild<QToolButton*>(QStringLiteral("glyph_") + key);
    ASSERT_NE(button, nullptr);
    const int before = ids("body").size();
    QTest::mouseClick(button, Qt::LeftButton);
    // The statement may land beside "f" in the body or inside its "then" branch. That branch
    // starts empty, so the sum starts at the same 3 as the body count.
    EXPECT_GT(ids("body").size() + ids("then", "f").size(), before);
}

TEST_F(OnscreenKeyboard, KeysOnAReadOnlyRowOrWithoutAStatementChangeNothing)
{
    openKeyboard();
    setCurrent(*editor, "k");
    int readOnly = -1;
    // Stops at the first row whose value cell lacks the editable flag.
    for (int row = 0; row < table().rowCount() && readOnly < 0; ++row) {
        if (!(table().item(row, 1)->flags() & Qt::ItemIsEditable)) readOnly = row;
    }
    ASSERT_GE(readOnly, 0);
    table().setCurrentCell(readOnly, 1);
    const QString shown = table().item(readOnly, 1)->text();
    pressAll({"7", "CLEAR"});
    EXPECT_EQ(table().item(readOnly, 1)->text(), shown);

    // Selecting the body itself, with no statement, empties the table.
    setCurrent(*editor, "", "body");
    EXPECT_EQ(table().rowCount(), 0);
    press("7");
    clickOperator("+");
    // Without a current row the snippet is dropped silently. The message belongs to a row that is
    // not an expression, as in the next test.
    EXPECT_NE(editor->statusBar()->currentMessage(), "Select an expression property");
}

TEST_F(OnscreenKeyboard, SnippetsGoIntoExpressionRowsOnly)
{
    QTableWidgetItem* init = selectCell("d", "init");
    ASSERT_NE(init, nullptr);
    clickOperator("rows");
    // With no cell editor open the snippet is appended to the cell text: "0" + "rows(M)". Function
    // snippets bring no spaces, while AND does.
    EXPECT_EQ(init->text(), "0rows(M)");
    clickOperator("AND");
    EXPECT_EQ(init->text(), "0rows(M) AND ");

    QTableWidgetItem* name = selectCell("d", "name");
    ASSERT_NE(name, nullptr);
    // A name is no expression, so the text stays and the status bar says why.
    clickOperator("rows");
    EXPECT_EQ(name->text(), "total");
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Select an expression property");
}

TEST_F(OnscreenKeyboard, EveryKeyIsRefusedWhileAProgramRunsOrAModalDialogIsOpen)
{
    QTableWidgetItem* init = selectCell("d", "init");
    ASSERT_NE(init, nullptr);
    openKeyboard();
    {
        // The inner block destroys the modal dialog before the second half, which tests the
        // running program alone.
        QDialog modal(editor.get());
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        // The handler is called directly, because a modal dialog would keep mouse clicks from
        // reaching the keyboard and the refusal itself would go untested.
        editor->keyboardKey("key", "7");
        editor->keyboardKey("key", "format");
        editor->keyboardKey("apply", "");
        EXPECT_EQ(init->text(), "0");
    }

    // Hidden before the run and reopened during it, so the dialog must come up disabled and not
    // merely be disabled while visible.
    editor->form().actionTouch->trigger();
    startWaitingRun(*editor);
    editor->form().actionTouch->trigger();
    EXPECT_TRUE(keyboard()->isVisible());
    EXPECT_FALSE(keyboard()->isEnabled());
    // Counted before the glyph call below, which would add a statement if it were accepted.
    const int statements = ids("body").size();
    editor->keyboardKey("key", "7");
    editor->keyboardKey("key", "format");
    editor->keyboardKey("glyph", editor->form().paletteList->item(0)->data(Qt::UserRole).toString());
    editor->insertExpressionSnippet("rows");
    EXPECT_EQ(init->text(), "0");
    EXPECT_EQ(ids("body").size(), statements);
}

TEST_F(OnscreenKeyboard, GlyphButtonsKeepTheirColoursUnlessAColourModeIsChosen)
{
    openKeyboard();
    // An untouched button supplies the expected colour, whatever the style or theme.
    const QToolButton plain;
    const QToolButton* button = keyboard()->findChildren<QToolButton*>().constFirst();
    EXPECT_EQ(button->palette().color(QPalette::Button), plain.palette().color(QPalette::Button));

    vek::GlyphColorSettings& colors = vek::glyphColorSettings();
    // The settings are shared and reached by reference, so a copy is kept to undo the change.
    const vek::GlyphColorSettings saved = colors;
    colors.mode = 1;
    colors.background = QStringLiteral("#102030");
    editor->rebuildKeyboard();
    // Looked up again, because the rebuild replaces the buttons.
    button = keyboard()->findChildren<QToolButton*>().constFirst();
    // Restored before the checks. The button keeps the palette it was built with, so the
    // expectations still see the chosen colours.
    colors = saved;
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor("#102030"));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::white));
}

}  // namespace
