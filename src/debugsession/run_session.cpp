/*
 * Runs one program at a time on a worker thread and lets other threads steer it through state
 * guarded by mutex_. startRun ends any earlier run, resets the state and starts the worker. Input,
 * keys, stop and resume change that state and then signal wake_, while snapshot hands out a copy.
 * A growing revision number marks changes to the published state.
 */
#include "debugsession/run_session.h"

#include "debugsession/steady_nanoseconds.h"
#include "values/runtime_limits.h"
#include "values/value.h"

#include <memory>
#include <system_error>
#include <utility>

namespace vek {

RunSession::RunSession(std::size_t workerStackBytes) : workerStackBytes_(workerStackBytes) {}

RunSession::~RunSession()
{
    // The stop must come before the join: a worker waiting at a pause would otherwise never
    // return.
    requestStop();
    joinWorker();
}

bool RunSession::startRun(const J& program, const library::FileServices& services, const RunOptions& options,
                          const InterpreterOptions& interpreter)
{
    requestStop();
    joinWorker();
    // The lambda shares ownership of the arguments, so they outlive this call for as long as the
    // worker needs them.
    auto run = std::make_shared<const RunArguments>(RunArguments{program, services, options, interpreter});
    // Resetting clears stop_, so it must wait until the old worker has been joined, or that worker
    // could miss its stop.
    resetForRun(*run);
    if (worker_.start(workerStackBytes_, [this, run] { workerMain(*run); })) return true;
    finishRun(kStatusNoWorker, 0, std::string());
    return false;
}

bool RunSession::startStandardRun(const J& program, const library::FileServices& services,
                                  const RunOptions& options)
{
    return startRun(program, services, options, InterpreterOptions());
}

// Everything but the breakpoints starts afresh; the revision keeps growing.
void RunSession::resetForRun(const RunArguments& run)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Saved because the fresh snapshot would restart it. A revision of 41 makes both the new
    // revision and the runId 42, so run ids keep growing too.
    const std::uint64_t revision = snapshot_.revision;
    snapshot_ = RunSnapshot();
    snapshot_.revision = revision + 1;
    snapshot_.runId = revision + 1;
    snapshot_.running = true;
    snapshot_.budget = run.options.budget;
    transcript_.clear();
    prompt_.clear();
    inputType_.clear();
    progressText_.clear();

    startTime_ = steadyNanoseconds();
    progressBaseTime_ = startTime_;
    progressBaseCurrent_ = 0;
    setStatus(kStatusRunning);
    stepMode_ = run.options.mode;
    stepDepth_ = 0;
    runToNode_ = run.options.runToNode;
    pauseRequested_ = false;
    armPauseRules();
    answerReady_ = false;
    keys_.clear();
    stop_ = false;
}

RunSnapshot RunSession::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    RunSnapshot copy = snapshot_;
    // Elapsed time is worked out on the copy while running; afterwards the stored value stands.
    if (copy.running) copy.elapsedSeconds = static_cast<double>(steadyNanoseconds() - startTime_) / 1e9;
    return copy;
}

bool RunSession::submitInput(const std::string& text, std::uint64_t requestId)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A requestId of 0 answers whichever request is pending; any other must match it.
        // answerReady_ refuses a second answer.
        const bool pending = snapshot_.awaitingInput && (requestId == 0 || requestId == snapshot_.inputRequestId)
            && !answerReady_ && !stop_;
        Value parsed;
        // Parsing only checks the text, which is stored as typed. Refused input changes nothing,
        // so the request stays open.
        if (!pending || text.size() > textBytesLimit() || !parseInputValue(text, inputType_, parsed)) return false;
        inputAnswer_ = text;
        // The 4 covers the added "\n> " and "\n". An echo beyond the limit is left out, but the
        // answer still counts.
        if (prompt_.size() + transcript_.size() + text.size() + 4 <= runtimeLimits().inputEchoBytes) {
            transcript_.append(prompt_ + "\n> " + text + "\n");
            snapshot_.transcript = transcript_.text();
        }
        answerReady_ = true;
        snapshot_.awaitingInput = false;
        ++snapshot_.revision;
    }
    wake_.notify_all();
    return true;
}

bool RunSession::queueKey(std::int64_t code)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A full queue refuses the new key and keeps the older ones.
        if (!snapshot_.running || !snapshot_.keysUsed || snapshot_.awaitingInput || stop_ || code <= 0
            || keys_.size() >= kKeyQueueLength)
            return false;
        keys_.push_back(code);
    }
    wake_.notify_all();
    return true;
}

void RunSession::requestStop()
{
    {
        // Set under the mutex, so a worker about to sleep cannot check its condition, miss this
        // change and then miss the signal.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void RunSession::requestPause()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes effect at the next statement the worker reaches; a request made while already paused
    // is ignored.
    if (snapshot_.running && !snapshot_.paused) pauseRequested_ = true;
    armPauseRules();
}

void RunSession::resume(StepMode mode, const std::string& runToNode)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!snapshot_.paused) return;
        stepMode_ = mode;
        // The paused statement's depth is what StepOver and StepOut compare with. The frame exists
        // here because onStatement stores it before setting paused.
        stepDepth_ = snapshot_.pausedFrame->callDepth;
        runToNode_ = runToNode;
        armPauseRules();
        snapshot_.paused = false;
        setStatus(kStatusRunning);
        ++snapshot_.revision;
    }
    wake_.notify_all();
}

// No wake-up: a paused worker stays paused under the new breakpoints.
void RunSession::setBreakpoints(std::set<std::string> nodeIds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    breakpoints_ = std::move(nodeIds);
    armPauseRules();
}

std::set<std::string> RunSession::breakpoints() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return breakpoints_;
}

void RunSession::joinWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A worker joining itself would wait forever, so this throws instead.
        if (workerThread_ == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    }
    // Joined without holding mutex_, which the worker may need in order to finish.
    worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    // Thread ids can be reused after a join, so a stale one could make an unrelated thread look
    // like the worker.
    workerThread_ = std::thread::id();
}

void RunSession::setMemoryReader(MemoryReader reader)
{
    std::lock_guard<std::mutex> lock(mutex_);
    memoryReader_ = std::move(reader);
}

// Writes snapshot_ without locking, so mutex_ must already be held.
void RunSession::setStatus(const char* status)
{
    snapshot_.status = QString::fromLatin1(status);
}

}  // namespace vek
