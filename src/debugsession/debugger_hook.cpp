/*
 * Holds the worker at a statement when a pause rule matches, until resume or a stop request
 * releases it. onStatement first consults an atomic summary of the rules, then decides under
 * mutex_ and sleeps on wake_.
 */
#include "debugsession/run_session.h"

#include "debugsession/watch_rows.h"
#include "values/runtime_error.h"

#include <memory>

namespace vek {

// A pause resets the step mode, so every step command acts once.
void RunSession::onStatement(const Runtime& runtime, const std::string& nodeId, std::uint64_t callDepth)
{
    if (!stop_ && !pauseRulesArmed_.load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (stop_) throw cancellationAt(nodeId);
    if (!pauseRuleMatches(nodeId, callDepth)) return;

    snapshot_.pausedFrame = std::make_shared<const PausedFrame>(buildWatchSnapshot(runtime, nodeId));
    // The status line shows where the run stands while it waits here.
    snapshot_.operations = snapshot_.pausedFrame->operations;
    snapshot_.currentNode = QString::fromStdString(nodeId);
    snapshot_.paused = true;
    setStatus(kStatusPaused);
    pauseRequested_ = false;
    stepMode_ = StepMode::Run;
    armPauseRules();
    ++snapshot_.revision;

    // Waiting releases mutex_, so resume and requestStop can get in; the predicate also absorbs
    // spurious wake-ups.
    wake_.wait(lock, [this] { return !snapshot_.paused || stop_; });
    if (stop_) throw cancellationAt(nodeId);
}

// Call with mutex_ held after changing the pause request, breakpoints or step mode; with a stale
// false flag onStatement returns before looking at them.
void RunSession::armPauseRules()
{
    pauseRulesArmed_.store(pauseRequested_ || !breakpoints_.empty() || stepMode_ != StepMode::Run,
                           std::memory_order_release);
}

bool RunSession::pauseRuleMatches(const std::string& nodeId, std::uint64_t callDepth) const
{
    if (pauseRequested_ || breakpoints_.count(nodeId) != 0) return true;
    switch (stepMode_) {
    case StepMode::StepInto:
        return true;
    case StepMode::StepOver:
        // With stepDepth_ 3, StepOver passes over statements at depth 4 and pauses at 3 or less,
        // while StepOut needs 2 or less.
        return callDepth <= stepDepth_;
    case StepMode::StepOut:
        return callDepth < stepDepth_;
    case StepMode::RunToNode:
        return nodeId == runToNode_;
    case StepMode::Run:
        break;
    }
    return false;
}

}  // namespace vek
