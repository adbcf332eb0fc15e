#pragma once

#include "core/json_node.h"
#include "debugsession/memory_guard.h"
#include "debugsession/run_snapshot.h"
#include "debugsession/transcript_text.h"
#include "libraries/host_services.h"
#include "platform/worker_thread.h"
#include "runtime/interpreter_options.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace vek {

class Runtime;

constexpr std::size_t kKeyQueueLength = 256;
// The status of a run whose worker thread could not be created.
inline const char* const kStatusNoWorker = "Worker thread could not be started";
// The status of a run ended by an exception that is not a standard one.
inline const char* const kStatusUnknownFailure = "Unknown error";

// How one run starts: the debugger's first rule, the budget and the audit.
struct RunOptions {
    StepMode mode = StepMode::Run;
    // The node StepMode::RunToNode runs to.
    std::string runToNode;
    std::uint64_t budget = 0;
    bool nativeAudit = false;
};

// Joins one program run at a time to the windows that show it. The windows
// never block on the worker: they copy snapshot() on a timer and hand input,
// keys, breakpoints, step commands and stop requests back under the mutex.
class RunSession {
public:
    explicit RunSession(std::size_t workerStackBytes = platform::kWorkerStackBytes);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // ---- GUI thread ----

    // Ends any previous run and starts a new worker on copies of the program
    // and the services. False when no thread could be created: the run has
    // then already ended with kStatusNoWorker.
    bool startRun(const J& program, const library::FileServices& services, const RunOptions& options,
                  const InterpreterOptions& interpreter);
    // startRun with the interpreter every run ships with.
    bool startStandardRun(const J& program, const library::FileServices& services, const RunOptions& options);
    RunSnapshot snapshot() const;
    // Request id 0 answers whichever request is pending.
    bool submitInput(const std::string& text, std::uint64_t requestId = 0);
    bool queueKey(std::int64_t code);
    void requestStop();
    void requestPause();
    void resume(StepMode mode, const std::string& runToNode);
    // Replaces the breakpoints; they apply from the next statement and persist across runs.
    void setBreakpoints(std::set<std::string> nodeIds);
    std::set<std::string> breakpoints() const;
    // Throws std::system_error (resource_deadlock_would_occur) on the worker itself.
    void joinWorker();
    // How the runs started from now on read memory; empty restores the
    // system's readings. Tests inject readings here.
    void setMemoryReader(MemoryReader reader);

    // ---- Worker thread, through the runtime's hooks ----

    void appendOutput(const std::string& text, bool lineBreak);
    void updatePosition(std::uint64_t operations, const std::string& nodeId);
    void reportProgress(std::int64_t current, std::int64_t total, const std::string& text,
                        std::uint64_t operations);
    // Throws RuntimeError("keyboard", "Execution cancelled") when stopped.
    // Both publish the operations counted so far before they wait, so that the
    // status line is current while the program waits for the user.
    std::int64_t keyboardRequest(const std::string& kind, std::uint64_t operations);
    void publishTerminal(const library::Terminal& terminal);
    // Throws std::runtime_error("Scientific console storage limit") and stores nothing when full.
    void storeScientificFrame(ScientificFrame frame);
    // Throws RuntimeError("input", "Execution cancelled") when stopped.
    std::string waitForInput(const std::string& prompt, const std::string& type, std::uint64_t operations);
    // Pauses before the statement when a debugger rule says so; throws
    // RuntimeError(nodeId, "Execution cancelled") when stopped.
    void onStatement(const Runtime& runtime, const std::string& nodeId, std::uint64_t callDepth);

private:
    struct RunArguments {
        J program;
        library::FileServices services;
        RunOptions options;
        InterpreterOptions interpreter;
    };

    void resetForRun(const RunArguments& run);
    void workerMain(const RunArguments& run) noexcept;
    std::string runProgram(Runtime& runtime, const RunArguments& run);
    void installHooks(Runtime& runtime);
    // Takes the run's memory baseline with the reader of the moment.
    void startMemoryGuard();
    // Stops the run as out of memory before the machine runs out; called
    // with the position poll.
    void guardMemory();
    void finishRun(const std::string& status, std::uint64_t operations, const std::string& report);
    bool pauseRuleMatches(const std::string& nodeId, std::uint64_t callDepth) const;
    // Called under mutex_ after every change of the pause rules below.
    void armPauseRules();
    void setStatus(const char* status);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    platform::StackThread worker_;
    const std::size_t workerStackBytes_;
    std::thread::id workerThread_;
    std::atomic<bool> stop_{false};
    RunSnapshot snapshot_;
    TranscriptBuffer transcript_;
    std::int64_t startTime_ = 0;
    std::int64_t progressBaseTime_ = 0;
    std::int64_t progressBaseCurrent_ = 0;
    StepMode stepMode_ = StepMode::Run;
    std::uint64_t stepDepth_ = 0;
    bool pauseRequested_ = false;
    std::set<std::string> breakpoints_;
    std::string runToNode_;
    // False while no pause rule can match, so that a statement passes the
    // debugger without taking mutex_.
    std::atomic<bool> pauseRulesArmed_{false};
    std::string inputAnswer_;
    bool answerReady_ = false;
    std::deque<std::int64_t> keys_;
    // Byte-exact forms of the snapshot's prompt, input type and progress text.
    std::string prompt_;
    std::string inputType_;
    std::string progressText_;
    MemoryReader memoryReader_;
    // Touched by the worker only.
    std::int64_t nextPosition_ = 0;
    MemoryGuard memoryGuard_;
};

}  // namespace vek
