#pragma once

#include "debugsession/run_snapshot.h"
#include "console/scientific_view.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace vek {

class RunSession;
class TerminalCanvas;

// The window that follows the runs of one session: output, console input,
// status, progress, the terminal screen and the scientific views. It polls
// the session every 60 ms and never waits for the worker.
class SmartConsole : public QWidget {
    Q_OBJECT
public:
    explicit SmartConsole(RunSession& session, QWidget* parent = nullptr);
    ~SmartConsole() override;

    // One poll of the session; updates only what changed.
    void refresh();
    void submitInput();
    void copyAll();
    void copySelection();
    // Asks for a file name, then saveLogTo.
    void saveLog();
    // Replaces the file with the log text, or shows the "Save log" warning
    // and leaves the file as it was; true when saved.
    bool saveLogTo(const QString& path);
    void chooseConsoleSize();

private:
    void buildLayout();
    void connectControls();
    void startNewRun(std::uint64_t runId);
    void showTerminal(const RunSnapshot& snapshot);
    void createTerminalView();
    void showFrames(const RunSnapshot& snapshot);
    void showOutput(const RunSnapshot& snapshot);
    void restartOutput(std::uint64_t runId);
    void appendTranscript(const RunSnapshot& snapshot);
    void appendOutput(const QString& tail);
    void followEnd();
    bool outputHoldsAll(const RunSnapshot& snapshot) const;
    void showInputRequest(const RunSnapshot& snapshot);
    void focusTerminalTab();
    void showStatusLine(const RunSnapshot& snapshot);
    void showProgress(const RunSnapshot& snapshot);
    void escape();
    QString logText() const;

    RunSession& session_;
    TerminalCanvas* terminalView_ = nullptr;
    std::uint64_t lastTerminalRevision_ = 0;
    QPlainTextEdit* output_ = nullptr;
    QLineEdit* inputLine_ = nullptr;
    QLabel* promptLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* statusLineLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* copySelectionButton_ = nullptr;
    QPushButton* copyAllButton_ = nullptr;
    QPushButton* saveLogButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* windowSizeButton_ = nullptr;
    QPushButton* enterButton_ = nullptr;
    QTimer refreshTimer_;
    QElapsedTimer memoryClock_;
    QString memoryText_;
    // What the output shows: the transcript bytes of run outputRunId_ up to
    // outputBytes_, then the report when outputReport_ is not empty.
    std::uint64_t outputRunId_ = 0;
    std::size_t outputBytes_ = 0;
    QString outputReport_;
    // Whether the output's scroll bar was last left at its end.
    bool outputAtEnd_ = true;
    bool wasAwaitingInput_ = false;
    std::uint64_t lastInputRequestId_ = 0;
    std::uint64_t lastRunId_ = 0;
    std::uint64_t lastFramesRevision_ = 0;
    QTabWidget* tabs_ = nullptr;
    std::map<std::string, ScientificView*> canvases_;
    std::map<std::string, std::shared_ptr<const ScientificFrame>> shownFrames_;
};

}  // namespace vek
