// The console on a real run session, driven with real key and mouse events.
#include "console/smart_console.h"

#include "console/console_settings.h"
#include "console/scientific_view.h"
#include "console/terminal_canvas.h"
#include "debugsession/session_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vek::test {
namespace {

// The literal's id is derived from the node's id, so "screen" also yields "screen-text"; ids
// inside one program stay distinct as long as the callers pass distinct ones.
QJsonObject termWrite(const QString& id, const QString& text)
{
    return node("term.write", id, {{"args", QJsonArray{textLiteral(id + "-text", text)}}});
}

// An empty view leaves the member out altogether. Such a node then turns up in a tab whose title
// begins with "plot", which the tab tests below rely on.
QJsonObject display(const QString& id, const QString& name, const QString& view = QString())
{
    QJsonObject members{{"expr", var(id + "-value", name)}};
    if (!view.isEmpty())
        members.insert("view", view);
    return node("io.display", id, members);
}

// Each element is 7, so a test can recognise the vector's values in a view without computing them.
QJsonObject declareVector(const QString& id, const QString& name, std::int64_t size)
{
    const QJsonObject fill = node("fill", id + "-fill",
                                  {{"type", "int64[]"},
                                   {"dims", QJsonArray{intLiteral(id + "-size", size)}},
                                   {"value", intLiteral(id + "-seven", 7)}});
    return node("declare", id, {{"name", name}, {"type", "int64[]"}, {"init", fill}});
}

// A console on its own session, shown and active so that focus and
// shortcuts behave as on a desktop.
class ConsoleWindow : public ::testing::Test {
protected:
    // Focus checks need an active window, hence the wait. The ASSERT only leaves this helper, not
    // the calling test. The size matters too: the window size test expects 760 x 480 to survive a
    // cancelled dialog.
    void open()
    {
        console = std::make_unique<SmartConsole>(session);
        console->resize(760, 480);
        console->show();
        console->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(console.get()));
    }

    // Looks a widget up by object name at any depth, so it also finds widgets inside tab pages. A
    // missing name is recorded as a failure and yields null.
    template <typename Widget>
    Widget* part(const char* name) const
    {
        Widget* widget = console->findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Buttons are matched by their visible text, so changing a caption breaks the tests that use
    // it. The first match wins.
    QPushButton* button(const QString& text) const
    {
        for (QPushButton* candidate : console->findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // Lets the console's own timer poll until the condition holds.
    static bool eventually(const std::function<bool()>& condition)
    {
        // qWaitFor keeps processing events while it waits, which is what lets the console's timer
        // fire. It returns as soon as the condition holds and gives up after 10 seconds.
        return QTest::qWaitFor(condition, 10000);
    }

    // The order matters: the session must have stopped before the extra poll, otherwise the
    // widgets could still show a state from before the end. On a timeout the poll is skipped and
    // the result is false.
    bool runEnds()
    {
        return eventually([this] { return !session.snapshot().running; }) && refreshed();
    }

    // One more poll after whatever the session holds now.
    bool refreshed()
    {
        console->refresh();
        return true;
    }

    QString shownOutput() const { return part<QPlainTextEdit>("output")->toPlainText(); }
    QString status() const { return part<QLabel>("status")->text(); }
    // The status line as read: its no-break spaces and word joiners as plain text.
    QString statusLine() const
    {
        // Both replacements are needed before comparing with plain text: U+2060 is invisible and
        // is removed, while each no-break space turns into an ordinary one.
        return part<QLabel>("statusLine")->text().remove(QChar(0x2060)).replace(QChar::Nbsp, QLatin1Char(' '));
    }
    QTabWidget* tabs() const { return part<QTabWidget>("tabs"); }

    // Declared before the console, so it is destroyed after it; the console polls this session for
    // as long as it lives.
    RunSession session;
    std::unique_ptr<SmartConsole> console;
};

TEST_F(ConsoleWindow, ARunThatOnlyPrintsShowsItsOutputAndStatusAndNoOtherTab)
{
    open();
    startRun(session, program({output("one", "a"), output("two", "b")}));
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(shownOutput(), "ab");
    EXPECT_EQ(status(), "Completed");
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_FALSE(button("Stop")->isEnabled());
    EXPECT_TRUE(part<QLineEdit>("input")->isHidden());
}

// A piece of output that begins with U+FEFF shows it, so the log keeps it too.
TEST_F(ConsoleWindow, OutputKeepsACharacterThatLooksLikeAByteOrderMark)
{
    open();
    const QString mark(QChar(0xFEFF));
    // The pause gives the console's timer a chance to take the two outputs in separate polls, so a
    // mark can also stand at the start of a later piece.
    startRun(session, program({output("one", mark + "a"), wait("pause", 100), output("two", mark + "b")}));
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(shownOutput(), mark + "a" + mark + "b");
}

TEST_F(ConsoleWindow, ANewRunReplacesTheOutputAndRemovesTheTabsOfTheLastOne)
{
    open();
    // Three tabs are expected from this run: the output, the terminal and the one displaying node.
    startRun(session, program({declareVector("a", "a", 3), termWrite("screen", "x"), display("show", "a"),
                               output("old", "old")}));
    ASSERT_TRUE(runEnds());
    ASSERT_EQ(tabs()->count(), 3);

    // The pause sits between the output and the terminal write, so there is a moment when "new" is
    // shown while this run has no terminal yet. The tab count below is checked in that moment.
    startRun(session, program({output("new", "new"), wait("pause", 300), termWrite("later", "y")}));
    ASSERT_TRUE(eventually([this] { return shownOutput() == "new"; }));
    EXPECT_EQ(tabs()->count(), 1) << "no terminal tab until this run writes to its terminal";
    ASSERT_TRUE(runEnds());
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(1), "Terminal");
}

// The output takes only the new bytes of each poll; a character split between
// two polls appears once it is whole, and the user's selection stays put.
TEST_F(ConsoleWindow, OutputGrowsByItsNewTailAndKeepsTheUsersSelection)
{
    open();
    // The unanswered request keeps the run alive and silent, so the only output is what the test
    // appends by hand. The prompt itself is not in the output while it is pending.
    startRun(session, program({declareInt("n", "n", 0), input("ask", "n", "?")}));
    ASSERT_TRUE(eventually([this] { return session.snapshot().awaitingInput; }));

    session.appendOutput("first line", true);
    console->refresh();
    auto* view = part<QPlainTextEdit>("output");
    QTextCursor selection(view->document());
    // Position 6 is the "l" of "line". Selecting to the end also takes the line break, so the
    // selection ends exactly where new text will be inserted, the place where a cursor would
    // otherwise be dragged along.
    selection.setPosition(6);
    selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);

    // 0xC3 is the first byte of a two-byte UTF-8 character. It has to be held back until 0xA9
    // arrives in the next poll; decoding each poll on its own would give replacement characters
    // instead.
    session.appendOutput("caf\xC3", false);
    console->refresh();
    EXPECT_EQ(view->toPlainText(), "first line\ncaf");
    session.appendOutput("\xA9", true);
    console->refresh();
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8("first line\ncaf\xC3\xA9\n"));
    // selectedText() reports a line break as U+2029 rather than as a newline.
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("line\u2029")) << "the selection did not grow";
    // The blocks are "first line", the completed second line, and the empty one after the final
    // line break.
    EXPECT_EQ(view->document()->blockCount(), 3);
}

TEST_F(ConsoleWindow, OutputFollowsTheEndUnlessTheUserScrolledUp)
{
    open();
    startRun(session, program({declareInt("n", "n", 0), input("ask", "n", "?")}));
    ASSERT_TRUE(eventually([this] { return session.snapshot().awaitingInput; }));
    QScrollBar* scrollBar = part<QPlainTextEdit>("output")->verticalScrollBar();
    // 200 lines overflow the 480 pixel high window, so the scroll bar has a range; all of them
    // arrive in the single refresh at the end.
    const auto addLines = [this] {
        for (int i = 0; i < 200; ++i)
            session.appendOutput("line", true);
        console->refresh();
    };
    addLines();
    ASSERT_GT(scrollBar->maximum(), 0);
    EXPECT_EQ(scrollBar->value(), scrollBar->maximum());

    // Leaving the end is what switches the following off, and returning to the maximum further
    // down switches it on again. No other state is set by the test.
    scrollBar->setValue(0);
    addLines();
    EXPECT_EQ(scrollBar->value(), 0);

    scrollBar->setValue(scrollBar->maximum());
    addLines();
    EXPECT_EQ(scrollBar->value(), scrollBar->maximum());
}

TEST_F(ConsoleWindow, InputIsRefusedUntilItParsesAndThenEchoed)
{
    open();
    startRun(session, program({declareInt("n", "n", 0), input("ask", "n", "Age?"), outputVar("show", "n")}));
    auto* prompt = part<QLabel>("prompt");
    auto* line = part<QLineEdit>("input");
    // The prompt carries the type of the variable being read, here int64, and "abc" is refused
    // because it does not parse as one.
    ASSERT_TRUE(eventually([&] { return prompt->text() == "Age? [int64]"; }));
    EXPECT_TRUE(line->hasFocus());
    EXPECT_FALSE(line->isHidden());

    QTest::keyClicks(line, "abc");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(prompt->text(), QString::fromUtf8("Invalid input \xE2\x80\x94 try again: Age?"));
    EXPECT_EQ(line->text(), "abc");
    // A further poll still sees the same pending request. It must not put the original prompt back
    // over the message, or the user would lose the reason for the refusal.
    console->refresh();
    EXPECT_EQ(prompt->text(), QString::fromUtf8("Invalid input \xE2\x80\x94 try again: Age?")) << "same request";

    line->clear();
    QTest::keyClicks(line, "42");
    QTest::mouseClick(button("Enter"), Qt::LeftButton);
    EXPECT_TRUE(line->text().isEmpty());
    ASSERT_TRUE(runEnds());
    // The echo consists of the prompt, then "> " with the accepted answer, then the program's own
    // output. The refused "abc" leaves no trace in it.
    EXPECT_EQ(shownOutput(), "Age?\n> 42\n42");
    EXPECT_EQ(status(), "Completed");
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(prompt->text().isEmpty());
}

// A program that shows its terminal, then waits for one key and prints it.
J keyEchoProgram(int keys)
{
    // The terminal write comes first, so the terminal tab can exist before the first key is
    // awaited.
    Statements body{declareInt("k", "k", 0), termWrite("screen", "x")};
    // The rounds are laid out one after the other instead of looping in the program, so each needs
    // ids of its own, built from its index. Every round prints the key's code and a comma, which
    // keeps the codes apart: 9 and 27 read "9,27,".
    for (int i = 0; i < keys; ++i) {
        const QString id = QStringLiteral("get-%1").arg(i);
        body.push_back(key("key.getkey", id, "k"));
        body.push_back(outputVar(id + "-show", "k"));
        body.push_back(output(id + "-comma", ","));
    }
    return program(body);
}

TEST_F(ConsoleWindow, TheFirstTerminalStatementAddsAFocusedTerminalTab)
{
    open();
    startRun(session, keyEchoProgram(1));
    ASSERT_TRUE(eventually([this] { return tabs()->count() == 2; }));
    EXPECT_EQ(tabs()->tabText(1), "Terminal");
    EXPECT_EQ(tabs()->currentIndex(), 1);
    auto* terminal = part<TerminalCanvas>("terminal");
    EXPECT_TRUE(terminal->hasFocus());
    // The canvas asks for its full grid as minimum size, so a smaller window has to scroll it
    // rather than squeeze it.
    EXPECT_EQ(terminal->minimumSize(), terminal->gridSize());
    EXPECT_FALSE(terminal->gridSize().isEmpty());
    // The program is still waiting for its key, so it is asked to stop instead of being left to
    // run.
    session.requestStop();
}

TEST_F(ConsoleWindow, KeysPressedInTheTerminalReachTheProgram)
{
    open();
    startRun(session, keyEchoProgram(4));
    // Both conditions are needed: the canvas must exist to receive the events, and the program
    // must have begun to use keys, because the queue refuses them before that.
    ASSERT_TRUE(eventually([this] { return session.snapshot().keysUsed && tabs()->count() == 2; }));
    auto* terminal = part<TerminalCanvas>("terminal");
    QTest::keyClick(terminal, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(terminal, Qt::Key_Tab);
    QTest::keyClick(terminal, Qt::Key_F1);
    QTest::keyClick(terminal, Qt::Key_Escape);
    ASSERT_TRUE(runEnds());
    // Shift+Up gives 3211265, which is 0x310001 and includes the 0x200000 that Shift+Tab carries
    // as well; Tab gives 9, F1 gives 1114144 (0x110020) and Escape 27. Inside the terminal Escape
    // is therefore an ordinary key and does not stop the run.
    EXPECT_EQ(shownOutput(), "3211265,9,1114144,27,");
    EXPECT_EQ(status(), "Completed");
    EXPECT_TRUE(terminal->hasFocus()) << "Tab did not move the focus";
}

TEST_F(ConsoleWindow, EscapeOutsideTheTerminalStopsTheRun)
{
    open();
    startRun(session, keyEchoProgram(1));
    ASSERT_TRUE(eventually([this] { return session.snapshot().keysUsed && tabs()->count() == 2; }));
    auto* view = part<QPlainTextEdit>("output");
    // The terminal took the focus when its tab appeared, so the test has to leave it explicitly;
    // otherwise Escape would be delivered to the program as a key.
    tabs()->setCurrentIndex(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(status(), "Stopped");
    EXPECT_EQ(shownOutput(), "");
}

TEST_F(ConsoleWindow, StopEndsARunThatNeverEnds)
{
    open();
    startRun(session, program({endlessLoop("spin", {})}));
    // The button follows the session only when the console polls, so it is awaited rather than
    // checked right after the start.
    ASSERT_TRUE(eventually([this] { return button("Stop")->isEnabled(); }));
    QTest::mouseClick(button("Stop"), Qt::LeftButton);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(status(), "Stopped");
    EXPECT_FALSE(button("Stop")->isEnabled());
}

// After the answer, a program that reads keys gets its terminal back.
TEST_F(ConsoleWindow, AnInputRequestBorrowsTheFocusFromTheTerminal)
{
    open();
    // key.flush comes before the request, so the program has already dealt with keys when the
    // question takes the focus away. The later key.getkey then needs the terminal focused again
    // without any click by the user.
    startRun(session, program({declareInt("k", "k", 0), declareInt("n", "n", 0), termWrite("screen", "x"),
                               key("key.flush", "flush"), input("ask", "n", "n?"), key("key.getkey", "get", "k"),
                               outputVar("show", "k")}));
    auto* line = part<QLineEdit>("input");
    ASSERT_TRUE(eventually([&] { return line->hasFocus(); }));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    QTest::keyClicks(line, "5");
    QTest::keyClick(line, Qt::Key_Return);

    auto* terminal = part<TerminalCanvas>("terminal");
    ASSERT_TRUE(eventually([&] { return terminal->hasFocus(); }));
    EXPECT_EQ(tabs()->currentIndex(), 1);
    QTest::keyClick(terminal, Qt::Key_Q);
    ASSERT_TRUE(runEnds());
    // 113 is the code of a lower-case q, since the key is sent without Shift.
    EXPECT_EQ(shownOutput(), "n?\n> 5\n113");
}

// Seen in one poll: two new views, the bar one ends up current; a node shown
// twice keeps its one tab.
TEST_F(ConsoleWindow, EachDisplayingNodeHasOneTabAndANewBarViewIsCurrent)
{
    // The run ends before the console is opened, so its first poll meets both views at once. The
    // loop displays each node twice, four displays in all, yet only two tabs join the output.
    startRun(session, program({declareVector("a", "a", 3),
                               forLoop("twice", "i", 1, 2, {display("bars-node", "a", "bar"), display("plots-node", "a")})}));
    ASSERT_EQ(waitForEnd(session).status, "Completed");
    open();
    ASSERT_EQ(tabs()->count(), 3);
    // A tab title is the view's name followed by the first eight characters of the node's id:
    // "bars-node" becomes "bars-nod" and "plots-node" becomes "plots-no".
    EXPECT_EQ(tabs()->tabText(1), "bar bars-nod");
    EXPECT_EQ(tabs()->tabText(2), "plot plots-no");
    // The bar view is current although the plot was added after it, so the order of arrival does
    // not decide.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    auto* values = qobject_cast<ScientificView*>(tabs()->widget(2));
    ASSERT_TRUE(values);
    EXPECT_EQ(values->frame()->cols, 3u);
    EXPECT_EQ(values->frame()->values[2], 7.0);
}

TEST_F(ConsoleWindow, ANodeDisplayedAgainUpdatesItsTab)
{
    open();
    // The pause after each display leaves time for a poll in between, so the second display can
    // meet a tab that is already there.
    startRun(session, program({declareVector("a", "a", 2),
                               forLoop("twice", "i", 1, 2, {display("show", "a"), wait("pause", 150)})}));
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(1), "plot show");
}

TEST_F(ConsoleWindow, TheStatusLineCountsOperationsAgainstTheBudget)
{
    open();
    EXPECT_TRUE(statusLine().isEmpty()) << "no run yet";
    startRun(session, program({output("hello", "hello")}));
    ASSERT_TRUE(runEnds());
    // The share reads 0.0% because the few operations of this program vanish against 100,000,000
    // when rounded to one decimal. Rates, times and memory vary from run to run, so only their
    // format is matched.
    const QRegularExpression limited(QStringLiteral(
        R"(^VEK 0\.13\.0\.13 \| AST: [1-9][0-9,]* / 100,000,000 \| [0-9,]+\.[0-9] AST/s \| elapsed [0-9,]+\.[0-9] s \| )"
        R"(budget 0\.0% \| RAM [0-9]+\.[0-9] MiB \| peak [0-9]+\.[0-9] MiB$)"));
    EXPECT_TRUE(limited.match(statusLine()).hasMatch()) << statusLine().toStdString();

    // The largest 64-bit value stands for no limit and is shown as a word, not as digits. The
    // session is started directly here because the budget has to be passed in.
    ASSERT_TRUE(session.startStandardRun(program({output("hello", "hello")}), {},
                                         budgetOf(std::numeric_limits<std::uint64_t>::max())));
    ASSERT_TRUE(runEnds());
    EXPECT_TRUE(statusLine().contains(" / Unlimited | "));
    EXPECT_TRUE(statusLine().contains(" | budget 0.0% | "));
}

TEST_F(ConsoleWindow, ProgressShowsItsShareAndHidesWithoutATotal)
{
    open();
    auto* bar = part<QProgressBar>("progressBar");
    auto* label = part<QLabel>("progress");
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(label->text().isEmpty());

    startRun(session, program({progress("load", 1, 8, "Loading")}));
    ASSERT_TRUE(runEnds());
    EXPECT_FALSE(bar->isHidden());
    // The bar counts in tenths of a percent: 1 of 8 is 12.5%, hence 125.
    EXPECT_EQ(bar->value(), 125);
    EXPECT_EQ(bar->text(), "12.5%");
    EXPECT_EQ(label->text(), QString::fromUtf8("Loading | 1 / 8 | ETA: \xE2\x80\x94")) << "no estimate once ended";

    // A run without any progress must clear what the previous run left in the bar and its label.
    startRun(session, program({output("plain", "plain")}));
    ASSERT_TRUE(runEnds());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(label->text().isEmpty());
}

// ---- Copy and save ----

QString expectedLog(const QString& output, const QString& status, const QString& statusLine, const QString& progress)
{
    // The output is joined as it stands, so one that already ends with a newline, like "hi\n",
    // leaves an empty line before the status.
    return output + "\n" + status + "\n" + statusLine + "\n" + progress;
}

TEST_F(ConsoleWindow, CopyAllAndSaveLogHoldTheOutputAndEveryStatus)
{
    open();
    startRun(session, program({output("hi", "hi\n"), progress("half", 1, 2, "Half")}));
    ASSERT_TRUE(runEnds());
    const QString log = expectedLog("hi\n", "Completed", statusLine(),
                                    QString::fromUtf8("Half | 1 / 2 | ETA: \xE2\x80\x94"));
    QTest::mouseClick(button("Copy all"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), log);

    QTemporaryDir folder;
    const QString path = folder.filePath("console.txt");
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    // The old file is far longer than the log, so any of its bytes surviving the save would show
    // up as trailing x's in the comparison.
    previous.write(QByteArray(10000, 'x'));
    previous.close();
    ASSERT_TRUE(console->saveLogTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), log);
}

TEST_F(ConsoleWindow, CopySelectionTakesTheOutputsSelectionAsPlainLines)
{
    open();
    startRun(session, program({output("two", "one\ntwo\n")}));
    ASSERT_TRUE(runEnds());
    // The marker shows that a click without a selection leaves the clipboard alone instead of
    // emptying it.
    QApplication::clipboard()->setText("untouched");
    QTest::mouseClick(button("Copy selection"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched") << "nothing selected";

    auto* view = part<QPlainTextEdit>("output");
    view->selectAll();
    QTest::mouseClick(button("Copy selection"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "one\ntwo\n");
}

// Answers the next modal box with Ok, remembering its title and text.
struct BoxAnswer {
    QString title;
    QString text;
};

// Must be called before the code that opens the box, since a modal box blocks its caller. The zero
// timer fires inside the box's own event loop, or re-arms itself while no box is there yet. The
// answer is captured by reference and has to outlive the box.
void answerNextBox(BoxAnswer& answer)
{
    QTimer::singleShot(0, [&answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(answer);
            return;
        }
        answer.title = box->windowTitle();
        answer.text = box->text();
        box->accept();
    });
}

TEST_F(ConsoleWindow, ALogThatCannotBeSavedIsReportedAndLeavesNoFile)
{
    open();
    QTemporaryDir folder;
    // The parent folder does not exist, so opening the file fails. The last check makes sure that
    // saving neither creates that folder nor leaves a temporary file behind.
    const QString path = folder.filePath("missing-folder/console.txt");
    BoxAnswer answer;
    answerNextBox(answer);
    EXPECT_FALSE(console->saveLogTo(path));
    EXPECT_EQ(answer.title, "Save log");
    EXPECT_FALSE(answer.text.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// Answers the coming integer dialogs in turn: a value accepts, none cancels.
void answerIntegerDialogs(std::vector<std::optional<int>> answers, std::vector<QString>* labels)
{
    // The lambda works on its own copy of the answers, which is why it is mutable. While no dialog
    // is open it passes that copy on unchanged; once one is, it uses up the first answer. The list
    // must not be empty at the start, as front() is taken unchecked; the re-arming below keeps to
    // that rule.
    QTimer::singleShot(0, [answers, labels]() mutable {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerIntegerDialogs(answers, labels);
            return;
        }
        labels->push_back(dialog->windowTitle() + " / " + dialog->labelText());
        const std::optional<int> answer = answers.front();
        answers.erase(answers.begin());
        if (answer) {
            dialog->setIntValue(*answer);
            dialog->accept();
        } else {
            dialog->reject();
        }
        if (!answers.empty())
            answerIntegerDialogs(answers, labels);
    });
}

TEST_F(ConsoleWindow, WindowSizeResizesTheWindowAndRemembersTheSize)
{
    open();
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    // Sizes remembered by an earlier run would spoil the check that a cancelled dialog stores
    // nothing.
    settings.remove(kConsolePreferredWidthKey);
    settings.remove(kConsolePreferredHeightKey);
    std::vector<QString> labels;

    // The width is accepted and the height cancelled. Nothing may be applied or stored until both
    // are known, so the window keeps its size and the width key stays absent.
    answerIntegerDialogs({900, std::nullopt}, &labels);
    QTest::mouseClick(button("Window size..."), Qt::LeftButton);
    EXPECT_EQ(console->size(), QSize(760, 480)) << "cancelled at the height";
    settings.sync();
    EXPECT_FALSE(settings.contains(kConsolePreferredWidthKey));

    // The width of 900 is within its range and is kept, while 20000 is cut to 4320; the stored
    // height is the cut value, not the typed one.
    answerIntegerDialogs({900, 20000}, &labels);
    QTest::mouseClick(button("Window size..."), Qt::LeftButton);
    EXPECT_EQ(console->size(), QSize(900, 4320)) << "the height is kept in its range";
    settings.sync();
    EXPECT_EQ(settings.value(kConsolePreferredWidthKey).toInt(), 900);
    EXPECT_EQ(settings.value(kConsolePreferredHeightKey).toInt(), 4320);
    EXPECT_EQ(labels, std::vector<QString>({"Console size / Width (px)", "Console size / Height (px)",
                                            "Console size / Width (px)", "Console size / Height (px)"}));
}


// ---- Keys, focus, sizes and texts met at the desk ----

// Before the program reads keys the queue refuses them; Tab and Backtab are
// then dropped in the terminal instead of moving the focus out of it.
TEST_F(ConsoleWindow, TabBeforeTheProgramReadsKeysLeavesTheFocusInTheTerminal)
{
    open();
    // The long pause keeps the program from reading keys while the three Tab variants are pressed;
    // the check of keysUsed below confirms that this is still so.
    startRun(session, program({declareInt("k", "k", 0), termWrite("screen", "x"), wait("pause", 1000),
                               key("key.getkey", "get", "k"), outputVar("show", "k")}));
    ASSERT_TRUE(eventually([this] { return tabs()->count() == 2; }));
    auto* terminal = part<TerminalCanvas>("terminal");
    ASSERT_TRUE(terminal->hasFocus());
    ASSERT_FALSE(session.snapshot().keysUsed);
    auto* area = qobject_cast<QScrollArea*>(tabs()->widget(1));
    ASSERT_TRUE(area);
    // Moving the focus could also scroll the area around the canvas, so its position is compared
    // as well as the focus.
    const QPoint scrolled(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());

    QTest::keyClick(terminal, Qt::Key_Tab);
    QTest::keyClick(terminal, Qt::Key_Backtab, Qt::ShiftModifier);
    // Ctrl+Tab normally switches the page of a QTabWidget, hence the check that the current tab is
    // still the terminal.
    QTest::keyClick(terminal, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(terminal->hasFocus());
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()), scrolled);

    ASSERT_TRUE(eventually([this] { return session.snapshot().keysUsed; }));
    // Sent to whichever widget has the focus, not to the canvas directly, so the program receives
    // it only if the focus really stayed there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(shownOutput(), "97") << "the refused keys were dropped, the later one reached the program";
}

TEST_F(ConsoleWindow, ShiftTabIsOfferedToTheProgramAsShiftedTab)
{
    open();
    startRun(session, keyEchoProgram(1));
    ASSERT_TRUE(eventually([this] { return session.snapshot().keysUsed && tabs()->count() == 2; }));
    auto* terminal = part<TerminalCanvas>("terminal");
    QTest::keyClick(terminal, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(runEnds());
    // Qt reports Shift+Tab as Key_Backtab, yet the program must see a Tab with Shift: 0x200000 +
    // 9, printed as 2097161.
    EXPECT_EQ(shownOutput(), QString::number(0x200009) + ",");
    EXPECT_TRUE(terminal->hasFocus());
}

// Every button stays whole and inside the window at the narrowest size a
// document or "Window size..." may ask for.
TEST_F(ConsoleWindow, TheConsoleNarrowsTo320PixelsWithEveryButtonWhole)
{
    open();
    // Collects what could force the window wide: several tabs, a terminal, a progress label and a
    // line of 400 characters without a space to break at.
    startRun(session, program({declareVector("a", "a", 3), termWrite("screen", "x"), display("bars", "a", "bar"),
                               display("table", "a", "table"), progress("load", 1, 8, "Loading"),
                               output("long", QString(400, QLatin1Char('x')))}));
    ASSERT_TRUE(runEnds());
    console->resize(320, 240);
    // Lets the layout settle; the geometry read below would otherwise be that of the old size.
    QApplication::processEvents();
    EXPECT_EQ(console->width(), 320);
    EXPECT_LE(console->minimumSizeHint().width(), 320);
    for (const QString& text : QStringList{"Copy selection", "Copy all", "Save log", "Stop", "Window size..."}) {
        QPushButton* shown = button(text);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisible()) << text.toStdString();
        // A button's own position is relative to its parent, so it is mapped to the console before
        // the two rectangles are compared.
        const QRect place(shown->mapTo(console.get(), QPoint(0, 0)), shown->size());
        EXPECT_TRUE(console->rect().contains(place)) << text.toStdString();
        // A button narrower than its size hint would cut its caption even while lying inside the
        // window.
        EXPECT_GE(shown->width(), shown->sizeHint().width()) << text.toStdString();
    }
    const QRect copySelection(button("Copy selection")->mapTo(console.get(), QPoint(0, 0)),
                              button("Copy selection")->size());
    const QRect windowSize(button("Window size...")->mapTo(console.get(), QPoint(0, 0)),
                           button("Window size...")->size());
    EXPECT_FALSE(copySelection.intersects(windowSize));

    console->resize(760, 480);
    QApplication::processEvents();
    EXPECT_EQ(button("Copy selection")->y(), button("Window size...")->y()) << "one row when there is room";
    EXPECT_GT(button("Stop")->x() - (button("Save log")->x() + button("Save log")->width()), 40)
        << "Stop and Window size... keep to the right";
}

// The view may need many polls to take in a long transcript; the run's end
// is shown only with its last line.
TEST_F(ConsoleWindow, TheEndingStatusWaitsForTheViewToHoldTheWholeTranscript)
{
    open();
    // 200,000 lines of 17 bytes make 3.4 million bytes, too much for a single poll. The final
    // newline opens one more, empty block, hence the 200,001 in holdsAll.
    startRun(session, program({forLoop("lines", "i", 1, 200000, {output("line", "a line of output\n")})}));
    const RunSnapshot ended = waitForEnd(session);
    ASSERT_EQ(ended.status, "Completed");
    auto* view = part<QPlainTextEdit>("output");
    const auto holdsAll = [view] { return view->document()->blockCount() == 200001; };
    console->refresh();
    ASSERT_FALSE(holdsAll()) << "one poll takes in only a part";
    EXPECT_NE(status(), "Completed");
    // The bound only keeps a view that stops growing from hanging the test. The status is checked
    // after every poll that leaves the text incomplete; the poll that completes it may show
    // "Completed" at once.
    for (int polls = 0; !holdsAll() && polls < 100000; ++polls) {
        console->refresh();
        if (!holdsAll()) {
            ASSERT_NE(status(), "Completed") << "after " << polls << " polls";
        }
    }
    ASSERT_TRUE(holdsAll());
    EXPECT_EQ(status(), "Completed");
}

TEST_F(ConsoleWindow, ARefusedAnswerSentWithEnterSelectsItInTheInputLine)
{
    open();
    startRun(session, program({declareInt("n", "n", 0), input("ask", "n", "Age?"), outputVar("show", "n")}));
    auto* line = part<QLineEdit>("input");
    ASSERT_TRUE(eventually([&] { return line->hasFocus(); }));
    QTest::keyClicks(line, "abc");
    QTest::mouseClick(button("Enter"), Qt::LeftButton);
    EXPECT_EQ(part<QLabel>("prompt")->text(), QString::fromUtf8("Invalid input \xE2\x80\x94 try again: Age?"));
    EXPECT_TRUE(line->hasFocus());
    EXPECT_EQ(line->selectedText(), "abc");

    // Typing over the selection leaves just "7" in the line. Had the text not been selected, the
    // line would hold "abc7" and be refused again.
    QTest::keyClicks(line, "7");
    QTest::keyClick(line, Qt::Key_Return);
    ASSERT_TRUE(runEnds());
    EXPECT_EQ(shownOutput(), "Age?\n> 7\n7") << "typing replaced the selected answer";
}

// The status line may wrap only at its " | " separators; copies of it hold
// plain spaces.
TEST_F(ConsoleWindow, TheStatusLineBreaksOnlyBetweenItsParts)
{
    open();
    startRun(session, program({output("hello", "hello")}));
    ASSERT_TRUE(runEnds());
    // Read raw, because statusLine() would turn the no-break characters into plain ones and so
    // hide what is tested here.
    const QString shown = part<QLabel>("statusLine")->text();
    ASSERT_TRUE(shown.startsWith("VEK")) << shown.toStdString();
    std::set<int> allowed;
    const QString separator = QStringLiteral(" | ");
    // A break may fall before, inside or right after a separator, so each of the three characters
    // long " | " allows four positions. Seven parts have six separators, which gives the 24
    // positions required below.
    for (int at = shown.indexOf(separator); at >= 0; at = shown.indexOf(separator, at + 1)) {
        for (int offset = 0; offset <= separator.size(); ++offset)
            allowed.insert(at + offset);
    }
    ASSERT_GE(allowed.size(), 4u * 6);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    // The end of the text counts as a boundary too but is no wrap, so the loop stops before it;
    // past the end the finder returns -1.
    for (int at = breaks.toNextBoundary(); at > 0 && at < shown.size(); at = breaks.toNextBoundary())
        EXPECT_TRUE(allowed.count(at)) << "a break inside a part at " << at << ": " << shown.mid(0, at).toStdString();

    QTest::mouseClick(button("Copy all"), Qt::LeftButton);
    const QStringList copied = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(copied.size(), 4);
    EXPECT_EQ(copied[2], statusLine());
    EXPECT_TRUE(copied[2].contains(" AST/s | elapsed ")) << copied[2].toStdString();
}

// Drives the coming save dialog: types the name, accepts, and answers the
// replace question (when one comes) with `replace`.
struct SaveDialogAnswer {
    // The name and `replace` are set by the test, while `asked` is filled in by answerSaveDialog()
    // when a replace question appears.
    QString name;
    bool replace = false;
    bool asked = false;
};

void answerSaveDialog(SaveDialogAnswer& answer)
{
    QTimer::singleShot(0, [&answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerSaveDialog(answer);
            return;
        }
        EXPECT_EQ(dialog->windowTitle(), "Save console log");
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(answer.name);
        // Queued before accept() is called, because accept() may open the replace question and
        // block in it; this timer then fires inside the question's event loop and can answer it.
        QTimer::singleShot(0, [&answer, dialog] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (question) {
                answer.asked = true;
                question->button(answer.replace ? QMessageBox::Yes : QMessageBox::No)->click();
            }
            // After a No the file dialog stays open and would block the click on "Save log" for
            // good, so it is rejected. With the dialog as context, the queued call is dropped if
            // the dialog is destroyed first.
            if (QApplication::activeModalWidget() == dialog)
                QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still reaches QFileDialog's version.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept asks before replacing
    });
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so the comparisons fail instead of the helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ConsoleWindow, SaveLogAddsTheTextSuffixAndNeverReplacesAFileUnasked)
{
    open();
    startRun(session, program({output("hi", "hi")}));
    ASSERT_TRUE(runEnds());
    QTemporaryDir folder;
    SaveDialogAnswer answer{folder.filePath("log")};
    answerSaveDialog(answer);
    QTest::mouseClick(button("Save log"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(folder.filePath("log")));
    EXPECT_TRUE(fileBytes(folder.filePath("log.txt")).startsWith("hi\nCompleted\n"));
    EXPECT_FALSE(answer.asked);

    QFile previous(folder.filePath("log.txt"));
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("keep me");
    previous.close();
    // The name is typed without its suffix again, and the question must still come: the existing
    // log.txt has to be noticed under the completed name, not under "log".
    SaveDialogAnswer keep{folder.filePath("log")};
    answerSaveDialog(keep);
    QTest::mouseClick(button("Save log"), Qt::LeftButton);
    EXPECT_TRUE(keep.asked) << "the existing file was named before replacing it";
    EXPECT_EQ(fileBytes(folder.filePath("log.txt")), "keep me");

    SaveDialogAnswer replace{folder.filePath("log"), true};
    answerSaveDialog(replace);
    QTest::mouseClick(button("Save log"), Qt::LeftButton);
    EXPECT_TRUE(replace.asked);
    EXPECT_TRUE(fileBytes(folder.filePath("log.txt")).startsWith("hi\nCompleted\n"));
}

}  // namespace
}  // namespace vek::test
