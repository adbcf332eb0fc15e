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
    requestStop();
    joinWorker();
}

bool RunSession::startRun(const J& program, StepMode mode, const std::string& runToNode,
                          const library::FileServices& services, std::uint64_t budget, bool profiling, bool prepare,
                          bool slotCache, bool inlinePaths, bool literalCache, bool nativeAudit)
{
    requestStop();
    joinWorker();
    auto run = std::make_shared<const RunArguments>(
        RunArguments{program, services, budget, profiling, prepare, slotCache, inlinePaths, literalCache, nativeAudit});
    resetForRun(*run, mode, runToNode);
    if (worker_.start(workerStackBytes_, [this, run] { workerMain(*run); })) return true;
    finishRun(kStatusNoWorker, 0, std::string());
    return false;
}

bool RunSession::startStandardRun(const J& program, StepMode mode, const std::string& runToNode,
                                  const library::FileServices& services, std::uint64_t budget, bool nativeAudit)
{
    return startRun(program, mode, runToNode, services, budget, false, true, true, true, true, nativeAudit);
}

// Everything but the breakpoints starts afresh; the revision keeps growing.
void RunSession::resetForRun(const RunArguments& run, StepMode mode, const std::string& runToNode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t revision = snapshot_.revision;
    snapshot_ = RunSnapshot();
    snapshot_.revision = revision + 1;
    snapshot_.runId = revision + 1;
    snapshot_.running = true;
    snapshot_.prepared = run.prepare || run.slotCache || run.literalCache;
    snapshot_.slotCache = run.slotCache;
    snapshot_.inlinePaths = run.inlinePaths;
    snapshot_.literalCache = run.literalCache;
    snapshot_.budget = run.budget;
    transcript_.clear();
    prompt_.clear();
    inputType_.clear();
    progressText_.clear();

    startTime_ = steadyNanoseconds();
    progressBaseTime_ = startTime_;
    progressBaseCurrent_ = 0;
    setStatus(kStatusRunning);
    stepMode_ = mode;
    stepDepth_ = 0;
    runToNode_ = runToNode;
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
    if (copy.running) copy.elapsedSeconds = static_cast<double>(steadyNanoseconds() - startTime_) / 1e9;
    return copy;
}

bool RunSession::submitInput(const std::string& text, std::uint64_t requestId)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool pending = snapshot_.awaitingInput && (requestId == 0 || requestId == snapshot_.inputRequestId)
            && !answerReady_ && !stop_;
        Value parsed;
        if (!pending || text.size() > textBytesLimit() || !parseInputValue(text, inputType_, parsed)) return false;
        inputAnswer_ = text;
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
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void RunSession::requestPause()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (snapshot_.running && !snapshot_.paused) pauseRequested_ = true;
    armPauseRules();
}

void RunSession::resume(StepMode mode, const std::string& runToNode)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!snapshot_.paused) return;
        stepMode_ = mode;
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

void RunSession::joinWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (workerThread_ == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    }
    worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    workerThread_ = std::thread::id();
}

void RunSession::setMemoryReader(MemoryReader reader)
{
    std::lock_guard<std::mutex> lock(mutex_);
    memoryReader_ = std::move(reader);
}

void RunSession::setStatus(const char* status)
{
    snapshot_.status = QString::fromLatin1(status);
}

}  // namespace vek
