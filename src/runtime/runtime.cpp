#include "runtime/runtime.h"

#include "core/check_context.h"
#include "libraries/library_statements.h"
#include "runtime/kind_codes.h"
#include "runtime/member_keys.h"
#include "runtime/run_errors.h"

#include <cmath>
#include <exception>
#include <new>

namespace vek {

Runtime::Runtime(std::uint64_t budget)
    : budget(budget), kindRows_(kindTable().data()), kindCount_(kindTable().size())
{
    // Room for the deepest call stack, so that no frame ever moves.
    frames.reserve(kMaxCallFrames + 1);
    callbacks_.resolve = [this](const J& target) { return resolveLvalue(target); };
    callbacks_.evaluate = [this](const J& expression) { return evaluateExpression(expression); };
    callbacks_.element = [this](const ValueReference& reference) -> Value& { return elementAt(reference); };
    callbacks_.fail = [this](const std::string& message) { raiseError(message); };
    callbacks_.store = [this](const ValueReference& reference, Value value) {
        storeThroughReference(reference, std::move(value));
    };
    callbacks_.locate = [this](const J& node) { setLocation(node); };
}

void Runtime::configure(const InterpreterOptions& options)
{
    profiling = options.profiling;
}

void Runtime::run(const J& program, std::function<void(const std::string&, bool)> output)
{
    CheckContext checker(library::libraryRules());
    const std::vector<Diagnostic> errors = checker.validateProgram(program);
    if (!errors.empty()) throw RuntimeError(errors.front().nodeId, errors.front().code + ": " + errors.front().message);
    fieldColumnTypes = checker.dbFieldTypes;

    startTime = std::chrono::steady_clock::now();
    currentStatementId = nullptr;
    operations = 0;
    profile = ProfileStatistics{};
    auditCounters = NativeAuditCounters{};
    outputBytes = 0;
    terminal = library::Terminal{};
    frames.clear();
    functions.clear();
    callStackNames = {"main"};
    activeCalls.clear();
    outputHook = std::move(output);

    SymbolTable symbolTable;
    symbols = &symbolTable;
    J prepared = program;
    prepared.prepare(symbols, true);
    cacheHotMembers(prepared);
    for (const J& function : prepared.member("functions").items)
        functions[function.member(keys::kName).text] = &function;

    try {
        nextFrame();
        pushFrame();
        runBlock(prepared.member("body"));
    } catch (...) {
        clearAfterRun();
        raiseAsRunError(*this, StandardErrors::PassThrough);
    }
    clearAfterRun();
}

// Nothing may point into the run's copy of the program once it is gone.
void Runtime::clearAfterRun()
{
    location = currentLocation();
    locationNode_ = nullptr;
    frames.release();
    functions.clear();
    symbols = nullptr;
    currentStatementId = nullptr;
    returnValue = Value();
}

// A frame left behind by a call that failed while binding is emptied here.
CallFrame& Runtime::nextFrame()
{
    CallFrame& frame = frames.next();
    frame.clear();
    const std::size_t slotCount = symbols ? symbols->size() + 1 : 0;
    if (frame.slots.size() != slotCount) frame.slots.assign(slotCount, CallFrame::SlotRef{});
    return frame;
}

void Runtime::pushFrame()
{
    frames.push();
}

FlowResult Runtime::executeBlock(const J& statements)
{
    const FlowSignal signal = runBlock(statements);
    return {signal, signal == FlowSignal::Return ? std::move(returnValue) : Value()};
}

namespace {

// Only a declare among the block's own statements binds a name in the
// block's scope, so a block without one needs no scope of its own. A
// statement without a code may be any kind, a declare among them.
bool needsScope(const J& statements)
{
    constexpr auto declare = static_cast<std::uint16_t>(KindCode::Declare);
    for (const J& statement : statements.items) {
        if (statement.cachedKindCode == declare || statement.cachedKindCode == 0) return true;
    }
    return false;
}

}  // namespace

FlowSignal Runtime::runBlock(const J& statements)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Block);
    if (!needsScope(statements)) return runStatements(statements);
    frames.back().pushScope();
    const FlowSignal signal = runStatements(statements);
    frames.back().popScope();
    return signal;
}

FlowSignal Runtime::runBlockInScope(const J& statements)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Block);
    return runStatements(statements);
}

// The statements in order, until one ends the block.
FlowSignal Runtime::runStatements(const J& statements)
{
    for (const J& statement : statements.items) {
        const FlowSignal signal = runStatement(statement);
        if (signal != FlowSignal::Normal) return signal;
    }
    return FlowSignal::Normal;
}

void Runtime::declareVariable(const std::string& name, Value&& value, bool writable, bool isProtected,
                              std::uint32_t symbolId)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Declare);
    frames.back().defineValue(name, std::move(value), writable, isProtected, symbolId);
}

void Runtime::pushFrameWithBindings(const std::map<std::string, ValueReference>& bindings)
{
    CallFrame& frame = nextFrame();
    frame.pushScope();
    for (const auto& [name, reference] : bindings) {
        std::uint32_t slotIndex = 0;
        if (symbols) {
            const auto found = symbols->find(name);
            if (found != symbols->end()) slotIndex = found->second;
        }
        frame.define(name, reference, slotIndex);
    }
    pushFrame();
}

std::string Runtime::currentLocation() const
{
    return locationNode_ ? locationNode_->member(keys::kId).text : location;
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

void Runtime::pollHost()
{
    if (cancelHook && cancelHook()) raiseCancelled();
    if (positionHook) positionHook(operations, currentStatementId ? *currentStatementId : currentLocation());
}

double Runtime::finite(double number) const
{
    if (!std::isfinite(number)) raiseError("Non-finite floating point result");
    return number;
}

Value Runtime::makeFloat64(double value)
{
    Value result;
    result.type = commonTypes().float64;
    result.floatValue = finite(value);
    return result;
}

}  // namespace vek
