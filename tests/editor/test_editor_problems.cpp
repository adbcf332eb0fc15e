// The Problems panel: validation into rows, counts and gutter markers,
// automatic validation, copying rows and jumping to a row's statement.
#include "console/console_settings.h"
#include "editor/programview/glyph_listing.h"
#include "editor_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace vek {
namespace {

using vek_test::currentId;

// Declares n and prints it: nothing to report.
const char kClean[] = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"declare","id":"a","name":"n","type":"int64","init":{"kind":"literal","id":"a-i","type":"int64","value":"0"}},
    {"kind":"io.output","id":"o","expr":{"kind":"var","id":"o-v","name":"n"}}]})";

// n is never read: one W_UNUSED warning on the declaration.
const char kUnused[] = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"declare","id":"a","name":"n","type":"int64","init":{"kind":"literal","id":"a-i","type":"int64","value":"0"}},
    {"kind":"io.output","id":"o","expr":{"kind":"literal","id":"o-l","type":"int64","value":"1"}}]})";

// Two names that were never declared: E_NAME on the expressions "x-v" and "y-v".
const char kUnknownNames[] = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"io.output","id":"o","expr":{"kind":"literal","id":"o-l","type":"int64","value":"1"}},
    {"kind":"declare","id":"x","name":"p","type":"int64","init":{"kind":"var","id":"x-v","name":"missing"}},
    {"kind":"declare","id":"y","name":"q","type":"int64","init":{"kind":"var","id":"y-v","name":"absent"}}]})";

// The budget is a field of the document itself, which has no listing row.
const char kBadBudget[] = R"({"schema":"vek.ast","version":1,"budget_millions":"0","functions":[],"body":[
    {"kind":"io.output","id":"o","expr":{"kind":"literal","id":"o-l","type":"int64","value":"1"}}]})";

// Reads the panel through its widgets and compares it with the marker maps of the editor and the
// listing. While automatic validation is on, showProgram alone already fills the panel; tests call
// validateDocument for its result or to write the texts again after a language change. In the
// marker maps 1 stands for a warning and 2 for an error.
class EditorProblems : public vek_test::RecordedEditorTest {
protected:
    QListWidget& list() { return *editor->form().diagnosticList; }
    static QVariant storedAutoValidate()
    {
        // Reads the stored value through its own settings object, so the test sees what was saved
        // and not the state of the action.
        return QSettings(kSettingsOrganization, kSettingsApplication).value(QStringLiteral("ide/autoValidate"));
    }
    QString title() { return editor->form().diagnosticTitle->text(); }
    QString status() { return editor->statusBar()->currentMessage(); }
    // Gives 0 for an id that has no line. Real lines start at 1, which is why tests first assert
    // that the result is greater than 0.
    int lineOf(const char* id) { return editor->listing().lineOfId.value(QString::fromUtf8(id)); }
    QStringList rowTexts()
    {
        QStringList texts;
        for (int row = 0; row < list().count(); ++row) texts << list().item(row)->text();
        return texts;
    }
    // Geometry, focus and key tests need a window on screen with a known size. The function must
    // return void because a failing ASSERT_TRUE leaves it with a plain return.
    void showOnScreen()
    {
        editor->resize(1000, 700);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    }
};

TEST_F(EditorProblems, CleanDocumentHasNoRowsAndSaysReady)
{
    // Loads a faulty program first, so that the clean one has rows, counts and markers to remove.
    showProgram(kUnknownNames);
    showProgram(kClean);
    EXPECT_TRUE(editor->validateDocument());
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(title(), "0 errors | 0 warnings");
    EXPECT_EQ(status(), "Valid AST — ready");
    EXPECT_TRUE(editor->diagnosticMarkers().empty());
    EXPECT_TRUE(editor->listing().markers.empty());

    editor->form().actionEnglish->setChecked(false);
    // Validates again so that the title and the status message are both written in the new
    // language.
    editor->validateDocument();
    EXPECT_EQ(title(), "0 errori | 0 avvisi");
    EXPECT_EQ(status(), "AST valido — pronto");
}

TEST_F(EditorProblems, ErrorRowsNameTheLineOfTheStatementHoldingTheNode)
{
    showProgram(kUnknownNames);
    ASSERT_GT(lineOf("x"), 0);
    EXPECT_FALSE(editor->validateDocument());
    ASSERT_EQ(list().count(), 2) << rowTexts().join('\n').toStdString();
    const QListWidgetItem& first = *list().item(0);
    // The diagnostic belongs to the expression x-v, which is not a statement; the line shown is
    // that of x, the statement that contains it.
    EXPECT_EQ(first.text(), QString("Error | Line %1 | E_NAME | Unknown name: missing").arg(lineOf("x")));
    EXPECT_EQ(first.toolTip(), "Unknown name: missing [E_NAME]");
    // The row keeps the id of the reported node itself, not that of its statement.
    EXPECT_EQ(first.data(Qt::UserRole).toString(), "x-v");
    EXPECT_EQ(first.foreground().color(), QColor("#e34e4e"));
    EXPECT_EQ(title(), "2 errors | 0 warnings");
    EXPECT_EQ(status(), "2 semantic errors");
    const std::map<int, int> markers{{lineOf("x"), 2}, {lineOf("y"), 2}};
    EXPECT_EQ(editor->diagnosticMarkers(), markers);
    EXPECT_EQ(editor->listing().markers, markers);

    editor->form().actionEnglish->setChecked(false);
    editor->validateDocument();
    // Only the words around the message are translated; the diagnostic text itself stays as it is.
    EXPECT_EQ(list().item(0)->text(), QString("Errore | Linea %1 | E_NAME | Unknown name: missing").arg(lineOf("x")));
    EXPECT_EQ(title(), "2 errori | 0 avvisi");
    EXPECT_EQ(status(), "2 errori semantici");
}

TEST_F(EditorProblems, WarningRowAndAnErrorOnTheSameLineMarkItAsError)
{
    showProgram(kUnused);
    const int line = lineOf("a");
    ASSERT_GT(line, 0);
    // A warning alone does not make validation fail; the result is false only in the tests with
    // errors.
    EXPECT_TRUE(editor->validateDocument());
    ASSERT_EQ(list().count(), 1);
    const QListWidgetItem& warning = *list().item(0);
    EXPECT_EQ(warning.text(), QString("Warning | Line %1 | W_UNUSED | Local variable never referenced: n").arg(line));
    EXPECT_EQ(warning.toolTip(), "Local variable never referenced: n [W_UNUSED]");
    EXPECT_EQ(warning.data(Qt::UserRole).toString(), "a");
    EXPECT_EQ(warning.foreground().color(), QColor("#c48a24"));
    EXPECT_EQ(title(), "0 errors | 1 warnings");
    EXPECT_EQ(editor->diagnosticMarkers(), (std::map<int, int>{{line, 1}}));

    // A run error lands on a line that already has a warning, and in the other order.
    const Diagnostic error{"a-i", "E_RUNTIME", "Overflow"};
    const Diagnostic unused{"a", "W_UNUSED", "Local variable never referenced: n"};
    // Adds to the rows already there: the warning count stays 1, the error count becomes 1, and
    // the marker rises from 1 to 2.
    editor->addDiagnosticItem(error, 2);
    EXPECT_EQ(title(), "1 errors | 1 warnings");
    EXPECT_EQ(editor->diagnosticMarkers(), (std::map<int, int>{{line, 2}}));
    // Starts from an empty panel again. If the old rows still counted, the totals at the end would
    // be 2 and 2 instead of 1 and 1.
    editor->markValidationPending();
    editor->addDiagnosticItem(error, 2);
    // The warning now comes second and must not lower the marker: a line keeps its highest
    // severity, here 2 and not 1.
    editor->addDiagnosticItem(unused, 1);
    EXPECT_EQ(editor->diagnosticMarkers(), (std::map<int, int>{{line, 2}}));
    EXPECT_EQ(editor->listing().markers, (std::map<int, int>{{line, 2}}));
    EXPECT_EQ(editor->errorCount(), 1);
    EXPECT_EQ(editor->warningCount(), 1);
}

TEST_F(EditorProblems, ErrorWithoutListingLineHasNoLinePartAndNoMarker)
{
    showProgram(kBadBudget);
    EXPECT_FALSE(editor->validateDocument());
    ASSERT_EQ(list().count(), 1);
    // The line part is left out completely, so the row has three parts instead of four.
    EXPECT_EQ(list().item(0)->text(), "Error | E_FIELD | budget_millions must be 1..100000");
    EXPECT_EQ(title(), "1 errors | 0 warnings");
    // The error counts in the title even though no line can carry a marker for it.
    EXPECT_TRUE(editor->diagnosticMarkers().empty());
    EXPECT_TRUE(editor->listing().markers.empty());
}

TEST_F(EditorProblems, AutomaticValidationOffLeavesThePanelPendingUntilValidateNow)
{
    showProgram(kClean);
    // Switching off takes effect at once: the choice is stored and the title turns to pending,
    // although the program shown had already been validated.
    editor->form().actionAutoValidate->setChecked(false);
    EXPECT_EQ(storedAutoValidate(), QVariant(false));
    EXPECT_EQ(title(), "Validation pending");

    // This program has two errors, but loading it now must neither list nor mark them.
    showProgram(kUnknownNames);
    EXPECT_EQ(title(), "Validation pending");
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(editor->diagnosticMarkers().empty());

    // Hidden first, so that the command has to bring the panel back. The check uses isHidden,
    // which does not depend on the main window being on screen.
    editor->form().problemsDock->hide();
    editor->form().actionCheckNow->trigger();
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(title(), "2 errors | 0 warnings");
    EXPECT_FALSE(editor->form().problemsDock->isHidden());

    editor->form().actionEnglish->setChecked(false);
    showProgram(kClean);
    EXPECT_EQ(title(), "Da validare");

    // Switching on validates the loaded program immediately, without another load or command.
    editor->form().actionAutoValidate->setChecked(true);
    EXPECT_EQ(storedAutoValidate(), QVariant(true));
    EXPECT_EQ(title(), "0 errori | 0 avvisi");
}

TEST_F(EditorProblems, CopyKeyCopiesSelectedRowsElseAll)
{
    showProgram(kUnknownNames);
    showOnScreen();
    ASSERT_EQ(list().count(), 2);
    list().setFocus();
    // With nothing selected, the copy key has to take every row.
    list().clearSelection();
    // The clipboard outlives a single test, so older text is removed before it could match.
    QApplication::clipboard()->clear();
    QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), rowTexts().join('\n'));

    list().item(1)->setSelected(true);
    QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), list().item(1)->text());

    list().item(0)->setSelected(true);
    QTest::keyClick(&list(), Qt::Key_C, Qt::ControlModifier);
    // Row 1 was selected before row 0 and comes first in the copied text, which follows the order
    // of selection and not that of the panel.
    EXPECT_EQ(QApplication::clipboard()->text(), list().item(1)->text() + '\n' + list().item(0)->text());
}

TEST_F(EditorProblems, DoubleClickSelectsTheStatementAndScrollsItsRowIntoView)
{
    // Enough rows to scroll both ways from the erroneous statement.
    QStringList body;
    for (int i = 0; i < 80; ++i)
        body << QString(R"({"kind":"io.output","id":"s%1","expr":{"kind":"literal","id":"s%1-l","type":"int64","value":"1"}})")
                    .arg(i);
    body[40] = R"({"kind":"declare","id":"bad","name":"p","type":"int64","init":{"kind":"var","id":"bad-v","name":"missing"}})";
    const QString json = R"({"schema":"vek.ast","version":1,"functions":[],"body":[)" + body.join(',') + "]}";
    showProgram(json.toUtf8().constData());
    showOnScreen();
    QScrollArea& scroll = *editor->form().listingScroll;
    // Makes the listing half as wide again as the viewport, 900 for 600, so that there is room to
    // scroll sideways. The multiplication comes first because 3 / 2 alone would be 1 in integers.
    editor->listing().setMinimumWidth(scroll.viewport()->width() * 3 / 2);
    // Lets the layout take in the new width before the scroll ranges are read.
    QApplication::processEvents();
    ASSERT_EQ(list().count(), 1);
    ASSERT_EQ(scroll.verticalScrollBar()->value(), 0);
    // Without a horizontal range the last check of this test would pass whatever the jump did.
    ASSERT_GT(scroll.horizontalScrollBar()->maximum(), 0);

    // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not to
    // the list itself.
    const QRect rowRect = list().visualItemRect(list().item(0));
    // A double click follows the press of a first click on the same row.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, rowRect.center());
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, rowRect.center());
    EXPECT_EQ(currentId(*editor), "bad");
    // The jump ends on the declaration, although the unknown name is in its inner expression
    // bad-v.
    EXPECT_EQ(editor->selectedNodeId(), "bad");
    const int rowCentre = editor->listing().currentRowRect().center().y();
    const int top = scroll.verticalScrollBar()->value();
    // The view started at 0, so a value above it shows that the double click scrolled.
    EXPECT_GT(top, 0);
    EXPECT_GE(rowCentre - top, 40);
    EXPECT_LE(rowCentre - top, scroll.viewport()->height() - 40);
    // Rows start at the left: the view does not move sideways for them.
    EXPECT_EQ(scroll.horizontalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace vek
