/*
 * Carries a program from check to cleanup, and keeps the frames, source location, operation count
 * and error path that the interpreter's other steps rely on. A run validates the JSON, compiles it
 * into a local ProgramCode, pushes the main frame, executes the body, and then drops its pointers
 * into that code, whether the body finished or threw. Errors go through raiseError, which attaches
 * the current location. Budget checks and host polling share one threshold, tickLimit_, which has
 * to be recomputed whenever the operation count is reset or the threshold is reached.
 */
#include "runtime/runtime.h"

#include "core/check_context.h"
#include "libraries/library_statements.h"
#include "runtime/kind_codes.h"
#include "core/member_keys.h"
#include "runtime/run_errors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

namespace vek {

Runtime::Runtime(std::uint64_t budget) : budget(budget)
{
    setTickLimit();
    // With this capacity reserved, pushing up to that many frames does not reallocate, so
    // references such as the one pushFrame returns stay valid across nested calls.
    frames.reserve(kMaxCallFrames + 1);
    // These callbacks capture this and receive document nodes, so they work only while program_ is
    // set: compiled() looks each node up there.
    callbacks_.resolve = [this](const J& target) { return resolveLvalue(compiled(target)); };
    callbacks_.evaluate = [this](const J& expression) { return evaluateExpression(compiled(expression)); };
    callbacks_.element = [this](const ValueReference& reference) -> Value& { return elementAt(reference); };
    callbacks_.fail = [this](const std::string& message) { raiseError(message); };
    callbacks_.store = [this](const ValueReference& reference, Value value) {
        storeThroughReference(reference, std::move(value));
    };
    callbacks_.locate = [this](const J& node) { setLocation(compiled(node)); };
}

void Runtime::configure(const InterpreterOptions& options)
{
    profiling = options.profiling;
}

void Runtime::run(const J& program, std::function<void(const std::string&, bool)> output)
{
    CheckContext checker(library::libraryRules());
    const std::vector<Diagnostic> errors = checker.validateProgram(program);
    // Only the first diagnostic is reported, and nothing has been compiled or reset at this point.
    if (!errors.empty()) throw RuntimeError(errors.front().nodeId, errors.front().code + ": " + errors.front().message);
    fieldColumnTypes = checker.dbFieldTypes;
    outputHook = std::move(output);
    // The code lives on this stack frame and points into the program, so the caller's document
    // must stay alive until execute returns.
    const ProgramCode code(program);
    execute(code);
}

void Runtime::execute(const ProgramCode& code)
{
    try {
        enter(code, static_cast<std::uint32_t>(code.main().slotNames.size()));
        runBlock(*code.main().body);
    } catch (...) {
        // The cleanup comes first but keeps the location as text, so an error raised by the next
        // line still names the place of failure.
        leave();
        raiseAsRunError(*this, StandardErrors::PassThrough);
    }
    leave();
}

void Runtime::enter(const ProgramCode& code, std::uint32_t mainSlots)
{
    startTime = std::chrono::steady_clock::now();
    currentStatementId = nullptr;
    operations = 0;
    // The reset of operations above makes the old limit stale.
    setTickLimit();
    profile = ProfileStatistics{};
    auditCounters = NativeAuditCounters{};
    outputBytes = 0;
    terminal = library::Terminal{};
    program_ = &code;
    callRoot = &code.main();
    pushFrame(code.main(), mainSlots);
    settleOptions();
}

// Nothing may point into the run's code once it is gone.
void Runtime::leave()
{
    // Copies the text before the pointer to it is dropped; currentLocation then falls back to this
    // copy.
    location = currentLocation();
    locationId_ = nullptr;
    while (!frames.empty()) popFrame();
    slotStack_.release();
    callRoot = nullptr;
    program_ = nullptr;
    currentStatementId = nullptr;
    returnValue = Value();
}

std::vector<std::string> Runtime::callStackNames() const
{
    std::vector<std::string> names;
    if (!callRoot) return names;
    names.reserve(frames.size());
    names.push_back(callRoot->name);
    // Frame 0 is named by callRoot instead of its own function, so the loop starts at 1: main
    // calling f calling g gives main, f, g.
    for (std::size_t frame = 1; frame < frames.size(); ++frame) names.push_back(frames[frame].function->name);
    return names;
}

Frame& Runtime::pushFrame(const FunctionCode& function, std::uint32_t slotCount)
{
    enterFrame(slotStack_.push(slotCount), slotCount, function);
    return frames.back();
}

void Runtime::popFrame()
{
    const Frame& frame = frames.back();
    // The slots go back before pop_back, because frame refers to the element that call removes.
    slotStack_.pop(frame.slots, frame.slotCount);
    frames.pop_back();
    syncCurrentFrame();
}

const CodeNode& Runtime::compiled(const J& node) const
{
    const CodeNode* code = program_ ? program_->nodeOf(node) : nullptr;
    if (!code) raiseError("Unsupported expression: " + node.member(keys::kKind).text);
    return *code;
}

FlowSignal Runtime::runBlockMeasured(const CodeNode& block)
{
    const ProfileScope scope(&profile, ProfileCategory::Block);
    return executeBlock(block);
}

// The statements in order, until one ends the block; the names the block
// declared are unbound when it ends, however it ends.
FlowSignal Runtime::executeBlock(const CodeNode& block)
{
    const ScopedSlots declared(frames.back(), block.slot, block.slotEnd);
    if (__builtin_expect(profiling, 0)) return runStatements<true>(block);
    return runStatements<false>(block);
}

void Runtime::declareVariable(std::uint32_t slot, Value&& value, bool writable, bool isProtected)
{
    if (__builtin_expect(profiling, 0)) {
        const ProfileScope scope(&profile, ProfileCategory::Declare);
        bindSlot(slot, writable, isProtected) = std::move(value);
        return;
    }
    bindSlot(slot, writable, isProtected) = std::move(value);
}

std::string Runtime::currentLocation() const
{
    return locationId_ ? *locationId_ : location;
}

void Runtime::raiseError(const std::string& message, RunErrorKind kind) const
{
    location = currentLocation();
    throw RuntimeError(location, message, kind);
}

void Runtime::raiseCancelled() const
{
    raiseError(kExecutionCancelled, RunErrorKind::Cancelled);
}

void Runtime::raiseBudgetExceeded() const
{
    raiseError("Instruction budget exceeded (" + std::to_string(operations) + " / " + std::to_string(budget) +
                   " AST operations)",
               RunErrorKind::BudgetExceeded);
}

void raiseAsRunError(const Runtime& runtime, StandardErrors standard)
{
    try {
        // Rethrowing lets the handlers below sort the exception by type. bad_alloc must be caught
        // before std::exception, its base, and a type matching no handler leaves unchanged.
        throw;
    } catch (const RuntimeError&) {
        throw;
    } catch (const std::bad_alloc&) {
        runtime.raiseError(kOutOfMemory, RunErrorKind::OutOfMemory);
    } catch (const std::exception& error) {
        if (standard == StandardErrors::PassThrough) throw;
        runtime.raiseError(error.what());
    }
}

void Runtime::reachTickLimit()
{
    // An operation count equal to the budget is still allowed; the next operation raises. The
    // limit may have been set by the budget or by polling, so both are tested.
    if (operations > budget) raiseBudgetExceeded();
    if ((operations & (kHostPollOperations - 1)) == 0) pollHost();
    setTickLimit();
}

void Runtime::setTickLimit()
{
    // Rounds up to the next multiple of kHostPollOperations, which must be a power of two. If it
    // were 1024, a count of 0 would give 1024 and a count of 1024 would give 2048; with a budget
    // of 500 the limit would be 501.
    const std::uint64_t nextPoll = (operations | (kHostPollOperations - 1)) + 1;
    // The largest budget is kept as it is, since adding 1 would wrap to 0 and make the limit 0.
    const std::uint64_t pastBudget = budget == std::numeric_limits<std::uint64_t>::max() ? budget : budget + 1;
    tickLimit_ = std::min(nextPoll, pastBudget);
}

void Runtime::pollHost()
{
    // Cancellation is tested first, so a cancelled run reports no further position.
    if (cancelHook && cancelHook()) raiseCancelled();
    if (positionHook) positionHook(operations, currentStatementId ? *currentStatementId : currentLocation());
}

double Runtime::finite(double number) const
{
    // Rejects NaN and both infinities, so an overflow such as 1e308 * 10 becomes a run error when
    // its result passes through here.
    if (!std::isfinite(number)) raiseError("Non-finite floating point result");
    return number;
}

Value Runtime::makeFloat64(double value)
{
    Value result;
    result.type = commonTypes().float64;
    result.setFloatValue(finite(value));
    return result;
}

}  // namespace vek
