#include "runtime/statement_execution.h"

#include "core/type_strings.h"
#include "libraries/database_operations.h"
#include "libraries/file_operations.h"
#include "libraries/library_statements.h"
#include "libraries/network.h"
#include "libraries/terminal.h"
#include "runtime/kind_codes.h"
#include "runtime/member_keys.h"
#include "runtime/run_errors.h"
#include "values/runtime_limits.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vek {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kPlus = "+";

constexpr std::uint16_t codeOf(KindCode code)
{
    return static_cast<std::uint16_t>(code);
}

bool nodeIs(const J& node, KindCode code)
{
    return node.cachedKindCode == codeOf(code);
}

// A kind outside the kind table never carries a code, so a coded node is never one.
bool uncodedNodeIs(const J& node, const char* name)
{
    return node.cachedKindCode == 0 && node.member(keys::kKind).text == name;
}

// A comparison with a literal of known length, without a library call.
template <std::size_t N>
bool textIs(const std::string& text, const char (&literal)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), literal, N - 1) == 0;
}

bool isPresent(const J& member)
{
    return &member != &nullNode();
}

bool isTrue(const J& flag)
{
    return flag.type == J::Type::Bool && flag.boolValue;
}

std::vector<Value> evaluateAll(Runtime& runtime, const J& expressions)
{
    std::vector<Value> values;
    values.reserve(expressions.items.size());
    for (const J& expression : expressions.items) values.push_back(runtime.evaluateExpression(expression));
    return values;
}

// Operand i, or an empty value where an unchecked node lacks it.
const Value& operandAt(const std::vector<Value>& values, std::size_t index)
{
    static const Value none;
    return index < values.size() ? values[index] : none;
}

bool exceedsUnsigned(std::int64_t value, std::uint64_t bound)
{
    return static_cast<std::uint64_t>(value) > bound;
}

// ---- Statements routed to the host services and library families ----

library::NetRequest networkRequest(Runtime& runtime, const J& node, const std::string& kind)
{
    library::NetRequest request;
    request.op = kind;
    const std::vector<Value> values = evaluateAll(runtime, node.member(keys::kArgs));
    if (kind == "net.connect") {
        request.host = operandAt(values, 0).text;
        request.port = operandAt(values, 1).intValue;
        request.timeoutMs = operandAt(values, 2).intValue;
        if (request.port < 1 || request.port > 65535 || request.host.empty() || request.host.size() > 253)
            runtime.raiseError("Invalid endpoint");
    } else if (kind == "net.send") {
        request.timeoutMs = operandAt(values, 1).intValue;
        const std::vector<Value>& bytes = operandAt(values, 0).elements();
        if (bytes.size() > 65536) runtime.raiseError("Network send limit 65536");
        request.data.reserve(bytes.size());
        for (const Value& byte : bytes) {
            if (exceedsUnsigned(byte.intValue, 255)) runtime.raiseError("Invalid byte");
            request.data.push_back(static_cast<std::uint8_t>(byte.intValue));
        }
    } else if (kind == "net.receive") {
        request.maxBytes = operandAt(values, 0).intValue;
        request.timeoutMs = operandAt(values, 1).intValue;
        if (request.maxBytes < 1 || request.maxBytes > 65536) runtime.raiseError("Receive size outside 1..65536");
    }
    if (exceedsUnsigned(request.timeoutMs, 60000)) runtime.raiseError("Network timeout outside 0..60000 ms");
    return request;
}

Value receivedBytes(Runtime& runtime, const library::NetResult& result, std::int64_t maxBytes)
{
    if (result.bytes.size() > static_cast<std::uint64_t>(maxBytes))
        runtime.raiseError("Network service exceeded receive bound");
    std::vector<Value> elements;
    elements.reserve(result.bytes.size());
    for (const std::uint8_t byte : result.bytes) elements.push_back(makeInt64Value(byte));
    Value bytes;
    bytes.type = "int64[]";
    bytes.setElements(std::move(elements));
    return bytes;
}

// The endpoint and its authorisation are the network service's own checks.
void executeNetwork(Runtime& runtime, const J& node, const std::string& kind)
{
    if (runtime.concurrent || !runtime.services.network) runtime.raiseError("Network service unavailable");
    const library::NetRequest request = networkRequest(runtime, node, kind);
    const library::NetResult result =
        withRunErrors(runtime, [&] { return runtime.services.network(request, runtime.cancelHook); });
    raiseIfCancelled(runtime);
    const std::string type = library::networkResultType(kind);
    if (type.empty()) return;
    Value value;
    if (type == "int64[]")
        value = receivedBytes(runtime, result, request.maxBytes);
    else if (type == "bool")
        value = makeBoolValue(result.value > 0);
    else
        value = makeInt64Value(result.value);
    runtime.storeThroughReference(runtime.resolveLvalue(node.member(keys::kTarget)), std::move(value));
}

void executeKeyboard(Runtime& runtime, const J& node, const std::string& kind)
{
    if (runtime.concurrent || !runtime.keyHook) runtime.raiseError("Keyboard service unavailable");
    if (kind == "key.flush") {
        runtime.keyHook(kind);
        return;
    }
    const ValueReference target = runtime.resolveLvalue(node.member(keys::kTarget));
    const std::int64_t code = runtime.keyHook(kind);
    raiseIfCancelled(runtime);
    runtime.storeThroughReference(target, kind == "key.available" ? makeBoolValue(code != 0) : makeInt64Value(code));
}

void executeTerminal(Runtime& runtime, const J& node, const std::string& kind)
{
    if (runtime.concurrent) runtime.raiseError("Terminal unavailable in concurrent process");
    if (!runtime.terminalHook) runtime.raiseError("Terminal service unavailable");
    std::vector<std::int64_t> operands;
    std::string text;
    for (const J& argument : node.member(keys::kArgs).items) {
        const Value value = runtime.evaluateExpression(argument);
        if (value.type == "bool") {
            operands.push_back(value.boolValue ? 1 : 0);
        } else if (value.type == "string") {
            operands.push_back(0);
            text = value.text;
        } else {
            operands.push_back(value.intValue);
        }
    }
    withRunErrors(runtime, [&] { library::terminalOperation(runtime.terminal, kind, operands, text); });
    runtime.terminalHook(runtime.terminal);
}

void executeFile(Runtime& runtime, const J& node, const std::string& kind)
{
    if (runtime.concurrent && kind != "io.read" && kind != "io.binary_read")
        runtime.raiseError("Directory/image I/O not allowed in concurrent process");
    withRunErrors(runtime, [&] { library::executeFileIo(node, runtime.services, runtime.callbacks()); });
}

// The kinds without a case of their own, in dispatch order; the kinds
// outside the kind table are recognised by their text.
void executeRouted(Runtime& runtime, const J& node, const KindRef& kind)
{
    const std::string& text = *kind.text;
    if (kind.code == 0) {
        if (text == "ext.call") return executeNativeCall(runtime, node);
        if (library::isKeyOperation(text)) return executeKeyboard(runtime, node, text);
        if (library::isTerminalKind(text)) return executeTerminal(runtime, node, text);
    }
    if (kind.isFileOperation()) return executeFile(runtime, node, text);
    if (const library::MutationOp* row = library::libraryStatementDescriptor(kind)) {
        withRunErrors(runtime, [&] { row->execute(node, runtime.callbacks(), runtime.services.textRaster); });
        return;
    }
    runtime.raiseError("Unsupported statement: " + text);
}

// In a branch these statements hold the block's lock, so that their reads
// and writes of protected variables are atomic.
bool takesStatementLock(const Runtime& runtime, const J& node, std::uint16_t code)
{
    switch (static_cast<KindCode>(code)) {
    case KindCode::OpAssign:
    case KindCode::OpSwap:
    case KindCode::FnTimer:
        return true;
    default: {
        const KindRef kind = runtime.kindOf(node);
        return kind.isFileOperation() || library::libraryStatementDescriptor(kind) != nullptr;
    }
    }
}

// ---- Declarations and stores ----

// The value is evaluated before any other member is read.
void executeDeclare(Runtime& runtime, const J& node)
{
    Value value = runtime.evaluateExpression(node.member(keys::kInit));
    runtime.declareVariable(node.member(keys::kName).text, std::move(value), !isTrue(node.member(keys::kReadonly)),
                            isTrue(node.member(keys::kProtected)), node.symbolId);
}

void assignDatabaseField(Runtime& runtime, const J& fieldNode, const J& right)
{
    runtime.tick(fieldNode);
    const ValueReference base = runtime.resolveLvalue(fieldNode.member(keys::kBase));
    if (!base.writable) runtime.raiseError("Read-only database");
    const std::int64_t row = runtime.evaluateExpression(fieldNode.member(keys::kRow)).intValue;
    const std::string column = runtime.evaluateExpression(fieldNode.member(keys::kColumn)).text;
    Value value = runtime.evaluateExpression(right);

    Value& database = runtime.elementAt(base);
    const Value& schema = library::schemaOrEmpty(database);
    const std::size_t index = library::findColumn(schema, column, runtime.callbacks());
    if (row < 0 || static_cast<std::uint64_t>(row) + 1 >= database.elementCount())
        runtime.raiseError("Invalid database row");
    if (value.type != library::columnType(schema, index)) runtime.raiseError("Database field type mismatch");
    if (value.type == "string" && value.text.size() > runtimeLimits().databaseFieldBytes)
        runtime.raiseError("Database string limit exceeded");
    database.mutableElements()[static_cast<std::size_t>(row) + 1].mutableElements()[index] = std::move(value);
}

// The target is resolved before the right side runs, so its index errors
// come first. A variable target is used in place: evaluation binds nothing.
void executeAssign(Runtime& runtime, const J& node)
{
    const J& left = node.member(keys::kLeft);
    if (left.cachedKindCode == codeOf(KindCode::Var)) {
        runtime.storeExpression(runtime.resolveVariable(left), node.member(keys::kRight));
    } else if (uncodedNodeIs(left, "matrix.element")) {
        runtime.assignMatrixElement(left, node.member(keys::kRight));
    } else if (nodeIs(left, KindCode::DbField)) {
        assignDatabaseField(runtime, left, node.member(keys::kRight));
    } else {
        runtime.storeExpression(runtime.resolveLvalue(left), node.member(keys::kRight));
    }
}

void executeSwap(Runtime& runtime, const J& node)
{
    const ValueReference a = runtime.resolveLvalue(node.member(keys::kLeft));
    const ValueReference b = runtime.resolveLvalue(node.member(keys::kRight));
    if (!a.writable || !b.writable) runtime.raiseError("Read-only reference");
    if (a.value != b.value) {
        std::swap(runtime.elementAt(a), runtime.elementAt(b));
        return;
    }
    if (samePath(a.path, b.path)) return;
    // Two places in one variable, one possibly inside the other: exchange
    // copies, so that no value ever comes to contain itself.
    Value first = runtime.elementAt(a);
    Value second = runtime.elementAt(b);
    runtime.elementAt(a) = std::move(second);
    runtime.elementAt(b) = std::move(first);
}

// ---- Control flow ----

FlowSignal runCase(Runtime& runtime, const J& branch)
{
    runtime.tick(branch);
    runtime.setCurrentNode(branch);
    return runtime.runBlock(branch.member(keys::kBody));
}

// The first equal case runs; later case values are never evaluated.
FlowSignal executeSwitch(Runtime& runtime, const J& node)
{
    const Value selector = runtime.evaluateExpression(node.member(keys::kSelector));
    const J* fallback = nullptr;
    for (const J& branch : node.member(keys::kBody).items) {
        runtime.tick(branch);
        if (nodeIs(branch, KindCode::FlowDefault)) {
            fallback = &branch;
            continue;
        }
        if (scalarEquals(selector, runtime.evaluateExpression(branch.member(keys::kValue))))
            return runCase(runtime, branch);
    }
    return fallback ? runCase(runtime, *fallback) : FlowSignal::Normal;
}

FlowSignal executeIf(Runtime& runtime, const J& node)
{
    const bool condition = runtime.evaluateCondition(node.member(keys::kCondition));
    return runtime.runBlock(node.member(condition ? keys::kThen : keys::kElse));
}

// The loop's time limit in milliseconds; 0 (none) unless "timeout_ms" holds a
// non-negative decimal integer.
std::int64_t whileTimeLimit(const J& node)
{
    std::int64_t limit = 0;
    const J& timeout = node.member(keys::kTimeoutMs);
    if (!isPresent(timeout) || !parseCanonicalInt64(timeout.text, limit) || limit < 0) return 0;
    return limit;
}

// An expired time limit ends the loop normally.
FlowSignal executeWhile(Runtime& runtime, const J& node)
{
    const std::chrono::milliseconds limit(whileTimeLimit(node));
    const Clock::time_point start = limit.count() != 0 ? Clock::now() : Clock::time_point();
    const auto expired = [&] { return limit.count() != 0 && Clock::now() - start >= limit; };
    const bool unbounded = isTrue(node.member(keys::kUnbounded));
    const J& condition = node.member(keys::kCondition);
    const J& body = node.member(keys::kBody);
    for (;;) {
        if (expired()) break;
        if (!unbounded && !runtime.evaluateCondition(condition)) break;
        runtime.tick(node);
        runtime.setCurrentNode(node);
        if (expired()) break;
        const FlowSignal signal = runtime.runBlock(body);
        if (signal == FlowSignal::Break) break;
        if (signal == FlowSignal::Return || signal == FlowSignal::Stop) return signal;
    }
    return FlowSignal::Normal;
}

// The end value is included; the loop stops at the bound without computing a
// value beyond it, so a bound of the largest int64 does not overflow.
FlowSignal executeFor(Runtime& runtime, const J& node)
{
    const std::int64_t from = runtime.evaluateExpression(node.member(keys::kFrom)).intValue;
    const std::int64_t to = runtime.evaluateExpression(node.member(keys::kTo)).intValue;
    const J& stepNode = node.member(keys::kStep);
    const std::int64_t step = isPresent(stepNode) ? runtime.evaluateExpression(stepNode).intValue : 1;
    if (step == 0) runtime.raiseError("Zero loop step");

    const std::string& name = node.member(keys::kVar).text;
    const J& body = node.member(keys::kBody);
    const bool upward = step > 0;
    const std::uint64_t magnitude =
        upward ? static_cast<std::uint64_t>(step) : 0 - static_cast<std::uint64_t>(step);
    runtime.frames.back().pushScope();
    for (std::int64_t i = from; upward ? i <= to : i >= to;) {
        runtime.tick(node);
        runtime.declareVariable(name, makeInt64Value(i), false, false, node.symbolId);
        runtime.setCurrentNode(node);
        const FlowSignal signal = runtime.runBlock(body);
        if (signal == FlowSignal::Break) break;
        if (signal == FlowSignal::Return || signal == FlowSignal::Stop) {
            runtime.frames.back().popScope();
            return signal;
        }
        const std::uint64_t distance = upward ? static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(i)
                                              : static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(to);
        if (distance < magnitude) break;
        i = runtime.checkedIntegerOp(kPlus, i, step);
    }
    runtime.frames.back().popScope();
    return FlowSignal::Normal;
}

FlowSignal executeReturn(Runtime& runtime, const J& node)
{
    const J& expression = node.member(keys::kExpr);
    if (isPresent(expression)) {
        runtime.evaluateInto(expression, runtime.returnValue);
    } else {
        runtime.returnValue.reset();
    }
    return FlowSignal::Return;
}

// ---- Waits, timers and the console ----

constexpr std::uint64_t kLongestWaitMs = 86400000;
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// Sleeps in slices of at most 10 ms, so that a stop ends the wait promptly.
void executeWait(Runtime& runtime, const J& node)
{
    const std::int64_t ms = runtime.evaluateExpression(node.member(keys::kExpr)).intValue;
    if (exceedsUnsigned(ms, kLongestWaitMs)) runtime.raiseError("Wait duration out of range");
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        raiseIfCancelled(runtime);
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return;
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kWaitSlice));
    }
}

void executeTimer(Runtime& runtime, const J& node)
{
    const ValueReference target = runtime.resolveLvalue(node.member(keys::kTarget));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - runtime.startTime);
    runtime.storeThroughReference(target, makeInt64Value(elapsed.count()));
}

void executeInput(Runtime& runtime, const J& node)
{
    if (runtime.concurrent) runtime.raiseError("Input not allowed in concurrent process");
    if (!runtime.inputHook) runtime.raiseError("Input service unavailable");
    const ValueReference target = runtime.resolveLvalue(node.member(keys::kTarget));
    const std::string type = runtime.elementAt(target).type;
    const std::string prompt = runtime.evaluateExpression(node.member(keys::kPrompt)).text;
    const std::string answer = runtime.inputHook(prompt, type);
    raiseIfCancelled(runtime);
    Value value;
    if (!parseInputValue(answer, type, value)) runtime.raiseError("Invalid input");
    runtime.storeThroughReference(target, std::move(value));
}

void executeProgress(Runtime& runtime, const J& node)
{
    const std::int64_t current = runtime.evaluateExpression(node.member(keys::kCurrent)).intValue;
    const std::int64_t total = runtime.evaluateExpression(node.member(keys::kTotal)).intValue;
    if (total < 1 || current < 0 || current > total)
        runtime.raiseError("Progress requires 0 <= current <= total and total > 0");
    if (runtime.progressHook) runtime.progressHook(current, total, node.member(keys::kText).text);
}

void showScientific(Runtime& runtime, const J& node, const Value& value)
{
    const J& view = node.member(keys::kView);
    const ScientificFrame frame = withRunErrors(runtime, [&] {
        return makeScientificFrame(value, node.member(keys::kId).text, isPresent(view) ? view.text : "auto");
    });
    if (!runtime.scientificHook) runtime.raiseError("Scientific display service unavailable");
    withRunErrors(runtime, [&] { runtime.scientificHook(frame); });
}

// Text goes out without a line break; text beyond the output limit is not emitted.
void executeDisplay(Runtime& runtime, const J& node)
{
    const Value value = runtime.evaluateExpression(node.member(keys::kExpr));
    if (isScientificType(value.type)) {
        showScientific(runtime, node, value);
        return;
    }
    const std::string text = valueText(value);
    runtime.outputBytes += text.size();
    if (runtime.outputBytes > runtimeLimits().textBytes) runtime.raiseError("Output limit exceeded");
    if (runtime.outputHook) runtime.outputHook(text, false);
}

// ---- Calls ----

// A value parameter is a private copy, evaluated straight into the binding
// of the frame that is not current yet; the other modes work on the caller's place.
void bindArgument(Runtime& runtime, CallFrame& frame, const J& param, const J& argument)
{
    const std::string& name = param.member(keys::kName).text;
    const std::string& mode = param.member(keys::kMode).text;
    const std::uint32_t slot = param.symbolId;
    if (textIs(mode, "value")) return runtime.evaluateInto(argument, frame.newValue(name, true, false, slot));
    ValueReference binding = runtime.resolveLvalue(argument);
    if (textIs(mode, "readonly")) binding.writable = false;
    frame.define(name, std::move(binding), slot);
}

// The result target is resolved after the call returned.
void storeResult(Runtime& runtime, const J& target)
{
    const auto store = [&runtime](Value& place) { place = std::move(runtime.returnValue); };
    if (target.cachedKindCode == codeOf(KindCode::Var)) {
        runtime.storeInto(runtime.resolveVariable(target), store);
    } else {
        runtime.storeInto(runtime.resolveLvalue(target), store);
    }
}

// fn.recurse calls the function that is executing; fn.call the one it names.
const std::map<std::string, const J*>::value_type& calleeOf(Runtime& runtime, const J& node, bool recursion)
{
    if (recursion && !runtime.activeCalls.empty() && runtime.activeCalls.size() + 1 == runtime.callStackNames.size())
        return *runtime.activeCalls.back();
    const std::string& callee = recursion ? runtime.callStackNames.back() : node.member(keys::kName).text;
    const auto found = runtime.functions.find(callee);
    if (found == runtime.functions.end()) runtime.raiseError("Unknown function: " + callee);
    return *found;
}

// The arguments are bound in the caller's frame, straight into the first
// scope of the callee's frame; a later parameter of the same name wins.
FlowSignal executeCall(Runtime& runtime, const J& node, bool recursion)
{
    const auto& entry = calleeOf(runtime, node, recursion);
    const std::string& name = entry.first;
    const J& definition = *entry.second;

    CallFrame& frame = runtime.nextFrame();
    frame.pushScope();
    const std::vector<J>& params = definition.member(keys::kParams).items;
    const std::vector<J>& args = node.member(keys::kArgs).items;
    for (std::size_t i = 0; i < params.size() && i < args.size(); ++i) bindArgument(runtime, frame, params[i], args[i]);
    if (runtime.frames.size() >= kMaxCallFrames) runtime.raiseError("Call depth exceeded");

    runtime.pushFrame();
    runtime.callStackNames.push_back(name);
    runtime.activeCalls.push_back(&entry);
    const FlowSignal signal = runtime.runBlockInScope(definition.member(keys::kBody));
    runtime.activeCalls.pop_back();
    runtime.callStackNames.pop_back();
    runtime.frames.pop_back();

    if (signal == FlowSignal::Stop) return signal;
    // Only a Return leaves a value behind; whatever else ended the body stores an empty one.
    if (signal != FlowSignal::Return) runtime.returnValue.reset();
    if (runtime.returnValue.type.empty() && !textIs(definition.member(keys::kReturn).text, "void"))
        runtime.raiseError("Missing return value");
    const J& resultTarget = node.member(keys::kResult);
    if (isPresent(resultTarget)) storeResult(runtime, resultTarget);
    runtime.returnValue.reset();
    return FlowSignal::Normal;
}

}  // namespace

void raiseIfCancelled(Runtime& runtime)
{
    if (runtime.cancelHook && runtime.cancelHook()) runtime.raiseCancelled();
}

FlowResult Runtime::executeStatement(const J& node)
{
    const FlowSignal signal = runStatement(node);
    return {signal, signal == FlowSignal::Return ? std::move(returnValue) : Value()};
}

// Kinds outside the kind table carry no code and are routed by their text.
FlowSignal Runtime::runStatement(const J& node)
{
    ProfileScope profileScope(profiling ? &profile : nullptr, ProfileCategory::Statement);
    tick(node);
    setCurrentNode(node);
    const std::uint16_t code = node.cachedKindCode;
    std::unique_lock<std::recursive_mutex> statementLock;
    if (sharedMutex && takesStatementLock(*this, node, code))
        statementLock = std::unique_lock<std::recursive_mutex>(*sharedMutex);

    switch (static_cast<KindCode>(code)) {
    case KindCode::SysComment:
        break;
    case KindCode::Declare:
        executeDeclare(*this, node);
        break;
    case KindCode::NetConnect:
    case KindCode::NetClose:
    case KindCode::NetSend:
    case KindCode::NetReceive:
    case KindCode::NetAvailable:
    case KindCode::NetConnected:
        executeNetwork(*this, node, node.member(keys::kKind).text);
        break;
    case KindCode::OpAssign:
        executeAssign(*this, node);
        break;
    case KindCode::OpSwap:
        executeSwap(*this, node);
        break;
    case KindCode::FlowSwitch:
        return executeSwitch(*this, node);
    case KindCode::FlowIf:
        return executeIf(*this, node);
    case KindCode::FlowWhile:
        return executeWhile(*this, node);
    case KindCode::FlowFor:
        return executeFor(*this, node);
    case KindCode::FlowBreak:
        return FlowSignal::Break;
    case KindCode::FlowContinue:
        return FlowSignal::Continue;
    case KindCode::FnParallel:
    case KindCode::FnAsync:
        parallel(node);
        break;
    case KindCode::FnWait:
        executeWait(*this, node);
        break;
    case KindCode::FnTimer:
        executeTimer(*this, node);
        break;
    case KindCode::FlowStop:
        return FlowSignal::Stop;
    case KindCode::FlowReturn:
        return executeReturn(*this, node);
    case KindCode::IoInput:
        executeInput(*this, node);
        break;
    case KindCode::SysProgress:
        executeProgress(*this, node);
        break;
    case KindCode::IoDisplay:
    case KindCode::IoOutput:
        executeDisplay(*this, node);
        break;
    case KindCode::FnCall:
        return executeCall(*this, node, false);
    case KindCode::FnRecurse:
        return executeCall(*this, node, true);
    default:
        executeRouted(*this, node, kindOf(node));
        break;
    }
    return FlowSignal::Normal;
}

}  // namespace vek
