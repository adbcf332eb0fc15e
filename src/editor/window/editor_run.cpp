// Running and debugging the current document in the docked Smart Console.
#include "editor/window/editor.h"

#include "console/authorization_dialogs.h"
#include "console/native_run_binding.h"
#include "console/standalone_run.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/program_tree.h"
#include "libraries/authorization.h"
#include "values/runtime_limits.h"

#include "ui_editor_window.h"

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTimer>

#include <optional>
#include <set>
#include <string>

namespace vek {
namespace {

// Starts, steps, pauses and stops the program and mirrors its state in the window. The commands
// only send requests to the run session; what the user sees comes from snapshots of it, which a
// timer with an 80 ms interval fetches. Each snapshot has a revision, and the panels are redrawn
// only when it differs from the last one shown. A start passes validation, breakpoints and grants
// in that order before the session gets the document. While a program runs, editing is disabled,
// so the node ids of the run keep matching the document.
constexpr int kRunStatePollMillis = 80;
constexpr int kErrorSeverity = 2;
// The listing's variable note stops growing once it is this long.
constexpr int kAnnotationLength = 100;
const QString kErrorStatusStart = QStringLiteral("Error [");
const QString kErrorStatusEnd = QStringLiteral("]: ");

QString pausedNodeId(const RunSnapshot& snapshot)
{
    // An empty id means no pause, and the listing then marks no statement.
    return snapshot.paused ? QString::fromStdString(snapshot.pausedFrame->nodeId) : QString();
}

QString watchText(const PausedFrame& frame)
{
    QString text;
    for (const WatchRow& row : frame.rows) {
        // A row reads like "n : int = 3", followed by " [RO]" if the value cannot be written.
        text += QString::fromStdString(row.name) + QStringLiteral(" : ") + QString::fromStdString(row.type)
            + QStringLiteral(" = ") + QString::fromStdString(row.value);
        if (!row.writable)
            text += QStringLiteral(" [RO]");
        text += QLatin1Char('\n');
    }
    return text;
}

QString listingAnnotation(const PausedFrame& frame)
{
    QString note;
    for (const WatchRow& row : frame.rows) {
        // The length is tested before a row is added, so rows are never cut: at 95 characters one
        // more goes in whole, even if the note then passes 100, and the loop ends after it.
        if (note.size() >= kAnnotationLength)
            break;
        note += QString::fromStdString(row.name) + QLatin1Char('=') + QString::fromStdString(row.value)
            + QStringLiteral("  ");
    }
    return note;
}

QString stackText(const PausedFrame& frame)
{
    QString text;
    for (const std::string& name : frame.callStack)
        text += QString::fromStdString(name) + QLatin1Char('\n');
    return text;
}

}  // namespace

void Editor::connectRunCommands()
{
    // The default questions are dialogs on this window. setAuthorizationQuestions replaces them,
    // so it must be called after this method, which would otherwise overwrite its choice.
    authorizationQuestions_ = std::make_unique<AuthorizationDialogs>(this);
    connect(form_->actionRun, &QAction::triggered, this, [this] { runProgram(StepMode::Run); });
    // Debug and Into use the same mode: from idle both stop at the first step, and in a pause both
    // go one step on.
    connect(form_->actionDebug, &QAction::triggered, this, [this] { runProgram(StepMode::StepInto); });
    connect(form_->actionInto, &QAction::triggered, this, [this] { runProgram(StepMode::StepInto); });
    connect(form_->actionOver, &QAction::triggered, this, [this] { runProgram(StepMode::StepOver); });
    connect(form_->actionOut, &QAction::triggered, this, [this] { runProgram(StepMode::StepOut); });
    connect(form_->actionCursor, &QAction::triggered, this, [this] { runProgram(StepMode::RunToNode); });
    connect(form_->actionPause, &QAction::triggered, this, [this] { pauseSlot(); });
    connect(form_->actionStop, &QAction::triggered, this, [this] { stopSlot(); });
    connect(form_->actionBreak, &QAction::triggered, this, [this] { toggleBreakpointSlot(); });
    runStateTimer_ = new QTimer(this);
    runStateTimer_->setInterval(kRunStatePollMillis);
    connect(runStateTimer_, &QTimer::timeout, this, [this] { syncRunState(); });
}

void Editor::setAuthorizationQuestions(std::unique_ptr<library::AuthorizationQuestions> questions)
{
    authorizationQuestions_ = std::move(questions);
}

// Common entry of all run and step commands. It starts a program when none is running, resumes a
// paused one and ignores the command while one is running freely.
void Editor::runProgram(StepMode mode)
{
    if (mode == StepMode::RunToNode && selectedNodeId().isEmpty())
        return;
    // One snapshot serves both tests, so the state cannot change between them.
    const RunSnapshot snapshot = runSession_.snapshot();
    if (!snapshot.running)
        startProgram(mode);
    else if (snapshot.paused)
        runSession_.resume(mode, selectedNodeId().toStdString());
}

// Validation, the breakpoints and the grants come first; any refusal starts
// nothing and has already said why.
void Editor::startProgram(StepMode mode)
{
    if (!validateDocument()) {
        form_->problemsDock->show();
        return;
    }
    syncBreakpoints();
    const J& document = documents_->document();
    // Both authorization steps get this object, and the run then starts with it, so it must
    // outlive them and stay the same one.
    library::FileServices services;
    if (!library::authorizeFolders(*authorizationQuestions_, document, services))
        return;
    if (!bindNativeLibrariesForRun(*authorizationQuestions_, document, services))
        return;

    form_->consoleDock->setWindowTitle(QStringLiteral("Smart Console \u2014 ")
                                       + documentDisplayName(documents_->path(), false));
    RunOptions options;
    options.mode = mode;
    // Set in every mode. For RunToNode it cannot be empty, as runProgram has already turned that
    // case away.
    options.runToNode = selectedNodeId().toStdString();
    options.budget = static_cast<std::uint64_t>(executionBudgetSteps(document, settings_));
    options.nativeAudit = form_->actionNativeAudit->isChecked();
    runSession_.startStandardRun(document, services, options);

    form_->consoleDock->show();
    sizeConsoleDock();
    if (mode != StepMode::Run)
        form_->debugDock->show();
    // Shows the first state at once instead of waiting for the next tick of the timer.
    syncRunState();
}

// The size a document or the user asked for opens the console as a window of its own.
void Editor::sizeConsoleDock()
{
    const std::optional<QSize> size = standaloneConsoleSize(documents_->document(), settings_);
    // Without a size the dock stays as it is, docked or floating.
    if (!size)
        return;
    // Floating comes first, because the main window's layout decides the size of a docked widget.
    form_->consoleDock->setFloating(true);
    form_->consoleDock->resize(*size);
}

// Pausing before the next statement needs no wake-up.
void Editor::pauseSlot()
{
    runSession_.requestPause();
}

// Also ends a wait for input or keys, a wait statement and a pause.
void Editor::stopSlot()
{
    runSession_.requestStop();
}

// Function definitions carry no breakpoints. A running program sees the
// change from its next statement; a paused one shows it at once.
void Editor::toggleBreakpointSlot()
{
    const QString id = selectedNodeId();
    const J* node = id.isEmpty() ? nullptr : documents_->document().findById(id);
    if (!node || node->member("kind").text == "fn.define")
        return;
    std::set<QString>& breakpoints = documents_->breakpoints();
    // erase returns how many ids it removed, so 0 means there was no breakpoint and one is added.
    // The set is a reference into documents_, which changes the document's own breakpoints.
    if (breakpoints.erase(id) == 0)
        breakpoints.insert(id);
    syncBreakpoints();
    listing_->setExecutionState(pausedNodeId(runSession_.snapshot()), QString(), breakpoints);
}

// Brings the window up to date with the run. It may be called at any time and as often as needed,
// since without a new revision it refreshes no more than the status line.
void Editor::syncRunState()
{
    const RunSnapshot snapshot = runSession_.snapshot();
    // Stands before the revision test because the elapsed time moves on even when the revision
    // does not.
    if (snapshot.running)
        showRunStatusLine(snapshot);
    if (snapshot.revision == lastRunRevision_)
        return;
    lastRunRevision_ = snapshot.revision;

    const bool consoleContent = snapshot.awaitingInput || snapshot.terminal || !snapshot.frames->empty();
    // The console reappears if the user closed it and the program has something to show or waits
    // for input.
    if (consoleContent && !form_->consoleDock->isVisible())
        form_->consoleDock->show();
    const PausedFrame& frame = *snapshot.pausedFrame;
    const J& document = documents_->document();
    int line = snapshot.paused ? listingLineOfNode(*listing_, document, QString::fromStdString(frame.nodeId)) : 0;
    // Has to run before the status text is built: for a failed run it replaces the line, which is
    // 0 without a pause, by the line of the error.
    reportRunError(snapshot, line);
    const bool english = isEnglish();
    QString status = snapshot.status;
    if (line != 0)
        status.prepend(documentText(english, "Linea %1: ", "Line %1: ").arg(line));
    form_->debugStatus->setText(
        status + documentText(english, " \u2014 %1 operazioni", " \u2014 %1 operations").arg(frame.operations));
    enableRunCommands(snapshot);
    showPausedFrame(snapshot);
    // runWasActive_ still holds the state of the last call here, so this is true only for the
    // first update after a run has ended.
    if (runWasActive_ && !snapshot.running)
        documents_->updateUndoActions();
    runWasActive_ = snapshot.running;
}

void Editor::showRunStatusLine(const RunSnapshot& snapshot)
{
    const int line = listingLineOfNode(*listing_, documents_->document(), snapshot.currentNode);
    // The time is shown with one decimal, so 12.34 seconds appear as 12.3.
    statusBar()->showMessage(documentText(isEnglish(), "Linea %1 | %2 AST | %3 s", "Line %1 | %2 AST | %3 s")
                                 .arg(line)
                                 .arg(snapshot.operations)
                                 .arg(snapshot.elapsedSeconds, 0, 'f', 1));
}

// A run that ended with "Error [location]: message" gives one E_RUNTIME
// problem per run; `line` becomes the location's listing line.
void Editor::reportRunError(const RunSnapshot& snapshot, int& line)
{
    if (snapshot.running || !snapshot.status.startsWith(kErrorStatusStart))
        return;
    const int end = snapshot.status.indexOf(kErrorStatusEnd);
    // Also covers a missing end mark, for which indexOf returns -1.
    if (end < kErrorStatusStart.size())
        return;
    // For "Error [n7]: text" the start mark is 7 characters long and the end mark is found at 9,
    // so the location is the 2 characters from 7, "n7". The message starts at 9 + 3 = 12.
    const QString location = snapshot.status.mid(kErrorStatusStart.size(), end - kErrorStatusStart.size());
    // Set before the test of the run id, so later updates of the same failed run still show the
    // line although they add no second problem.
    line = listingLineOfNode(*listing_, documents_->document(), location);
    if (snapshot.runId == reportedErrorRunId_)
        return;
    reportedErrorRunId_ = snapshot.runId;
    const QString message = snapshot.status.mid(end + kErrorStatusEnd.size());
    addDiagnosticItem(Diagnostic{location.toStdString(), "E_RUNTIME", message.toStdString()}, kErrorSeverity);
    form_->problemsDock->show();
}

// Editing and the document commands wait while a program runs; Undo and
// Redo follow their stacks otherwise.
void Editor::enableRunCommands(const RunSnapshot& snapshot)
{
    const bool idle = !snapshot.running;
    Ui_EditorWindow& f = *form_;
    for (QAction* action :
         {f.actionNew, f.actionOpen, f.actionSave, f.actionSaveAs, f.actionPrintSource, f.actionSaveAll,
          f.actionCloseDocument, f.actionNextDocument, f.actionUp, f.actionDown, f.actionDelete, f.actionCopyBlock,
          f.actionCutBlock, f.actionPasteBlock, f.actionDuplicateBlock, f.actionApply, f.actionAssist,
          f.actionCallGuide, f.actionQovReviewed, f.actionDark, f.actionEnglish})
        action->setEnabled(idle);
    documents_->updateUndoActions();
    // The casts give the braced list a single element type; with three different widget classes
    // the loop would not compile.
    for (QWidget* widget : {static_cast<QWidget*>(f.documentTabs->tabBar()), static_cast<QWidget*>(f.glyphTabs),
                            static_cast<QWidget*>(f.propertyTable)})
        widget->setEnabled(idle);
    // There may be no keyboard dialog yet, hence the test.
    if (QDialog* keyboard = keyboardDialog())
        keyboard->setEnabled(idle);

    const bool paused = snapshot.paused;
    f.actionPause->setEnabled(snapshot.running && !paused);
    f.actionStop->setEnabled(snapshot.running);
    f.actionOver->setEnabled(paused);
    // At depth 1 there is no caller to step out to.
    f.actionOut->setEnabled(paused && snapshot.pausedFrame->callDepth > 1);
    // These start a program when idle and resume it in a pause, so only a freely running program
    // disables them.
    for (QAction* action : {f.actionRun, f.actionDebug, f.actionInto, f.actionCursor})
        action->setEnabled(idle || paused);
}

// The watch, stack and annotation keep the last pause of the run; the
// listing marks the statement only while the run is paused there.
void Editor::showPausedFrame(const RunSnapshot& snapshot)
{
    const PausedFrame& frame = *snapshot.pausedFrame;
    form_->watchText->setPlainText(watchText(frame));
    form_->stackText->setPlainText(stackText(frame));
    const QString transcript = QString::fromStdString(snapshot.transcript.bytes());
    // Setting the same text again would throw away the user's scroll position and selection, so
    // the output is replaced only when it has changed.
    if (form_->outputText->toPlainText() != transcript) {
        form_->outputText->setPlainText(transcript);
        form_->outputText->moveCursor(QTextCursor::End);
    }
    const QString pausedId = pausedNodeId(snapshot);
    listing_->setExecutionState(pausedId, listingAnnotation(frame), documents_->breakpoints());
    if (pausedId.isEmpty())
        return;
    // Selecting the node makes its row the current one, which the scroll below then brings into
    // view.
    selectTreePath(*form_->programTree, documents_->document(), listing_, pausedId);
    scrollToCurrentListingRow();
}

void Editor::syncRunBeforeTabSwitch()
{
    // Shows the latest state of a run last seen active, which may have ended since. This must
    // happen while its document is still the current one, because syncRunState looks node ids up
    // there.
    if (runWasActive_)
        syncRunState();
}

// The new document's views are not redrawn from the old run until its state changes.
void Editor::clearRunDisplay()
{
    form_->watchText->clear();
    form_->stackText->clear();
    form_->outputText->clear();
    form_->debugStatus->setText(documentText(isEnglish(), "Pronto", "Ready"));
    listing_->setExecutionState(QString(), QString(), documents_->breakpoints());
    // Taking over the present revision makes syncRunState return early until the session reports
    // something new.
    lastRunRevision_ = runSession_.snapshot().revision;
    runWasActive_ = false;
}

}  // namespace vek
