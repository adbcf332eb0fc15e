#include "runtime/runtime.h"

#include "core/check_context.h"
#include "runtime/member_keys.h"

#include <cmath>

namespace vek {

bool kindIs(const KindRef& kind, std::uint16_t code, const char* name)
{
    if (kind.code != 0) return kind.code == code;
    return kind.text && *kind.text == name;
}

Runtime::Runtime(std::uint64_t budget)
    : budget(budget), kindRows_(kindTable().data()), kindCount_(kindTable().size())
{
    callbacks_.resolve = [this](const J& target) { return resolveLvalue(target); };
    callbacks_.evaluate = [this](const J& expression) { return evaluateExpression(expression); };
    callbacks_.element = [this](const ValueReference& reference) -> Value& { return elementAt(reference); };
    callbacks_.fail = [this](const std::string& message) { raiseError(message); };
    callbacks_.store = [this](const ValueReference& reference, Value value) {
        storeThroughReference(reference, std::move(value));
    };
}

void Runtime::run(const J& program, std::function<void(const std::string&, bool)> output)
{
    CheckContext checker;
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
    outputHook = std::move(output);

    SymbolTable symbolTable;
    symbols = slotCache ? &symbolTable : nullptr;
    J preparedCopy;
    const J* root = &program;
    if (prepare) {
        preparedCopy = program;
        preparedCopy.prepare(symbols, literalCache);
        cacheHotMembers(preparedCopy);
        root = &preparedCopy;
    }
    for (const J& function : root->member("functions").items) functions[function.member(keys::kName).text] = &function;

    try {
        pushFrame();
        executeBlock(root->member("body"));
    } catch (...) {
        clearAfterRun();
        throw;
    }
    clearAfterRun();
}

// Nothing may point into the run's copy of the program once it is gone.
void Runtime::clearAfterRun()
{
    location = currentLocation();
    locationNode_ = nullptr;
    frames.clear();
    spareFrames_.clear();
    functions.clear();
    symbols = nullptr;
    currentStatementId = nullptr;
}

void Runtime::pushFrame()
{
    if (spareFrames_.empty()) {
        frames.emplace_back();
        frames.back().scopes.reserve(8);
    } else {
        frames.push_back(std::move(spareFrames_.back()));
        spareFrames_.pop_back();
    }
    CallFrame& frame = frames.back();
    if (symbols) {
        frame.slots.assign(symbols->size() + 1, nullptr);
    } else {
        frame.slots.clear();
    }
}

void Runtime::popFrame()
{
    CallFrame& frame = frames.back();
    frame.scopes.clear();
    for (std::vector<CallFrame::SlotUndo>& log : frame.slotUndo) log.clear();
    if (spareFrames_.size() < kMaxCallFrames) spareFrames_.push_back(std::move(frame));
    frames.pop_back();
}

FlowResult Runtime::executeBlock(const J& statements)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Block);
    frames.back().pushScope();
    for (const J& statement : statements.items) {
        FlowResult result = executeStatement(statement);
        if (result.signal != FlowSignal::Normal) {
            frames.back().popScope();
            return result;
        }
    }
    frames.back().popScope();
    return {};
}

void Runtime::declareVariable(const std::string& name, Value value, bool writable, bool isProtected,
                              std::uint32_t symbolId)
{
    ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Declare);
    ValueReference reference{std::make_shared<Value>(std::move(value)), {}, writable, isProtected};
    frames.back().define(name, std::move(reference), slotCache ? symbolId : 0);
}

void Runtime::pushFrameWithBindings(const std::map<std::string, ValueReference>& bindings)
{
    pushFrame();
    CallFrame& frame = frames.back();
    frame.pushScope();
    for (const auto& [name, reference] : bindings) {
        std::uint32_t slotIndex = 0;
        if (symbols) {
            const auto found = symbols->find(name);
            if (found != symbols->end()) slotIndex = found->second;
        }
        frame.define(name, reference, slotIndex);
    }
}

void Runtime::setCurrentNode(const J& node)
{
    currentStatementId = &node.member(keys::kId).text;
    if (debugHook) debugHook(*currentStatementId, frames.size());
}

std::string Runtime::currentLocation() const
{
    return locationNode_ ? locationNode_->member(keys::kId).text : location;
}

void Runtime::raiseError(const std::string& message) const
{
    location = currentLocation();
    throw RuntimeError(location, message);
}

void Runtime::raiseCancelled() const
{
    raiseError("Execution cancelled");
}

void Runtime::raiseBudgetExceeded() const
{
    raiseError("Instruction budget exceeded (" + std::to_string(operations) + " / " + std::to_string(budget) +
               " AST operations)");
}

void Runtime::reportPosition()
{
    positionHook(operations, currentStatementId ? *currentStatementId : currentLocation());
}

double Runtime::finite(double number) const
{
    if (!std::isfinite(number)) raiseError("Non-finite floating point result");
    return number;
}

Value Runtime::makeFloat64(double value)
{
    Value result;
    result.type = "float64";
    result.floatValue = finite(value);
    return result;
}

}  // namespace vek
