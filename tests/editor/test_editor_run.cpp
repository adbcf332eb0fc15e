// Running and debugging from the editor window: the checks before a run, the
// step commands, breakpoints, the docked console and the run-state display
// that the 80 ms poll draws from the session's snapshots.
#include "editor_test_support.h"

#include "editor/programview/glyph_listing.h"
#include "editor/programview/program_tree.h"
#include "libraries/authorization.h"

#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace vek_test;
using vek::RunSnapshot;
using vek::StepMode;

// Answers the folder and network questions in code and records them.
class ScriptedQuestions : public vek::library::AuthorizationQuestions {
public:
    QString chooseFolder(const QString& title) override
    {
        // Recorded before the answer is given, so a cancelled choice (empty `folder`) still leaves
        // its entry in `asked`.
        asked << "folder: " + title;
        return folder;
    }
    bool askYesNo(const QString& title, const QString& text) override
    {
        // The answer is yes whatever the text says, so a yes/no question cannot hold a run back in
        // these tests; it still shows up in `asked`.
        asked << "yes/no: " + title + " | " + text;
        return true;
    }
    void warn(const QString& title, const QString& text) override { asked << "warning: " + title + " | " + text; }
    // Text and integer questions are declined and, unlike the three above, leave no entry in
    // `asked`.
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<int> askInteger(const QString&, const QString&, int, int, int) override { return std::nullopt; }

    // The folder every chooser returns; empty cancels.
    QString folder;
    // Entries in the order of asking, each with its kind in front: "folder: ", "yes/no: " or
    // "warning: ". The list grows over the whole test and is not cleared between runs.
    QStringList asked;
};

// greet() prints "hi"; the main program declares x, calls greet and prints x.
const char* const kStepping = R"({"schema":"vek.ast","version":1,"functions":[
  {"kind":"fn.define","id":"greet","name":"greet","return":"void","params":[],"body":[
    {"kind":"io.output","id":"g-out","expr":{"kind":"literal","id":"g-out-v","type":"string","value":"hi"}}]}],
 "body":[
  {"kind":"declare","id":"x","name":"x","type":"int64","init":{"kind":"literal","id":"x-i","type":"int64","value":"1"}},
  {"kind":"fn.call","id":"call","name":"greet","args":[]},
  {"kind":"io.output","id":"end","expr":{"kind":"var","id":"end-v","name":"x"}}]})";

// Asks for n, prints it, then loops until stopped.
const char* const kAskThenSpin = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
  {"kind":"declare","id":"n","name":"n","type":"int64","init":{"kind":"literal","id":"n-i","type":"int64","value":"0"}},
  {"kind":"io.input","id":"ask","target":{"kind":"var","id":"ask-t","name":"n"},
   "prompt":{"kind":"literal","id":"ask-p","type":"string","value":"n?"}},
  {"kind":"io.output","id":"show","expr":{"kind":"var","id":"show-v","name":"n"}},
  {"kind":"flow.while","id":"spin","condition":{"kind":"literal","id":"spin-c","type":"bool","value":true},"body":[
    {"kind":"op.assign","id":"bump","left":{"kind":"var","id":"bump-t","name":"n"},
     "right":{"kind":"literal","id":"bump-v","type":"int64","value":"1"}}]}]})";

// The divisor is the variable z, which holds 0, so the document passes the checks before a run and
// fails while `q` is being initialized. That makes "q" the node whose line the error must name.
const char* const kDivisionByZero = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
  {"kind":"declare","id":"z","name":"z","type":"int64","init":{"kind":"literal","id":"z-i","type":"int64","value":"0"}},
  {"kind":"declare","id":"q","name":"q","type":"int64","init":{"kind":"binary","id":"q-div","op":"div",
    "left":{"kind":"literal","id":"q-l","type":"int64","value":"1"},"right":{"kind":"var","id":"q-r","name":"z"}}}]})";

// Processes events until the condition holds; false after about 10 s.
// (QTRY_* report to QTest, not to this test framework.)
bool eventually(const std::function<bool()>& condition)
{
    // 2000 rounds of 5 ms give the 10 s. qWait runs the event loop, so timers such as the editor's
    // poll fire meanwhile. A condition that already holds costs no wait and lets no event through.
    for (int i = 0; i < 2000 && !condition(); ++i) QTest::qWait(5);
    // The condition is asked once more after the loop, so it must be cheap and free of side
    // effects.
    return condition();
}

// Tests trigger the window's own actions, wait on the session's snapshots and then read the
// widgets. The program runs on a worker thread, so state is read through `waitFor` or `eventually`
// unless the test relies on a call having finished its work before it returns.
class EditorRun : public RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        auto scripted = std::make_unique<ScriptedQuestions>();
        // The raw pointer has to be taken before the move, which leaves `scripted` empty. The
        // editor holds the object from then on.
        questions = scripted.get();
        editor->setAuthorizationQuestions(std::move(scripted));
    }

    vek::RunSession& session() { return editor->runSession(); }
    Ui_EditorWindow& form() { return editor->form(); }

    // Polls the session until the condition holds (a test failure after
    // about 10 s), then shows that snapshot as the timer would.
    RunSnapshot waitFor(const std::function<bool(const RunSnapshot&)>& condition)
    {
        // The result is dropped because the check below reports a timeout with the status text.
        // The condition is tested again there on a newer snapshot, so it should describe a state
        // that lasts, such as a pause, a wait for input or the end.
        eventually([&] { return condition(session().snapshot()); });
        const RunSnapshot snapshot = session().snapshot();
        EXPECT_TRUE(condition(snapshot)) << "status " << snapshot.status.toStdString();
        // Draws the state at once, so callers can check widgets right after the wait without
        // depending on a timer tick.
        editor->syncRunState();
        return snapshot;
    }
    RunSnapshot waitForPause()
    {
        // The end counts too, or a program that finishes instead of pausing would use up the full
        // 10 s. Callers that need a pause must therefore check `pausedAt()` or `paused`
        // themselves.
        return waitFor([](const RunSnapshot& s) { return s.paused || !s.running; });
    }
    RunSnapshot waitForEnd()
    {
        return waitFor([](const RunSnapshot& s) { return !s.running; });
    }
    // Runs the command and waits for the next pause or the end.
    RunSnapshot step(QAction* command)
    {
        // When the program is already paused, this relies on the command having left that pause by
        // the time trigger() returns; a snapshot still showing the old pause would satisfy the
        // wait at once.
        command->trigger();
        return waitForPause();
    }

    QString pausedAt()
    {
        const RunSnapshot snapshot = session().snapshot();
        // The frame is consulted only during a pause, because an ended run can still carry its
        // last one. Running and ended both give an empty string, which matches no node id.
        return snapshot.paused ? QString::fromStdString(snapshot.pausedFrame->nodeId) : QString();
    }
    int lineOf(const char* id)
    {
        // Computed from the current listing, so expected texts follow the layout instead of fixed
        // numbers. Look it up again after the document changes.
        return vek::listingLineOfNode(editor->listing(), document(), QString::fromLatin1(id));
    }
    QStringList problemRows()
    {
        QStringList rows;
        for (int row = 0; row < form().diagnosticList->count(); ++row) rows << form().diagnosticList->item(row)->text();
        return rows;
    }

    // Not owned: it points into the object handed to the editor in SetUp and is valid as long as
    // the editor keeps that object.
    ScriptedQuestions* questions = nullptr;
};

TEST_F(EditorRun, AnInvalidDocumentStartsNothingAndShowsProblems)
{
    // The output reads a variable that is declared nowhere, which is what makes the document
    // invalid.
    showProgram(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
      {"kind":"io.output","id":"bad","expr":{"kind":"var","id":"bad-v","name":"missing"}}]})");
    // Hidden first, so that finding it visible afterwards proves the refused run opened it.
    form().problemsDock->hide();
    form().actionRun->trigger();
    // A run id of 0 means that this session has not started a run yet.
    EXPECT_EQ(session().snapshot().runId, 0u);
    EXPECT_FALSE(form().problemsDock->isHidden());
    EXPECT_GT(editor->errorCount(), 0);
}

// The worker ends the run; the display catches up from the timer alone.
TEST_F(EditorRun, ADivisionByZeroAddsOneRuntimeProblemPerRun)
{
    showProgram(kDivisionByZero);
    form().problemsDock->hide();
    form().actionRun->trigger();
    // Waits on the label instead of calling `waitFor`, which would draw the state itself and hide
    // a timer that does not work.
    ASSERT_TRUE(eventually([this] { return form().debugStatus->text().contains("Division by zero"); }));

    const int line = lineOf("q");
    ASSERT_NE(line, 0);
    const QString row = QString("Error | Line %1 | E_RUNTIME | Division by zero").arg(line);
    // Comparing with a one-element list checks the row's text and that there is exactly one such
    // row.
    EXPECT_EQ(problemRows().filter("E_RUNTIME"), QStringList{row});
    EXPECT_FALSE(form().problemsDock->isHidden());
    EXPECT_TRUE(form().debugStatus->text().startsWith(QString("Line %1: Error [").arg(line)))
        << form().debugStatus->text().toStdString();
    // Three direct draws, then 200 ms of events, enough for two ticks of the 80 ms timer. Each of
    // them sees the same ended run with the same error, and the row must not be repeated.
    for (int i = 0; i < 3; ++i) editor->syncRunState();
    QTest::qWait(200);
    EXPECT_EQ(problemRows().filter("E_RUNTIME").size(), 1) << "later polls of the same run add nothing";
}

// The pauses go x, call, g-out, end: over the declaration, into greet, out to the statement after
// the call, and then on to the end.
TEST_F(EditorRun, StepsIntoAndOutOfACallWithTheDebuggerPanel)
{
    showProgram(kStepping);
    form().debugDock->hide();
    const RunSnapshot first = step(form().actionDebug);
    ASSERT_EQ(pausedAt(), "x") << "Debug pauses before the first statement";
    EXPECT_FALSE(form().debugDock->isHidden());
    EXPECT_EQ(editor->listing().executionId, "x");
    EXPECT_EQ(currentId(*editor), "x");
    // The operation count comes from the snapshot that `step` returned; only the wording and the
    // line are fixed here.
    EXPECT_EQ(form().debugStatus->text(),
              QString("Line %1: Paused — %2 operations").arg(lineOf("x")).arg(first.pausedFrame->operations));
    EXPECT_TRUE(form().actionOver->isEnabled());
    // The pause is in the main program, so there is no caller to step out to.
    EXPECT_FALSE(form().actionOut->isEnabled());
    EXPECT_EQ(form().stackText->toPlainText(), "main\n");

    // Executes the declaration, so x has its value 1 in the watch list and in the note beside the
    // listing.
    step(form().actionOver);
    EXPECT_EQ(pausedAt(), "call");
    EXPECT_EQ(form().watchText->toPlainText(), "x : int64 = 1\n");
    EXPECT_EQ(editor->listing().executionNote, "x=1  ");
    step(form().actionInto);
    EXPECT_EQ(pausedAt(), "g-out");
    EXPECT_TRUE(form().actionOut->isEnabled()) << "inside a called function";
    EXPECT_EQ(form().stackText->toPlainText(), "main\ngreet\n");
    EXPECT_EQ(editor->listing().executionId, "g-out");

    // Runs the rest of greet, including the output "hi", and pauses at the caller's next statement
    // instead of at the call again.
    step(form().actionOut);
    EXPECT_EQ(pausedAt(), "end");
    EXPECT_FALSE(form().actionOut->isEnabled());
    EXPECT_EQ(form().outputText->toPlainText(), "hi");

    // `step` also serves for running to the end, since its wait accepts a finished program. The
    // last statement appends "1" to "hi" with no line break between them, hence "hi1".
    const RunSnapshot end = step(form().actionRun);
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(form().outputText->toPlainText(), "hi1");
    EXPECT_TRUE(editor->listing().executionId.isEmpty()) << "the mark goes with the end";
    EXPECT_EQ(form().watchText->toPlainText(), "x : int64 = 1\n") << "the last pause's values stay";
    // The ended snapshot still has a `pausedFrame`, and its operation count is the one displayed.
    EXPECT_EQ(form().debugStatus->text(), QString("Completed — %1 operations").arg(end.pausedFrame->operations));
}

TEST_F(EditorRun, RunToCursorNeedsASelectedStatement)
{
    showProgram(kStepping);
    // Showing a program may leave a row selected, so the selection is removed explicitly and the
    // next line confirms it.
    form().programTree->setCurrentItem(nullptr);
    ASSERT_TRUE(editor->selectedNodeId().isEmpty());
    form().actionCursor->trigger();
    EXPECT_EQ(session().snapshot().runId, 0u) << "no run without a selected node";

    setCurrent(*editor, "end");
    // The call runs through without a pause, so "hi" is already printed, while the "1" of the
    // `end` statement is still missing: the pause comes before the selected statement.
    step(form().actionCursor);
    EXPECT_EQ(pausedAt(), "end");
    EXPECT_EQ(form().outputText->toPlainText(), "hi");

    step(form().actionDebug);
    EXPECT_EQ(session().snapshot().status, "Completed") << "Debug continues as a step from the last statement";
}

TEST_F(EditorRun, BreakpointsToggleOnStatementsOnlyAndApplyDuringAPause)
{
    showProgram(kStepping);
    // A reference to the tab's own set, so the checks below see each toggle without fetching it
    // again.
    std::set<QString>& breakpoints = editor->documents().breakpoints();
    setCurrent(*editor, "greet");
    form().actionBreak->trigger();
    EXPECT_TRUE(breakpoints.empty()) << "no breakpoint on a function definition";
    setCurrent(*editor, "x");
    form().actionBreak->trigger();
    EXPECT_EQ(breakpoints, std::set<QString>{"x"});
    form().actionBreak->trigger();
    EXPECT_TRUE(breakpoints.empty()) << "toggled twice";

    step(form().actionDebug);
    ASSERT_EQ(pausedAt(), "x");
    setCurrent(*editor, "end");
    form().actionBreak->trigger();
    // Checked straight after the trigger, with no wait or `syncRunState()` between: listing and
    // session must both be updated by the command itself.
    EXPECT_EQ(editor->listing().breakpoints, std::set<QString>{"end"}) << "the marker at once";
    EXPECT_EQ(editor->listing().executionId, "x");
    EXPECT_EQ(session().breakpoints(), std::set<std::string>{"end"});
    // Continues from x through the call to greet; the breakpoint set during the pause is the only
    // thing that halts it before the output.
    step(form().actionRun);
    EXPECT_EQ(pausedAt(), "end") << "the running program sees the new breakpoint";
    // The run has to be over before the document is changed below.
    form().actionStop->trigger();
    waitForEnd();

    // A deleted statement's breakpoint stays with the tab but never reaches a run.
    setCurrent(*editor, "x");
    form().actionBreak->trigger();
    // Removes the declaration of x directly from the tree, past the editor's commands. The program
    // tree and the session's breakpoints therefore have to be brought up to date by hand. The tab
    // keeps {end, x}, while the session gets {end}.
    vek::J& body = document().members["body"];
    body.items.erase(body.items.begin());
    editor->refreshProgramTree(QString());
    editor->syncBreakpoints();
    EXPECT_EQ(breakpoints, (std::set<QString>{"end", "x"}));
    EXPECT_EQ(session().breakpoints(), std::set<std::string>{"end"});
}

TEST_F(EditorRun, InputInTheDockedConsoleThenPauseAndStop)
{
    showProgram(kAskThenSpin);
    form().consoleDock->hide();
    form().debugDock->hide();
    form().actionRun->trigger();
    EXPECT_EQ(form().consoleDock->windowTitle(), "Smart Console — Untitled");
    EXPECT_FALSE(form().consoleDock->isHidden());
    EXPECT_TRUE(form().debugDock->isHidden()) << "Run alone leaves the debugger closed";
    waitFor([](const RunSnapshot& s) { return s.awaitingInput || !s.running; });

    auto* line = form().consoleDock->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // The session can report that it awaits input before the console has enabled its line, so
    // events are processed until the key press can be accepted.
    ASSERT_TRUE(eventually([line] { return line->isEnabled(); }));
    line->setText("4");
    QTest::keyClick(line, Qt::Key_Return);
    // The transcript is the prompt "n?", the echoed answer "> 4" and the program's own output "4".
    // An early end also stops the wait, which is why the next line checks that the program still
    // runs.
    waitFor([](const RunSnapshot& s) { return s.transcript.bytes() == "n?\n> 4\n4" || !s.running; });
    EXPECT_TRUE(session().snapshot().running);
    EXPECT_TRUE(form().actionPause->isEnabled());

    form().actionPause->trigger();
    waitForPause();
    // `waitForPause()` is content with an ended run as well, so the pause itself is asserted.
    ASSERT_TRUE(session().snapshot().paused);
    // Where the pause falls in the endless loop depends on timing: at the loop's condition or at
    // the assignment in its body.
    EXPECT_TRUE(pausedAt() == "spin" || pausedAt() == "bump") << pausedAt().toStdString();
    EXPECT_FALSE(form().actionPause->isEnabled());
    // The loop prints nothing, so the output is the same however many rounds went by before the
    // pause.
    EXPECT_EQ(form().outputText->toPlainText(), "n?\n> 4\n4");

    form().actionStop->trigger();
    const RunSnapshot end = waitForEnd();
    EXPECT_EQ(end.status, "Stopped");
    EXPECT_TRUE(form().debugStatus->text().startsWith("Stopped — "));
    EXPECT_FALSE(form().actionStop->isEnabled());
}

// Running (waiting for input), paused (before the first statement) and ended,
// over a document with one undo step and nothing to redo.
TEST_F(EditorRun, CommandsFollowTheRunState)
{
    showProgram(kAskThenSpin);
    // Provides the one undo step; without it Undo would be disabled in every state and its row
    // would prove nothing.
    editor->documents().pushUndo();
    editor->refreshProgramTree("n");
    ASSERT_TRUE(form().actionUndo->isEnabled());
    // The keyboard is opened before its pointer is taken, so that the table below has a real
    // widget to ask.
    auto* keyboard = [this] {
        editor->showExpressionKeyboard();
        return editor->keyboardDialog();
    }();
    ASSERT_NE(keyboard, nullptr);

    Ui_EditorWindow& f = form();
    // `enabled` is a function and not a value because the same row is asked again in each of the
    // three states.
    struct Row {
        const char* name;
        std::function<bool()> enabled;
        bool running, paused, ended;
    };
    auto action = [](QAction* a) { return [a] { return a->isEnabled(); }; };
    auto widget = [](QWidget* w) { return [w] { return w->isEnabled(); }; };
    // The three flags are the expected answers while running, paused and ended. Stop, for example,
    // is true, true, false. Redo stays off even after the end because its stack is empty, and Step
    // Out because the pause is in the main program.
    const std::vector<Row> rows = {
        {"New", action(f.actionNew), false, false, true},
        {"Open", action(f.actionOpen), false, false, true},
        {"Save", action(f.actionSave), false, false, true},
        {"Save as", action(f.actionSaveAs), false, false, true},
        {"Print", action(f.actionPrintSource), false, false, true},
        {"Save all", action(f.actionSaveAll), false, false, true},
        {"Close document", action(f.actionCloseDocument), false, false, true},
        {"Next document", action(f.actionNextDocument), false, false, true},
        {"Undo", action(f.actionUndo), false, false, true},
        {"Redo (empty stack)", action(f.actionRedo), false, false, false},
        {"Up", action(f.actionUp), false, false, true},
        {"Down", action(f.actionDown), false, false, true},
        {"Delete block", action(f.actionDelete), false, false, true},
        {"Copy block", action(f.actionCopyBlock), false, false, true},
        {"Cut block", action(f.actionCutBlock), false, false, true},
        {"Paste block", action(f.actionPasteBlock), false, false, true},
        {"Duplicate block", action(f.actionDuplicateBlock), false, false, true},
        {"Apply", action(f.actionApply), false, false, true},
        {"Suggest", action(f.actionAssist), false, false, true},
        {"Call wizard", action(f.actionCallGuide), false, false, true},
        {"Reviewed glyphs", action(f.actionQovReviewed), false, false, true},
        {"Dark", action(f.actionDark), false, false, true},
        {"English", action(f.actionEnglish), false, false, true},
        {"tab bar", widget(f.documentTabs->tabBar()), false, false, true},
        {"palettes", widget(f.glyphTabs), false, false, true},
        {"keyboard", widget(keyboard), false, false, true},
        {"properties", widget(f.propertyTable), false, false, true},
        {"Pause", action(f.actionPause), true, false, false},
        {"Stop", action(f.actionStop), true, true, false},
        {"Step Over", action(f.actionOver), false, true, false},
        {"Step Out (main program)", action(f.actionOut), false, false, false},
        {"Run", action(f.actionRun), false, true, true},
        {"Debug", action(f.actionDebug), false, true, true},
        {"Step Into", action(f.actionInto), false, true, true},
        {"Run to Cursor", action(f.actionCursor), false, true, true},
    };
    // The member pointer picks the column to compare. EXPECT goes on after a mismatch, so one pass
    // reports every wrong command by name.
    auto expectRows = [&](const char* state, bool Row::*expected) {
        for (const Row& row : rows) EXPECT_EQ(row.enabled(), row.*expected) << row.name << " while " << state;
    };

    // Waiting for input holds the program in the running state, so the rows can be checked without
    // racing its end.
    f.actionRun->trigger();
    waitFor([](const RunSnapshot& s) { return s.awaitingInput || !s.running; });
    expectRows("running", &Row::running);
    f.actionStop->trigger();
    waitForEnd();
    // Debug pauses before the first statement, thus before the program asks for input.
    step(f.actionDebug);
    ASSERT_EQ(pausedAt(), "n");
    expectRows("paused", &Row::paused);
    f.actionStop->trigger();
    waitForEnd();
    expectRows("ended", &Row::ended);
}

TEST_F(EditorRun, ADocumentsConsoleSizeIsClampedOnAFloatingDock)
{
    // One value lies beyond each limit: the width 10000 is cut to 7680 and the height 100 is
    // raised to 240.
    showProgram(R"({"schema":"vek.ast","version":1,"console_width":10000,"console_height":100,"functions":[],
      "body":[{"kind":"io.output","id":"o","expr":{"kind":"literal","id":"o-v","type":"string","value":"ok"}}]})");
    form().actionRun->trigger();
    EXPECT_TRUE(form().consoleDock->isFloating());
    EXPECT_EQ(form().consoleDock->size(), QSize(7680, 240));
    waitForEnd();
}

// Two calls, so that the message names the first operation in id order.
TEST_F(EditorRun, ANativeCallIsRefusedWithTheStandAloneMessage)
{
    // c2 with ext.zeta.scale comes first in the body, so a message that followed document order
    // would name the wrong operation.
    showProgram(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
      {"kind":"declare","id":"m","name":"m","type":"float64[][]","init":{"kind":"fill","id":"m-fill","type":"float64[][]",
        "dims":[{"kind":"literal","id":"m-r","type":"int64","value":"1"},{"kind":"literal","id":"m-c","type":"int64","value":"1"}],
        "value":{"kind":"literal","id":"m-zero","type":"float64","value":0.0}}},
      {"kind":"ext.call","id":"c2","operation":"ext.zeta.scale","args":[{"kind":"var","id":"c2-a","name":"m"}],
       "target":{"kind":"var","id":"c2-t","name":"m"}},
      {"kind":"ext.call","id":"c1","operation":"ext.alpha.invert","args":[{"kind":"var","id":"c1-a","name":"m"}],
       "target":{"kind":"var","id":"c1-t","name":"m"}}]})");
    // The document itself is valid, so the refusal must come from the check of native operations.
    ASSERT_TRUE(editor->validateDocument());
    // Only the trigger lies within the capture, and the comparison is with the whole text, so any
    // other output on stderr during the command fails the test as well.
    testing::internal::CaptureStderr();
    form().actionRun->trigger();
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned, "Unavailable, ambiguous or incompatible native operation: ext.alpha.invert\n");
    EXPECT_EQ(session().snapshot().runId, 0u);
}

// The grant reaches the run: the program reads the file of the chosen folder.
TEST_F(EditorRun, FolderQuestionsDecideWhetherTheRunStarts)
{
    // The program names just "a.txt"; the folder it is read from comes from the answer to the
    // folder question.
    const char* const reads = R"({"schema":"vek.ast","version":1,"functions":[],"body":[
      {"kind":"declare","id":"t","name":"t","type":"string","init":{"kind":"literal","id":"t-i","type":"string","value":""}},
      {"kind":"io.read","id":"read","file":{"kind":"file","id":"read-file",
        "value":{"kind":"literal","id":"read-name","type":"string","value":"a.txt"}},
       "target":{"kind":"var","id":"read-target","name":"t"}},
      {"kind":"io.output","id":"o","expr":{"kind":"var","id":"o-v","name":"t"}}]})";
    showProgram(reads);
    // `folder` is still empty, so this first attempt is the cancelled choice.
    form().actionRun->trigger();
    EXPECT_EQ(questions->asked, QStringList{"folder: Select dedicated data folder"});
    EXPECT_EQ(session().snapshot().runId, 0u) << "no folder, no run";

    QTemporaryDir folder;
    QFile data(folder.filePath("a.txt"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("granted");
    // Closing writes the buffered text to disk before the program opens the file.
    data.close();
    questions->folder = folder.path();
    form().actionRun->trigger();
    const RunSnapshot end = waitForEnd();
    EXPECT_EQ(end.status, "Completed");
    EXPECT_EQ(end.transcript.bytes(), "granted");
}

TEST_F(EditorRun, ClosingWhileTheProgramWaitsForInputAsksStopsAndCloses)
{
    showProgram(kAskThenSpin);
    form().actionRun->trigger();
    waitFor([](const RunSnapshot& s) { return s.awaitingInput || !s.running; });

    // The scripted answer to the question whether to stop the run: No first, then Yes.
    dialogs->stopRun = false;
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(session().snapshot().awaitingInput) << "No keeps the run and the window";

    dialogs->stopRun = true;
    EXPECT_TRUE(editor->close());
    // Taken without any wait, so the run must already be over when close() returns.
    const RunSnapshot end = session().snapshot();
    EXPECT_FALSE(end.running) << "stopped and joined before the window goes";
    EXPECT_EQ(end.status, "Stopped");
    EXPECT_TRUE(form().debugStatus->text().startsWith("Stopped — ")) << "the end is shown";
}

// A tab switch first shows the end of a run that the timer has not yet
// seen (the commands come back), then clears the debugger for the new tab.
TEST_F(EditorRun, ATabSwitchShowsTheRunsEndThenClearsTheDebugger)
{
    showProgram(kStepping);
    step(form().actionDebug);
    step(form().actionOver);
    ASSERT_EQ(form().watchText->toPlainText(), "x : int64 = 1\n");
    // Triggered directly and not through `step`, whose `syncRunState()` would show the end too
    // early.
    form().actionRun->trigger();
    // No events, so no poll sees the end before the switch.
    for (int i = 0; i < 10000 && session().snapshot().running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(session().snapshot().running);
    // New is still disabled although the run is over, which proves that the display is behind when
    // the tab switch begins.
    ASSERT_FALSE(form().actionNew->isEnabled());

    // Called on the documents object because the action for it is disabled at this moment.
    editor->documents().newDocument();
    EXPECT_EQ(editor->documents().count(), 2);
    EXPECT_TRUE(form().actionNew->isEnabled());
    EXPECT_TRUE(form().watchText->toPlainText().isEmpty());
    EXPECT_TRUE(form().stackText->toPlainText().isEmpty());
    EXPECT_TRUE(form().outputText->toPlainText().isEmpty());
    EXPECT_EQ(form().debugStatus->text(), "Ready");
    // The session still holds the ended run's snapshot; drawing again must not bring its output
    // into the new tab.
    editor->syncRunState();
    EXPECT_TRUE(form().outputText->toPlainText().isEmpty()) << "the old run is not drawn again";
}

}  // namespace
