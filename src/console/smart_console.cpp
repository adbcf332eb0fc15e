/*
 * Polls a run session and mirrors each snapshot in one widget: a growing text page, a terminal
 * page, one tab per frame, an input row, a status line and a progress bar. Data flows one way,
 * from the snapshot through refresh() into the show methods, which compare ids, revisions and byte
 * counts with what was last shown and skip much of the work when nothing changed. User actions go
 * back through the session as stop requests, submitted input and queued keys. A new run id must be
 * handled before anything is shown, because that resets the remembered revisions and deletes the
 * old pages.
 */
#include "console/smart_console.h"

#include "console/console_settings.h"
#include "console/flow_layout.h"
#include "console/terminal_canvas.h"
#include "core/utf8_text.h"
#include "debugsession/run_session.h"
#include "libraries/fixed_pitch_font.h"
#include "platform/process_memory.h"
#include "vek_version.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <string>

namespace vek {
namespace {

constexpr int kRefreshMilliseconds = 60;
constexpr qint64 kMemoryIntervalMilliseconds = 1000;
constexpr int kProgressSteps = 1000;
// The largest 64-bit value stands for a run without a budget; statusLineText shows it as a word
// instead of a number.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
constexpr double kBytesPerMebibyte = 1048576.0;
constexpr std::size_t kOutputPieceBytes = 64 * 1024;
// Checked between pieces, not inside one, so a refresh can run over by the time its last piece
// takes.
constexpr qint64 kOutputMillisecondsPerRefresh = 20;

const QString kStatusLinePrefix = QStringLiteral("VEK %1 | ").arg(QLatin1String(kVersion));
const QString kStatusLineFields = QStringLiteral("AST: %1 / %2 | %3 AST/s | elapsed %4 s | budget %5%");
const QString kMemoryFields = QStringLiteral(" | RAM %1 MiB | peak %2 MiB");
const QString kProgressFields = QStringLiteral(" | %1 / %2 | ETA: %3");
const QString kUnknownEstimate = QStringLiteral("\u2014");
const QString kInvalidInput = QStringLiteral("Invalid input \u2014 try again: ");
const QString kSaveLogTitle = QStringLiteral("Save log");
const QString kStatusLineSeparator = QStringLiteral(" | ");
// A zero-width character that forbids a line break where it stands. It must be removed again
// before text leaves the console.
const QChar kWordJoiner(0x2060);

// Rewrites a label only when its text changes, and never under the user's selection.
void setLabelText(QLabel* label, const QString& text)
{
    if (label->text() != text && !label->hasSelectedText())
        label->setText(text);
}

// By default QLabel guesses whether its text is rich text. Fixing the format to plain shows a
// prompt or status that contains tags literally.
QLabel* plainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The length of the longest prefix of the bytes that does not end inside a
// UTF-8 sequence, so that a character split between two pieces is decoded whole.
std::size_t completeUtf8Length(const char* bytes, std::size_t size)
{
    // A UTF-8 sequence has at most four bytes, so a lead byte whose sequence is still open lies
    // within the last four.
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, size); ++back) {
        const unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for its lead
        // The lead byte tells the full length. Bytes ending in E2 80 reach E2 at back = 2 with
        // length 3, so those two are held back; with E2 80 94 the lead is at back = 3 and
        // everything is taken.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    // Reached for empty input or when just continuation bytes were found. Such malformed bytes are
    // taken as they are, since waiting would not complete them.
    return size;
}

// Starts with its own separator, so the result can be appended to the status line, and is empty
// when the memory figures are unavailable.
QString memoryText()
{
    const std::optional<platform::ProcessMemory> memory = platform::processMemory();
    if (!memory)
        return QString();
    return kMemoryFields.arg(QString::number(memory->workingSetBytes / kBytesPerMebibyte, 'f', 1),
                             QString::number(memory->peakWorkingSetBytes / kBytesPerMebibyte, 'f', 1));
}

QString statusLineText(const RunSnapshot& snapshot)
{
    const QLocale locale;
    const double operations = static_cast<double>(snapshot.operations);
    const double elapsed = snapshot.elapsedSeconds;
    const QString budget = snapshot.budget == kUnlimited ? QStringLiteral("Unlimited")
                                                         : locale.toString(static_cast<qulonglong>(snapshot.budget));
    // Both divisions are guarded: a run with no elapsed time shows rate 0 and a zero budget shows
    // 0 %. For example, 1500 operations in 2 s with a budget of 6000 give a rate of 750.0 and a
    // share of 25.0.
    const double rate = elapsed > 0 ? operations / elapsed : 0.0;
    const double share = snapshot.budget == 0 ? 0.0 : operations * 100.0 / static_cast<double>(snapshot.budget);
    return kStatusLinePrefix
        + kStatusLineFields.arg(locale.toString(static_cast<qulonglong>(snapshot.operations)), budget,
                                locale.toString(rate, 'f', 1), locale.toString(elapsed, 'f', 1),
                                locale.toString(share, 'f', 1));
}

// The status line may wrap only between its " | " parts: inside each part
// spaces do not break, nor does the slash of "AST/s".
QString unbreakableParts(const QString& line)
{
    QStringList parts = line.split(kStatusLineSeparator);
    for (QString& part : parts) {
        part.replace(QLatin1Char(' '), QChar::Nbsp);
        // A line may break after a slash even without a space, hence the joiner behind it.
        part.replace(QLatin1Char('/'), QLatin1Char('/') + kWordJoiner);
    }
    return parts.join(kStatusLineSeparator);
}

// The status line as copied and saved: plain spaces, no joiners.
QString plainStatusLine(QString shown)
{
    shown.remove(kWordJoiner);
    // Replaces every no-break space, including those that some locales put between groups of
    // digits.
    shown.replace(QChar::Nbsp, QLatin1Char(' '));
    return shown;
}

// A negative estimate means that none is known; it and a run that is over both show the dash.
QString estimateText(const RunSnapshot& snapshot)
{
    if (!snapshot.running || snapshot.etaSeconds < 0)
        return kUnknownEstimate;
    return QLocale().toString(snapshot.etaSeconds, 'f', 1) + QStringLiteral(" s");
}

}  // namespace

SmartConsole::SmartConsole(RunSession& session, QWidget* parent) : QWidget(parent), session_(session)
{
    // The order matters: connectControls uses the widgets made here, and the closing refresh()
    // fills them at once instead of leaving them blank until the first timer tick.
    buildLayout();
    connectControls();
    refreshTimer_.start(kRefreshMilliseconds);
    refresh();
}

SmartConsole::~SmartConsole()
{
    refreshTimer_.stop();
}

void SmartConsole::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    // The row wraps instead of holding the console wider than its widest button.
    auto* buttons = new FlowLayout;
    copySelectionButton_ = new QPushButton(QStringLiteral("Copy selection"), this);
    copyAllButton_ = new QPushButton(QStringLiteral("Copy all"), this);
    saveLogButton_ = new QPushButton(QStringLiteral("Save log"), this);
    stopButton_ = new QPushButton(QStringLiteral("Stop"), this);
    windowSizeButton_ = new QPushButton(QStringLiteral("Window size..."), this);
    buttons->addWidget(copySelectionButton_);
    buttons->addWidget(copyAllButton_);
    buttons->addWidget(saveLogButton_);
    buttons->startTrailingItems();
    buttons->addWidget(stopButton_);
    buttons->addWidget(windowSizeButton_);
    layout->addLayout(buttons);

    const QFont fixedFont = fixedPitchFont();
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    output_ = new QPlainTextEdit(tabs_);
    output_->setObjectName(QStringLiteral("output"));
    output_->setReadOnly(true);
    // Long lines run past the right edge, which is why appendOutput has a horizontal scroll
    // position to restore as well.
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFont(fixedFont);
    // This page must stay at index 0: startNewRun deletes the pages from index 1 on, and
    // showInputRequest selects index 0 to show the text.
    tabs_->addTab(output_, QStringLiteral("Text"));
    layout->addWidget(tabs_, 1);

    promptLabel_ = plainLabel(this, QStringLiteral("prompt"));
    promptLabel_->setWordWrap(true);
    layout->addWidget(promptLabel_);

    auto* inputRow = new QHBoxLayout;
    inputLine_ = new QLineEdit(this);
    inputLine_->setObjectName(QStringLiteral("input"));
    inputLine_->setFont(fixedFont);
    enterButton_ = new QPushButton(QStringLiteral("Enter"), this);
    inputRow->addWidget(inputLine_, 1);
    inputRow->addWidget(enterButton_);
    layout->addLayout(inputRow);

    // The labels wrap so that a long status or progress text never holds the
    // console wider than the user made it.
    statusLabel_ = plainLabel(this, QStringLiteral("status"));
    // A selection here can be copied by copySelection, and it holds back new text in setLabelText
    // until it is cleared.
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel_->setWordWrap(true);
    layout->addWidget(statusLabel_);

    statusLineLabel_ = plainLabel(this, QStringLiteral("statusLine"));
    statusLineLabel_->setFont(fixedFont);
    statusLineLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLineLabel_->setWordWrap(true);
    layout->addWidget(statusLineLabel_);

    progressLabel_ = plainLabel(this, QStringLiteral("progress"));
    progressLabel_->setWordWrap(true);
    layout->addWidget(progressLabel_);
    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setRange(0, kProgressSteps);
    layout->addWidget(progressBar_);
}

void SmartConsole::connectControls()
{
    connect(copySelectionButton_, &QPushButton::clicked, this, &SmartConsole::copySelection);
    connect(copyAllButton_, &QPushButton::clicked, this, &SmartConsole::copyAll);
    connect(saveLogButton_, &QPushButton::clicked, this, &SmartConsole::saveLog);
    connect(stopButton_, &QPushButton::clicked, this, [this] { session_.requestStop(); });
    connect(windowSizeButton_, &QPushButton::clicked, this, &SmartConsole::chooseConsoleSize);
    connect(inputLine_, &QLineEdit::returnPressed, this, &SmartConsole::submitInput);
    connect(enterButton_, &QPushButton::clicked, this, &SmartConsole::submitInput);
    auto* escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires while the focus is on the console or on any widget inside it, the
    // terminal included, so escape() has to find out which one has the focus.
    escapeShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escapeShortcut, &QShortcut::activated, this, &SmartConsole::escape);
    connect(&refreshTimer_, &QTimer::timeout, this, &SmartConsole::refresh);
    // A view left at its end stays there when the range grows under it (more
    // output, or a viewport made smaller by a label that wraps).
    QScrollBar* scrollBar = output_->verticalScrollBar();
    // Remembers whether the view is at its end. When the range grows the value stays the same and
    // this signal is not sent, so the flag still tells where the view was before the growth.
    connect(scrollBar, &QScrollBar::valueChanged, this,
            [this, scrollBar](int value) { outputAtEnd_ = value == scrollBar->maximum(); });
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this, scrollBar](int, int maximum) {
        if (outputAtEnd_ && !output_->textCursor().hasSelection())
            scrollBar->setValue(maximum);
    });
}

void SmartConsole::refresh()
{
    // One snapshot serves the whole pass, so that text, status and progress describe the same
    // moment.
    const RunSnapshot snapshot = session_.snapshot();
    if (snapshot.runId != lastRunId_)
        startNewRun(snapshot.runId);
    showTerminal(snapshot);
    showFrames(snapshot);
    showOutput(snapshot);
    showInputRequest(snapshot);
    stopButton_->setEnabled(snapshot.running);
    // Must follow showOutput, because outputHoldsAll compares the snapshot with the byte count and
    // report that showOutput has just updated.
    setLabelText(statusLabel_, outputHoldsAll(snapshot) ? snapshot.status : QString::fromLatin1(kStatusRunning));
    showStatusLine(snapshot);
    showProgress(snapshot);
}

// Deleting the pages after "Text" deletes the terminal view and the canvases.
void SmartConsole::startNewRun(std::uint64_t runId)
{
    lastRunId_ = runId;
    // Revisions are compared for equality, so they are reset here to let the new run's first
    // frames and screen count as changes. The text page is not touched; showOutput restarts it by
    // its own run id.
    lastFramesRevision_ = 0;
    lastTerminalRevision_ = 0;
    // Cleared along with the page that owns the view, so that no later refresh or Escape key uses
    // a deleted widget.
    terminalView_ = nullptr;
    while (tabs_->count() > 1) {
        // Removing a page moves the next one to index 1. removeTab only detaches the page, so it
        // has to be deleted separately.
        QWidget* page = tabs_->widget(1);
        tabs_->removeTab(1);
        delete page;
    }
    // The map holds plain pointers to the pages just deleted. Emptying both maps makes showFrames
    // create a new tab even for an id that the last run also used.
    canvases_.clear();
    shownFrames_.clear();
}

// Creates the page on the first screen of a run, so a run without a terminal gets no such tab.
void SmartConsole::showTerminal(const RunSnapshot& snapshot)
{
    if (!snapshot.terminal || snapshot.terminalRevision == lastTerminalRevision_)
        return;
    lastTerminalRevision_ = snapshot.terminalRevision;
    if (!terminalView_)
        createTerminalView();
    terminalView_->setScreen(snapshot.terminal);
    // The scroll area resizes its widget to fit but respects this minimum, so a window smaller
    // than the grid gets scroll bars instead of a cut-off screen.
    terminalView_->setMinimumSize(terminalView_->gridSize());
    terminalView_->update();
}

void SmartConsole::createTerminalView()
{
    auto* scrollArea = new QScrollArea(tabs_);
    scrollArea->setWidgetResizable(true);
    terminalView_ = new TerminalCanvas;
    terminalView_->setObjectName(QStringLiteral("terminal"));
    terminalView_->setFocusPolicy(Qt::StrongFocus);
    terminalView_->setFont(fixedPitchFont());
    terminalView_->setKeyCallback([this](TerminalKeyCode code) { return session_.queueKey(code); });
    // The scroll area takes ownership of the view, so deleting the tab page deletes both.
    scrollArea->setWidget(terminalView_);
    tabs_->addTab(scrollArea, QStringLiteral("Terminal"));
    // Selecting the tab and focusing the view lets the user type to the program without a click.
    tabs_->setCurrentWidget(scrollArea);
    terminalView_->setFocus();
}

// Updates just the tabs whose frame changed. A frame that drops out of the snapshot keeps its tab
// until the next run.
void SmartConsole::showFrames(const RunSnapshot& snapshot)
{
    if (snapshot.framesRevision == lastFramesRevision_)
        return;
    lastFramesRevision_ = snapshot.framesRevision;
    ScientificView* newBarView = nullptr;
    for (const auto& [id, frame] : *snapshot.frames) {
        // An id seen for the first time gets an empty entry here. The comparison is by pointer, so
        // new contents show up when they come as a new frame object.
        std::shared_ptr<const ScientificFrame>& shown = shownFrames_[id];
        if (shown == frame)
            continue;
        ScientificView*& view = canvases_[id];
        if (!view) {
            view = new ScientificView(tabs_);
            const QString viewName = QString::fromStdString(frame->view);
            // The first eight characters of the id tell apart tabs with the same view: view "bar"
            // with id "0123456789ab" becomes "bar 01234567".
            tabs_->addTab(view, viewName + QLatin1Char(' ') + QString::fromStdString(id).left(8));
            tabs_->setCurrentWidget(view);
            if (viewName == QLatin1String("bar"))
                newBarView = view;
        }
        view->setFrame(frame);
        shown = frame;
    }
    // Each new tab was selected as it was added, which leaves the last one in front. A new bar
    // view takes precedence over it, whatever its place in the map.
    if (newBarView)
        tabs_->setCurrentWidget(newBarView);
}

// Within one run the transcript only grows, so the output takes just the
// bytes it has not shown yet; a new run or a changed report starts it afresh.
void SmartConsole::showOutput(const RunSnapshot& snapshot)
{
    const std::size_t size = snapshot.transcript.size();
    const bool sameRun = snapshot.runId == outputRunId_;
    if (sameRun && size == outputBytes_ && snapshot.report == outputReport_)
        return;
    // Read before the document changes, because clearing and inserting move the scroll bar and
    // with it the flag.
    const bool followsEnd = outputAtEnd_;
    // A report already shown stands below the transcript, so further bytes cannot simply be
    // appended after it and the page is rebuilt from the first byte.
    if (!sameRun || size < outputBytes_ || !outputReport_.isEmpty())
        restartOutput(snapshot.runId);
    appendTranscript(snapshot);
    // The report has to come last, so it waits for the refresh that has shown the final byte of
    // the transcript.
    if (outputBytes_ == size && !snapshot.report.isEmpty()) {
        appendOutput(QLatin1Char('\n') + snapshot.report);
        outputReport_ = snapshot.report;
    }
    if (followsEnd && !output_->textCursor().hasSelection())
        followEnd();
}

// Whether the output shows every byte of the snapshot's transcript and its
// report; until then a run that ended still reads as running.
bool SmartConsole::outputHoldsAll(const RunSnapshot& snapshot) const
{
    return snapshot.running
        || (snapshot.runId == outputRunId_ && outputBytes_ == snapshot.transcript.size()
            && outputReport_ == snapshot.report);
}

// Showing the cursor's line may stop short of the scroll bar's end, so the
// view goes all the way there.
void SmartConsole::followEnd()
{
    output_->moveCursor(QTextCursor::End);
    QScrollBar* scrollBar = output_->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
}

// The three fields describe what the document contains, so they are reset together with it; a
// stale byte count would skip the start of the new transcript.
void SmartConsole::restartOutput(std::uint64_t runId)
{
    output_->clear();
    outputRunId_ = runId;
    outputBytes_ = 0;
    outputReport_.clear();
}

// Appends the unseen transcript in pieces for at most a few milliseconds, so
// a burst of output never stalls the window; the rest waits for the next
// poll. A character split by the end of what is taken waits for its last byte.
void SmartConsole::appendTranscript(const RunSnapshot& snapshot)
{
    const std::string tail = snapshot.transcript.bytes(outputBytes_);
    QElapsedTimer clock;
    clock.start();
    std::size_t taken = 0;
    // The first piece is taken whatever the clock says, so each refresh makes progress. A tail of
    // 150,000 ASCII bytes goes in as 65,536, 65,536 and 18,928; if time runs out after the first,
    // the next poll resumes at byte 65,536.
    while (taken < tail.size() && (taken == 0 || clock.elapsed() < kOutputMillisecondsPerRefresh)) {
        const std::size_t end = std::min(tail.size(), taken + kOutputPieceBytes);
        // Once the run is over no more bytes will come, so an unfinished character at the very end
        // is decoded as it is instead of being held back for ever.
        const bool endsTheRun = end == tail.size() && !snapshot.running;
        const std::size_t length = endsTheRun ? end - taken : completeUtf8Length(tail.data() + taken, end - taken);
        // All that is left is the start of one character, such as a lone E2. Without this exit the
        // loop would make no progress.
        if (length == 0)
            break;
        appendOutput(decodeUtf8(tail.data() + taken, static_cast<int>(length)));
        taken += length;
    }
    // Counts the bytes decoded, not those received, so bytes held back are fetched again at the
    // next poll.
    outputBytes_ += taken;
}

// Inserts at the end through a cursor of its own; a selection of the user's
// and the scroll position stay where they were.
void SmartConsole::appendOutput(const QString& tail)
{
    if (tail.isEmpty())
        return;
    // Positions, not a cursor: a cursor at the end would move with the insertion.
    const QTextCursor user = output_->textCursor();
    const bool selects = user.hasSelection();
    const int anchor = user.anchor();
    const int position = user.position();
    const int horizontal = output_->horizontalScrollBar()->value();
    const int vertical = output_->verticalScrollBar()->value();
    QTextCursor end(output_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(tail);
    if (!selects)
        return;
    // Setting the anchor first and then moving the position rebuilds the selection in its own
    // direction, for example anchor 40 and position 10 after a drag backwards.
    QTextCursor restored(output_->document());
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    output_->setTextCursor(restored);
    // Setting the text cursor can scroll to make it visible, so the scroll bars are put back after
    // it.
    output_->horizontalScrollBar()->setValue(horizontal);
    output_->verticalScrollBar()->setValue(vertical);
}

void SmartConsole::showInputRequest(const RunSnapshot& snapshot)
{
    const bool awaiting = snapshot.awaitingInput;
    promptLabel_->setVisible(awaiting);
    inputLine_->setVisible(awaiting);
    enterButton_->setVisible(awaiting);
    inputLine_->setEnabled(awaiting);
    enterButton_->setEnabled(awaiting);
    if (awaiting) {
        // Acts once per request. Repeating this at every poll would overwrite the invalid-input
        // message and keep pulling the user back to the text page and the input line.
        if (snapshot.inputRequestId != lastInputRequestId_) {
            lastInputRequestId_ = snapshot.inputRequestId;
            promptLabel_->setText(snapshot.prompt + QStringLiteral(" [") + snapshot.inputType + QLatin1Char(']'));
            tabs_->setCurrentIndex(0);
            inputLine_->setFocus();
        }
    } else {
        if (!promptLabel_->text().isEmpty())
            promptLabel_->clear();
        if (!inputLine_->text().isEmpty())
            inputLine_->clear();
        // Only the poll that sees the waiting end gives the focus back to the terminal; later
        // polls leave the user's choice of tab alone.
        if (wasAwaitingInput_ && terminalView_ && snapshot.keysUsed)
            focusTerminalTab();
    }
    wasAwaitingInput_ = awaiting;
}

// The terminal is not a tab page itself but lies inside a scroll area, so the search climbs
// through its parents until one is a page.
void SmartConsole::focusTerminalTab()
{
    for (QWidget* widget = terminalView_; widget; widget = widget->parentWidget()) {
        const int index = tabs_->indexOf(widget);
        if (index >= 0) {
            tabs_->setCurrentIndex(index);
            terminalView_->setFocus();
            return;
        }
    }
}

void SmartConsole::showStatusLine(const RunSnapshot& snapshot)
{
    // The memory figures are read at the first call and then about once a second, not at every 60
    // ms refresh; the stored text is reused in between.
    if (!memoryClock_.isValid() || memoryClock_.elapsed() >= kMemoryIntervalMilliseconds) {
        memoryText_ = memoryText();
        memoryClock_.start();
    }
    setLabelText(statusLineLabel_,
                 snapshot.runId == 0 ? QString() : unbreakableParts(statusLineText(snapshot) + memoryText_));
}

void SmartConsole::showProgress(const RunSnapshot& snapshot)
{
    // A total of zero means that no progress was reported. It hides the bar and also keeps the
    // division below from dividing by zero.
    const bool visible = snapshot.progressTotal > 0;
    progressBar_->setVisible(visible);
    progressLabel_->setVisible(visible);
    if (!visible) {
        setLabelText(progressLabel_, QString());
        return;
    }
    const double share = static_cast<double>(snapshot.progressCurrent) / static_cast<double>(snapshot.progressTotal);
    // The bar works in thousandths: 3 of 8 gives 0.375, value 375 and the text "37.5%". The clamp
    // keeps the value in the bar's range if the current count exceeds the total.
    progressBar_->setValue(std::clamp(static_cast<int>(share * kProgressSteps), 0, kProgressSteps));
    progressBar_->setFormat(QString::number(share * 100.0, 'f', 1) + QLatin1Char('%'));
    // The program's own progress text is joined outside arg(), so a "%1" in it is not taken for a
    // place marker.
    setLabelText(progressLabel_,
                 snapshot.progressText
                     + kProgressFields.arg(QString::number(snapshot.progressCurrent),
                                           QString::number(snapshot.progressTotal), estimateText(snapshot)));
}

void SmartConsole::submitInput()
{
    // Passes the id of the request whose prompt is on screen, so the session can tell which
    // request the answer belongs to.
    if (session_.submitInput(inputLine_->text().toStdString(), lastInputRequestId_)) {
        inputLine_->clear();
        promptLabel_->clear();
        return;
    }
    // Stays visible through later refreshes, because showInputRequest rewrites the prompt only
    // when the request id changes.
    promptLabel_->setText(kInvalidInput + session_.snapshot().prompt);
    // Ready to be corrected or typed over, whichever control sent it.
    inputLine_->setFocus();
    inputLine_->selectAll();
}

// While the program reads keys, Escape in its terminal is a key like any
// other; everywhere else it stops the run.
void SmartConsole::escape()
{
    if (!session_.snapshot().running)
        return;
    // 27 is the character code of Escape. If the session does not accept the key, control falls
    // through and the run is stopped.
    if (terminalView_ && terminalView_->hasFocus() && session_.queueKey(27))
        return;
    session_.requestStop();
}

// Built from the widgets, so it holds what the console shows at that moment, with the status line
// turned back into plain spaces.
QString SmartConsole::logText() const
{
    const QChar lineFeed = QLatin1Char('\n');
    return output_->toPlainText() + lineFeed + statusLabel_->text() + lineFeed
        + plainStatusLine(statusLineLabel_->text()) + lineFeed + progressLabel_->text();
}

void SmartConsole::copyAll()
{
    QApplication::clipboard()->setText(logText());
}

void SmartConsole::copySelection()
{
    QString text = output_->textCursor().selectedText();
    // Qt marks line ends in selected text with the paragraph separator U+2029, which other
    // programs may not show as a line break.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The output's selection comes first, then the status line's, then the status label's. With
    // none of them the clipboard keeps its contents.
    if (text.isEmpty())
        text = plainStatusLine(statusLineLabel_->selectedText());
    if (text.isEmpty())
        text = statusLabel_->selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

// The dialog adds ".txt" to a name without a suffix and asks before it
// replaces a file, the suffixed name included.
void SmartConsole::saveLog()
{
    QFileDialog dialog(this, QStringLiteral("Save console log"), QDir::currentPath(), QStringLiteral("Text (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveLogTo(dialog.selectedFiles().constFirst());
}

bool SmartConsole::saveLogTo(const QString& path)
{
    const QByteArray bytes = logText().toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed open, a
    // short write or a failed commit leaves an existing file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    QMessageBox box(QMessageBox::Warning, kSaveLogTitle, file.errorString(), QMessageBox::Ok, this);
    box.setWindowModality(Qt::WindowModal);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
    return false;
}

// The size applies to the dock that holds the console, else to its window.
void SmartConsole::chooseConsoleSize()
{
    auto* dock = qobject_cast<QDockWidget*>(parentWidget());
    QWidget* target = dock ? static_cast<QWidget*>(dock) : window();
    bool accepted = false;
    const int width = QInputDialog::getInt(this, QStringLiteral("Console size"), QStringLiteral("Width (px)"),
                                           target->width(), 320, 7680, 1, &accepted);
    // Cancelling either question leaves the size and the stored settings unchanged, since nothing
    // is applied until both answers are in.
    if (!accepted)
        return;
    const int height = QInputDialog::getInt(this, QStringLiteral("Console size"), QStringLiteral("Height (px)"),
                                            target->height(), 240, 4320, 1, &accepted);
    if (!accepted)
        return;
    // The main window's layout sets the size of a docked widget, so the dock has to float before
    // it can take the chosen size.
    if (dock)
        dock->setFloating(true);
    target->resize(width, height);
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.setValue(kConsolePreferredWidthKey, width);
    settings.setValue(kConsolePreferredHeightKey, height);
}

}  // namespace vek
