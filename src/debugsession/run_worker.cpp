#include "debugsession/run_session.h"

#include "debugsession/steady_nanoseconds.h"
#include "libraries/network.h"
#include "runtime/runtime.h"
#include "values/runtime_error.h"

#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace vek {
namespace {

// The status of a run ended by the exception being handled; a stop turns
// the run error it causes into "Stopped" whatever its location. The runtime
// turns memory exhaustion during the run into a run error; one outside it
// has no location.
std::string failureStatus(bool stopped)
{
    try {
        throw;
    } catch (const RuntimeError& error) {
        if (stopped) return kStatusStopped;
        return "Error [" + error.location + "]: " + error.what();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return kStatusUnknownFailure;
    }
}

// The run report of a finished run: the one place the report text is taken
// from the runtime.
std::string runReport(const Runtime& runtime)
{
    return runtime.profileReport();
}

}  // namespace

// Nothing escapes: every outcome, whatever was thrown, becomes the run's status.
void RunSession::workerMain(const RunArguments& run) noexcept
{
    std::string status;
    std::uint64_t operations = 0;
    std::string report;
    try {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            workerThread_ = std::this_thread::get_id();
        }
        Runtime runtime(run.options.budget);
        status = runProgram(runtime, run);
        operations = runtime.operations;
        report = runReport(runtime);
    } catch (...) {
        status = failureStatus(stop_);
    }
    library::closeRunConnection(run.services);
    finishRun(status, operations, report);
}

std::string RunSession::runProgram(Runtime& runtime, const RunArguments& run)
{
    runtime.configure(run.interpreter);
    runtime.nativeAudit = run.options.nativeAudit;
    nextPosition_ = steadyNanoseconds();
    startMemoryGuard();
    installHooks(runtime);
    runtime.services = run.services;
    try {
        runtime.run(run.program, [this](const std::string& text, bool lineBreak) { appendOutput(text, lineBreak); });
        return kStatusCompleted;
    } catch (...) {
        return failureStatus(stop_);
    }
}

void RunSession::startMemoryGuard()
{
    MemoryReader reader;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reader = memoryReader_;
    }
    memoryGuard_ = MemoryGuard(reader ? std::move(reader) : systemMemoryReader());
    memoryGuard_.begin(steadyNanoseconds());
}

// Thrown as the allocation failure it forestalls, so that it ends the run
// the same way.
void RunSession::guardMemory()
{
    if (memoryGuard_.exhausted(steadyNanoseconds())) throw std::bad_alloc();
}

void RunSession::installHooks(Runtime& runtime)
{
    runtime.positionHook = [this](std::uint64_t operations, const std::string& nodeId) {
        guardMemory();
        updatePosition(operations, nodeId);
    };
    runtime.progressHook = [this, &runtime](std::int64_t current, std::int64_t total, const std::string& text) {
        reportProgress(current, total, text, runtime.operations);
    };
    runtime.keyHook = [this, &runtime](const std::string& kind) { return keyboardRequest(kind, runtime.operations); };
    runtime.terminalHook = [this](const library::Terminal& terminal) { publishTerminal(terminal); };
    runtime.scientificHook = [this](const ScientificFrame& frame) { storeScientificFrame(frame); };
    runtime.inputHook = [this, &runtime](const std::string& prompt, const std::string& type) {
        return waitForInput(prompt, type, runtime.operations);
    };
    runtime.cancelHook = [this] { return stop_.load(); };
    runtime.debugArmed = &pauseRulesArmed_;
    runtime.debugHook = [this, &runtime](const std::string& nodeId, std::uint64_t callDepth) {
        onStatement(runtime, nodeId, callDepth);
    };
}

void RunSession::finishRun(const std::string& status, std::uint64_t operations, const std::string& report)
{
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_.running = false;
    snapshot_.paused = false;
    snapshot_.awaitingInput = false;
    snapshot_.operations = operations;
    auto frame = std::make_shared<PausedFrame>(*snapshot_.pausedFrame);
    frame->operations = operations;
    snapshot_.pausedFrame = std::move(frame);
    snapshot_.elapsedSeconds = static_cast<double>(steadyNanoseconds() - startTime_) / 1e9;
    snapshot_.status = QString::fromStdString(status);
    snapshot_.report = QString::fromStdString(report);
    ++snapshot_.revision;
}

}  // namespace vek
