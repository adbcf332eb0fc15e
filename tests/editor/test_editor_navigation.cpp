// Go to line, find code and the function navigator: what the dialogs are
// asked and which statement ends up current.
#include "editor/programview/glyph_listing.h"
#include "editor_test_support.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vek {
namespace {

using vek_test::currentId;
using vek_test::setCurrent;
using vek_test::startWaitingRun;
using vek_test::treeItem;

// Twelve statements; in tree order f1, f1-out, g1, a, if, t1, t2, e1, c, loop,
// w1, d. Two function definitions, nesting in a function, both branches of
// an if and a loop.
const char kProgram[] = R"({"schema":"vek.ast","version":1,
    "functions":[
        {"kind":"fn.define","id":"f1","name":"first","return":"void","params":[],"body":[
            {"kind":"io.output","id":"f1-out","expr":{"kind":"literal","id":"f1-l","type":"int64","value":"1"}}]},
        {"kind":"fn.define","id":"g1","name":"second","return":"void","params":[],"body":[]}],
    "body":[
        {"kind":"declare","id":"a","name":"total","type":"int64","init":{"kind":"literal","id":"a-i","type":"int64","value":"0"}},
        {"kind":"flow.if","id":"if","cond":{"kind":"literal","id":"if-c","type":"bool","value":true},
         "then":[{"kind":"io.output","id":"t1","expr":{"kind":"var","id":"t1-v","name":"total"}},
                 {"kind":"sys.comment","id":"t2","text":"running total"}],
         "else":[{"kind":"io.output","id":"e1","expr":{"kind":"literal","id":"e1-l","type":"int64","value":"2"}}]},
        {"kind":"io.output","id":"c","expr":{"kind":"literal","id":"c-l","type":"int64","value":"3"}},
        {"kind":"flow.while","id":"loop","cond":{"kind":"literal","id":"loop-c","type":"bool","value":false},
         "body":[{"kind":"io.output","id":"w1","expr":{"kind":"literal","id":"w1-l","type":"int64","value":"4"}}]},
        {"kind":"io.output","id":"d","expr":{"kind":"literal","id":"d-l","type":"int64","value":"5"}}]})";

// A program with an empty function list and one output, the case in which the function navigator
// has nothing to offer.
const char kNoFunctions[] = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
    {"kind":"io.output","id":"c","expr":{"kind":"literal","id":"c-l","type":"int64","value":"3"}}]})";

// Works on dialogs that show nothing: each call is written to dialogs->asked as one string joined
// with bars, and the reply comes from integerAnswer, textAnswer or inputAnswers. A test therefore
// sets its answers before it calls navigate, then compares what was asked and which statement is
// current.
class EditorNavigation : public vek_test::RecordedEditorTest {
protected:
    // The base set-up has to come first, because showProgram loads into the editor it prepares.
    // Tests that need another program call showProgram again.
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        showProgram(kProgram);
    }

    // "line: tree label" of the statement, as the lists show it.
    QString label(const char* id)
    {
        // An id without a tree item gives an empty text, and one without a line gives 0, so a
        // mistyped id yields "0: " and a failed comparison instead of a crash.
        const QTreeWidgetItem* item = treeItem(*editor, id);
        return QString("%1: %2").arg(editor->listing().lineOfId.value(id)).arg(item ? item->text(0) : QString());
    }
    QString status() { return editor->statusBar()->currentMessage(); }
};

TEST_F(EditorNavigation, GoToLineCountsStatementsInTreeOrder)
{
    // Lines count from 1 and run through function bodies and both branches: f1 is 1, its output 2,
    // g1 3, a 4, if 5, t1 6, t2 7, e1 8. The pair 7 and 8 checks that the else branch directly
    // follows the then branch.
    const std::pair<int, const char*> cases[] = {{1, "f1"}, {3, "g1"}, {4, "a"}, {7, "t2"}, {8, "e1"}, {12, "d"}};
    for (const auto& [line, id] : cases) {
        // Cleared in each round, so that the comparison below sees one prompt and not those of
        // earlier rounds.
        dialogs->asked.clear();
        dialogs->integerAnswer = line;
        editor->navigate(Editor::NavigationMode::GoToLine);
        // The recorded numbers stay the same in every round although the current statement has
        // moved, so the prompt does not start from the current line. The 12 is the number of
        // statements in kProgram.
        EXPECT_EQ(dialogs->asked, QStringList{"Go to line|Line|1|1|12"});
        EXPECT_EQ(currentId(*editor), id) << line;
        // The jump has to replace the old selection; adding to it would leave two selected items
        // from the second round on.
        EXPECT_EQ(tree().selectedItems().size(), 1);
    }

    setCurrent(*editor, "c");
    // With no answer set, the dialog counts as cancelled, and the current statement has to stay c.
    dialogs->integerAnswer.reset();
    editor->form().actionEnglish->setChecked(false);
    editor->form().actionGoLine->trigger();
    // The prompt of the last loop round is still in the record, so only the newest entry is
    // compared.
    EXPECT_EQ(dialogs->asked.last(), "Vai alla linea|Linea|1|1|12");
    EXPECT_EQ(currentId(*editor), "c");
}

TEST_F(EditorNavigation, FindCodeIgnoresCaseAndListsMatchingLabels)
{
    // These checks tie the search text to the labels: if a label stopped containing "total", the
    // test would stop here and not at the list comparison further down.
    ASSERT_TRUE(label("a").contains("total"));
    ASSERT_TRUE(label("t1").contains("total"));
    ASSERT_TRUE(label("t2").contains("total"));
    dialogs->textAnswer = QString("TOTAL");
    // The answer is the full label, not an index. As a label begins with its line number, two
    // statements with the same text still have different labels.
    dialogs->inputAnswers = {label("t2")};
    editor->form().actionFindCode->trigger();
    EXPECT_EQ(dialogs->asked,
              (QStringList{"Find code|Text", "Results|Select|" + QStringList{label("a"), label("t1"), label("t2")}.join(',') +
                                                 "|0|fixed"}));
    EXPECT_EQ(currentId(*editor), "t2");

    // The line number is part of the label.
    dialogs->asked.clear();
    dialogs->textAnswer = QString::number(editor->listing().lineOfId.value("d")) + ": ";
    dialogs->inputAnswers = {label("d")};
    editor->navigate(Editor::NavigationMode::FindCode);
    // Must be fatal, because the next line reads the second entry.
    ASSERT_EQ(dialogs->asked.size(), 2);
    EXPECT_TRUE(dialogs->asked[1].contains(label("d")));
    EXPECT_EQ(currentId(*editor), "d");
}

TEST_F(EditorNavigation, FindCodeWithoutMatchOrTextOpensNoList)
{
    editor->form().actionEnglish->setChecked(false);
    setCurrent(*editor, "c");
    // A search text found in no label: the single recorded entry shows that no result list
    // followed, and the status bar gives the reason.
    dialogs->textAnswer = QString("nowhere");
    editor->navigate(Editor::NavigationMode::FindCode);
    EXPECT_EQ(dialogs->asked, QStringList{"Cerca codice|Testo"});
    EXPECT_EQ(status(), "Nessun risultato");
    EXPECT_EQ(currentId(*editor), "c");

    // Removes the "Nessun risultato" of the first half, which would otherwise hide whether the
    // empty search stays silent.
    editor->statusBar()->clearMessage();
    dialogs->asked.clear();
    dialogs->textAnswer = QString();
    editor->navigate(Editor::NavigationMode::FindCode);
    EXPECT_EQ(dialogs->asked, QStringList{"Cerca codice|Testo"});
    EXPECT_EQ(status(), "");
    EXPECT_EQ(currentId(*editor), "c");
}

TEST_F(EditorNavigation, FunctionNavigatorListsOnlyDefinitions)
{
    ASSERT_GT(editor->listing().lineOfId.value("g1"), editor->listing().lineOfId.value("f1"));
    dialogs->inputAnswers = {label("g1")};
    editor->form().actionFunctions->trigger();
    // The whole string is compared, so a statement such as f1-out slipping into the list would
    // fail here.
    EXPECT_EQ(dialogs->asked, QStringList{"Functions|Select|" + label("f1") + "," + label("g1") + "|0|fixed"});
    EXPECT_EQ(currentId(*editor), "g1");

    editor->form().actionEnglish->setChecked(false);
    editor->navigate(Editor::NavigationMode::Functions);
    EXPECT_TRUE(dialogs->asked.last().startsWith("Funzioni|Seleziona|"));

    // Without functions nothing is asked and nothing said.
    showProgram(kNoFunctions);
    // Both records are emptied after the new program is loaded, so whatever is found below comes
    // from the navigate call alone.
    dialogs->asked.clear();
    editor->statusBar()->clearMessage();
    editor->navigate(Editor::NavigationMode::Functions);
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(status(), "");
}

TEST_F(EditorNavigation, PendingPropertyEditsBlockEveryDialog)
{
    setCurrent(*editor, "c");
    // Without a pending edit nothing would block the dialogs, so the test stops if the edit cannot
    // be made.
    ASSERT_TRUE(vek_test::makePendingPropertyEdit(*editor));
    dialogs->integerAnswer = 1;
    dialogs->textAnswer = QString("total");
    dialogs->inputAnswers = {label("f1")};
    for (const auto mode :
         {Editor::NavigationMode::GoToLine, Editor::NavigationMode::FindCode, Editor::NavigationMode::Functions}) {
        // Each mode has to set the message itself; without clearing, the text from the first mode
        // would satisfy the other two.
        editor->statusBar()->clearMessage();
        editor->navigate(mode);
        EXPECT_EQ(status(), "Apply properties first");
    }
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(currentId(*editor), "c");
}

TEST_F(EditorNavigation, NothingIsAskedWhileAProgramRuns)
{
    setCurrent(*editor, "c");
    startWaitingRun(*editor);
    dialogs->integerAnswer = 1;
    // Unlike a pending property edit, a running program blocks the command without a message.
    // Clearing here keeps any text left by starting the run out of that check.
    editor->statusBar()->clearMessage();
    editor->navigate(Editor::NavigationMode::GoToLine);
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_EQ(status(), "");
    EXPECT_EQ(currentId(*editor), "c");
}

TEST_F(EditorNavigation, ChosenStatementIsScrolledIntoViewInListingAndTree)
{
    QStringList body;
    for (int i = 0; i < 80; ++i)
        body << QString(R"({"kind":"io.output","id":"s%1","expr":{"kind":"literal","id":"s%1-l","type":"int64","value":"1"}})")
                    .arg(i);
    const QString json = R"({"schema":"vek.ast","version":1,"functions":[],"body":[)" + body.join(',') + "]}";
    showProgram(json.toUtf8().constData());
    editor->resize(1000, 700);
    editor->show();
    // The focus check below needs an active window, and the scroll positions need a laid out one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QScrollArea& scroll = *editor->form().listingScroll;
    ASSERT_EQ(scroll.verticalScrollBar()->value(), 0);

    dialogs->integerAnswer = 50;
    editor->navigate(Editor::NavigationMode::GoToLine);
    ASSERT_EQ(currentId(*editor), "s49");
    EXPECT_TRUE(editor->listing().hasFocus());
    // The row rectangle is in listing coordinates, so the scroll value is subtracted to get the
    // place in the viewport. A centre at 1000 with a scroll value of 700 is 300 pixels from the
    // top. It must keep 40 pixels from both edges, so that the row is not merely touching the
    // border.
    const int rowCentre = editor->listing().currentRowRect().center().y();
    const int top = scroll.verticalScrollBar()->value();
    EXPECT_GE(rowCentre - top, 40);
    EXPECT_LE(rowCentre - top, scroll.viewport()->height() - 40);

    // The technical view shows the tree instead, scrolled to the statement too.
    editor->form().actionView->setChecked(true);
    tree().scrollToTop();
    QApplication::processEvents();
    dialogs->integerAnswer = 75;
    editor->navigate(Editor::NavigationMode::GoToLine);
    ASSERT_EQ(currentId(*editor), "s74");
    // This rectangle is already in viewport coordinates, so no scroll value is subtracted here.
    const QRect treeRow = tree().visualItemRect(tree().currentItem());
    EXPECT_TRUE(tree().viewport()->rect().contains(treeRow.center()));
}

}  // namespace
}  // namespace vek
