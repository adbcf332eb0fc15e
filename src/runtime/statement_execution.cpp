/*
 * Executes compiled statement nodes. statementRunnerOf picks a runner for a node when it is
 * compiled; frequent kinds get their own, and the rest share runAnyStatement, which switches on
 * the kind and hands what it does not know to executeRouted. Every runner answers with a
 * FlowSignal: loops consume Break and Continue, executeCall consumes Return, and Stop travels
 * outward through them all. The statements share the Runtime, above all its frames, its hooks and
 * returnValue, which carries a result from a return statement to the call that stores it. Blocking
 * services are followed by raiseIfCancelled before their result is stored.
 */
#include "runtime/statement_execution.h"

#include "core/type_strings.h"
#include "libraries/database_operations.h"
#include "libraries/file_operations.h"
#include "libraries/library_statements.h"
#include "libraries/network.h"
#include "libraries/terminal.h"
#include "runtime/compiled_operands.h"
#include "runtime/integer_operands.h"
#include "runtime/kind_codes.h"
#include "core/member_keys.h"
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

// Evaluates left to right and keeps every result, so an error in a later expression comes before a
// range check the caller makes on an earlier one.
std::vector<Value> evaluateAll(Runtime& runtime, const std::vector<const CodeNode*>& expressions)
{
    std::vector<Value> values;
    values.reserve(expressions.size());
    for (const CodeNode* expression : expressions) values.push_back(runtime.evaluateExpression(*expression));
    return values;
}

// Operand i, or an empty value where an unchecked node lacks it.
const Value& operandAt(const std::vector<Value>& values, std::size_t index)
{
    // Static because a reference to it is returned and has to outlive the call.
    static const Value none;
    return index < values.size() ? values[index] : none;
}

// One comparison rejects both negative and too large values: -1 converts to 18446744073709551615,
// which is above a bound such as 255. This holds for bounds up to the largest int64.
bool exceedsUnsigned(std::int64_t value, std::uint64_t bound)
{
    return static_cast<std::uint64_t>(value) > bound;
}

// ---- Statements routed to the host services and library families ----

library::NetRequest networkRequest(Runtime& runtime, const CodeNode& node, const std::string& kind)
{
    library::NetRequest request;
    request.op = kind;
    // All operands are evaluated up front, also for kinds that read none of them below, so their
    // errors and side effects do not depend on the kind.
    const std::vector<Value> values = evaluateAll(runtime, node.list);
    if (kind == "net.connect") {
        request.host = operandAt(values, 0).text();
        request.port = operandAt(values, 1).intValue();
        request.timeoutMs = operandAt(values, 2).intValue();
        // The port range and the 253-byte host limit are checked after all three operands have
        // been read, so one message covers either mistake.
        if (request.port < 1 || request.port > 65535 || request.host.empty() || request.host.size() > 253)
            runtime.raiseError("Invalid endpoint");
    } else if (kind == "net.send") {
        request.timeoutMs = operandAt(values, 1).intValue();
        const Value& bytes = operandAt(values, 0);
        const std::size_t count = bytes.elementCount();
        // The count is checked before the reserve, so an oversized array is refused without memory
        // being set aside for it.
        if (count > 65536) runtime.raiseError("Network send limit 65536");
        request.data.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t byte = bytes.elementValue(i).intValue();
            // The check comes before the narrowing cast, which would otherwise turn 256 into 0 and
            // -1 into 255.
            if (exceedsUnsigned(byte, 255)) runtime.raiseError("Invalid byte");
            request.data.push_back(static_cast<std::uint8_t>(byte));
        }
    } else if (kind == "net.receive") {
        request.maxBytes = operandAt(values, 0).intValue();
        request.timeoutMs = operandAt(values, 1).intValue();
        if (request.maxBytes < 1 || request.maxBytes > 65536) runtime.raiseError("Receive size outside 1..65536");
    }
    // Runs for every kind; those that read no timeout operand are checked with the value the
    // request was created with. 0 and 60000 are both accepted.
    if (exceedsUnsigned(request.timeoutMs, 60000)) runtime.raiseError("Network timeout outside 0..60000 ms");
    return request;
}

// Turns the received bytes into an int64 array, one element per byte. The cast of maxBytes relies
// on networkRequest having limited it to 1..65536; a negative bound would become a huge one and
// let any size through.
Value receivedBytes(Runtime& runtime, const library::NetResult& result, std::int64_t maxBytes)
{
    if (result.bytes.size() > static_cast<std::uint64_t>(maxBytes))
        runtime.raiseError("Network service exceeded receive bound");
    Value bytes;
    bytes.type = commonTypes().int64Array;
    bytes.setInt64Elements(std::vector<std::int64_t>(result.bytes.begin(), result.bytes.end()));
    return bytes;
}

// The endpoint and its authorisation are the network service's own checks.
void executeNetwork(Runtime& runtime, const CodeNode& node, const std::string& kind)
{
    // Checked before the operands are evaluated, so a refused statement has no side effects.
    if (runtime.concurrent || !runtime.services.network) runtime.raiseError("Network service unavailable");
    const library::NetRequest request = networkRequest(runtime, node, kind);
    const library::NetResult result =
        withRunErrors(runtime, [&] { return runtime.services.network(request, runtime.cancelHook); });
    // A stop requested during the service call ends the run here, before the target is resolved or
    // written.
    raiseIfCancelled(runtime);
    const std::string type = library::networkResultType(kind);
    // A kind without a result type has nothing to store, so child[0] is not touched for it.
    if (type.empty()) return;
    Value value;
    if (type == "int64[]")
        value = receivedBytes(runtime, result, request.maxBytes);
    else if (type == "bool")
        value = makeBoolValue(result.value > 0);
    else
        value = makeInt64Value(result.value);
    // The target is resolved after the service has run, so an index error in it is raised when the
    // network operation has already taken place. executeKeyboard uses the opposite order.
    runtime.storeThroughReference(runtime.resolveLvalue(*node.child[0]), std::move(value));
}

void executeKeyboard(Runtime& runtime, const CodeNode& node, const std::string& kind)
{
    if (runtime.concurrent || !runtime.keyHook) runtime.raiseError("Keyboard service unavailable");
    // Flushing yields no value, so it returns before child[0] is resolved as a target.
    if (kind == "key.flush") {
        runtime.keyHook(kind);
        return;
    }
    // Resolved before the hook is called, so that a bad target raises its error without a key
    // having been consumed.
    const ValueReference target = runtime.resolveLvalue(*node.child[0]);
    const std::int64_t code = runtime.keyHook(kind);
    raiseIfCancelled(runtime);
    // For key.available the code is reduced to a truth value; for the other kinds it is stored as
    // the number the hook gave.
    runtime.storeThroughReference(target, kind == "key.available" ? makeBoolValue(code != 0) : makeInt64Value(code));
}

void executeTerminal(Runtime& runtime, const CodeNode& node, const std::string& kind)
{
    if (runtime.concurrent) runtime.raiseError("Terminal unavailable in concurrent process");
    if (!runtime.terminalHook) runtime.raiseError("Terminal service unavailable");
    // Operands keep their positions: a string puts 0 in its place and its characters go to text.
    // The arguments 3, "ab", true give the operands 3, 0, 1 and the text "ab". With two strings,
    // the later one replaces the earlier.
    std::vector<std::int64_t> operands;
    std::string text;
    for (const CodeNode* argument : node.list) {
        const Value value = runtime.evaluateExpression(*argument);
        if (value.type == "bool") {
            operands.push_back(value.boolValue() ? 1 : 0);
        } else if (value.type == "string") {
            operands.push_back(0);
            text = value.text();
        } else {
            operands.push_back(value.intValue());
        }
    }
    withRunErrors(runtime, [&] { library::terminalOperation(runtime.terminal, kind, operands, text); });
    // Called after the operation, so the hook sees the terminal state already updated.
    runtime.terminalHook(runtime.terminal);
}

void executeFile(Runtime& runtime, const CodeNode& node, const std::string& kind)
{
    // A concurrent process may use these two reads; every other file kind is refused before it is
    // executed.
    if (runtime.concurrent && kind != "io.read" && kind != "io.binary_read")
        runtime.raiseError("Directory/image I/O not allowed in concurrent process");
    withRunErrors(runtime, [&] { library::executeFileIo(*node.source, runtime.services, runtime.callbacks()); });
}

// The kinds without a case of their own, in dispatch order.
void executeRouted(Runtime& runtime, const CodeNode& node)
{
    const KindRef& kind = node.kindRef;
    const std::string& text = *kind.text;
    // The order decides: the outside kind first, then file operations, then the library row
    // attached to the node. A node that matches none of them is reported as unsupported.
    switch (node.outside) {
    case OutsideKind::NativeCall: return executeNativeCall(runtime, node);
    case OutsideKind::Keyboard: return executeKeyboard(runtime, node, text);
    case OutsideKind::Terminal: return executeTerminal(runtime, node, text);
    default: break;
    }
    if (kind.isFileOperation()) return executeFile(runtime, node, text);
    if (const library::MutationOp* row = node.statement) {
        // Built outside withRunErrors, so errors from preparing the operands do not pass through
        // that wrapper; the library's own errors do.
        const CompiledOperands operands(runtime, node);
        withRunErrors(runtime, [&] {
            row->execute(*node.source, operands, runtime.callbacks(), runtime.services.textRaster);
        });
        return;
    }
    runtime.raiseError("Unsupported statement: " + text);
}

// ---- Declarations and stores ----

// The value is evaluated before any other member is read.
void executeDeclare(Runtime& runtime, const CodeNode& node)
{
    runtime.declareExpression(node.slot, *node.child[0], !node.flag, node.secondFlag);
}

void assignDatabaseField(Runtime& runtime, const CodeNode& fieldNode, const CodeNode& right)
{
    // The field node is not evaluated as an expression here, so its tick is counted by hand.
    runtime.tick(fieldNode);
    const ValueReference base = runtime.resolveLvalue(*fieldNode.child[0]);
    if (!base.writable) runtime.raiseError("Read-only database");
    const std::int64_t row = runtime.evaluateExpression(*fieldNode.child[1]).intValue();
    const std::string column = runtime.evaluateExpression(*fieldNode.child[2]).text();
    // Row, column and right side are evaluated before elementAt hands out a reference into the
    // database, so no program expression runs while that reference is held.
    Value value = runtime.evaluateExpression(right);

    Value& database = runtime.elementAt(base);
    const Value& schema = library::schemaOrEmpty(database);
    const std::size_t index = library::findColumn(schema, column, runtime.callbacks());
    // Element 0 is not a data row, so row r lives in element r + 1. With three elements, rows 0
    // and 1 are valid and row 2 fails because 2 + 1 >= 3. The negative test comes first, since the
    // cast would turn -1 into a value that wraps to 0 when 1 is added.
    if (row < 0 || static_cast<std::uint64_t>(row) + 1 >= database.elementCount())
        runtime.raiseError("Invalid database row");
    if (value.type != library::columnType(schema, index)) runtime.raiseError("Database field type mismatch");
    if (value.type == "string" && value.text().size() > runtimeLimits().databaseFieldBytes)
        runtime.raiseError("Database string limit exceeded");
    // The write comes after all checks, so a rejected value leaves the database unchanged.
    database.mutableElements()[static_cast<std::size_t>(row) + 1].mutableElements()[index] = std::move(value);
}

// The target is resolved before the right side runs, so its index errors
// come first. A variable target is used in place: evaluation binds nothing.
void executeAssign(Runtime& runtime, const CodeNode& node)
{
    const CodeNode& left = *node.child[0];
    const CodeNode& right = *node.child[1];
    // The left side selects the store. Matrix elements and database fields receive the right side
    // unevaluated, because their own routines decide when it runs relative to the indices.
    if (left.kind == KindCode::Var) {
        runtime.storeExpression(runtime.resolveVariable(left), right);
    } else if (left.outside == OutsideKind::MatrixElement) {
        runtime.assignMatrixElement(left, right);
    } else if (left.kind == KindCode::DbField) {
        assignDatabaseField(runtime, left, right);
    } else {
        runtime.storeExpression(runtime.resolveLvalue(left), right);
    }
}

void executeSwap(Runtime& runtime, const CodeNode& node)
{
    const ValueReference a = runtime.resolveLvalue(*node.child[0]);
    const ValueReference b = runtime.resolveLvalue(*node.child[1]);
    if (!a.writable || !b.writable) runtime.raiseError("Read-only reference");
    // Different variables that are both held as plain values cannot overlap, so their contents are
    // exchanged in place without copying.
    if (a.value != b.value && !runtime.inNumbers(a) && !runtime.inNumbers(b)) {
        std::swap(runtime.elementAt(a), runtime.elementAt(b));
        return;
    }
    // Swapping a place with itself changes nothing. After the test above, this leaves different
    // places within one variable and places inside number arrays.
    if (a.value == b.value && samePath(a.path, b.path)) return;
    // Two places in one variable, one possibly inside the other, or a number
    // of an array held as numbers: exchange copies, so that no value ever
    // comes to contain itself.
    Value scratch;
    // The result is copied into first at once, because the next read is given the same scratch and
    // may overwrite it. Both copies exist before either place is written.
    Value first = runtime.readElement(a, scratch);
    Value second = runtime.readElement(b, scratch);
    runtime.writeElement(a, std::move(second));
    runtime.writeElement(b, std::move(first));
}

// ---- Control flow ----

FlowSignal runCase(Runtime& runtime, const CodeNode& branch)
{
    // Counts the chosen branch a second time, on top of the tick its visit in executeSwitch cost.
    // If the second of two cases matches, that makes three ticks: one per case visited and one
    // here.
    runtime.tick(branch);
    runtime.setCurrentNode(branch);
    // The block's signal is passed on unchanged, so a Break that reaches this point goes on to the
    // enclosing loop instead of ending just the switch.
    return runtime.runBlock(*branch.block);
}

// The first equal case runs; later case values are never evaluated.
FlowSignal executeSwitch(Runtime& runtime, const CodeNode& node)
{
    const Value selector = runtime.evaluateExpression(*node.child[0]);
    const CodeNode* fallback = nullptr;
    for (const CodeNode* branch : node.list) {
        runtime.tick(*branch);
        // A default is remembered and the search goes on, so it may stand before the cases without
        // hiding them. With several defaults, the last one is used.
        if (branch->kind == KindCode::FlowDefault) {
            fallback = branch;
            continue;
        }
        if (scalarEquals(selector, runtime.evaluateExpression(*branch->child[0])))
            return runCase(runtime, *branch);
    }
    return fallback ? runCase(runtime, *fallback) : FlowSignal::Normal;
}

// When the condition is false, otherBlock is dereferenced, so a node without an else part still
// needs a block there, which may be empty.
FlowSignal executeIf(Runtime& runtime, const CodeNode& node)
{
    const bool condition = runtime.evaluateCondition(*node.child[0]);
    return runtime.runBlock(condition ? *node.block : *node.otherBlock);
}

// An expired time limit ends the loop normally.
FlowSignal executeWhile(Runtime& runtime, const CodeNode& node)
{
    // The payload is the time limit in milliseconds. 0 means no limit, and then the clock is not
    // read at all.
    const std::chrono::milliseconds limit(static_cast<std::int64_t>(node.payload));
    const Clock::time_point start = limit.count() != 0 ? Clock::now() : Clock::time_point();
    const auto expired = [&] { return limit.count() != 0 && Clock::now() - start >= limit; };
    // With the flag set the condition is not evaluated, and the loop ends by a signal, the time
    // limit or an error.
    const bool unbounded = node.flag;
    const CodeNode& condition = *node.child[0];
    const CodeNode& body = *node.block;
    for (;;) {
        if (expired()) break;
        if (!unbounded && !runtime.evaluateCondition(condition)) break;
        runtime.tick(node);
        runtime.setCurrentNode(node);
        // Checked again because evaluating the condition takes time too. A running body is not
        // interrupted by the limit: with 100 ms, a pass begun at 99 ms still completes.
        if (expired()) break;
        const FlowSignal signal = runtime.runBlock(body);
        if (signal == FlowSignal::Break) break;
        // Return and Stop belong to an outer level and are handed on. Normal and Continue fall
        // through to the next pass.
        if (signal == FlowSignal::Return || signal == FlowSignal::Stop) return signal;
    }
    return FlowSignal::Normal;
}

// The end value is included; the loop stops at the bound without computing a
// value beyond it, so a bound of the largest int64 does not overflow.
FlowSignal executeFor(Runtime& runtime, const CodeNode& node)
{
    // Start, end and step are evaluated once, in this order, before the first pass. Changes the
    // body makes to what they were computed from do not affect the loop.
    const std::int64_t from = runtime.evaluateExpression(*node.child[0]).intValue();
    const std::int64_t to = runtime.evaluateExpression(*node.child[1]).intValue();
    const CodeNode& stepNode = *node.child[2];
    // A missing step counts as 1, even when the end lies below the start; the body then does not
    // run.
    const std::int64_t step = isPresent(stepNode) ? runtime.evaluateExpression(stepNode).intValue() : 1;
    if (step == 0) runtime.raiseError("Zero loop step");

    const CodeNode& body = *node.block;
    const bool upward = step > 0;
    // The size of the step without its sign. Negating in unsigned arithmetic is defined for the
    // smallest int64 too, which gives 2^63, whereas -step would overflow.
    const std::uint64_t magnitude =
        upward ? static_cast<std::uint64_t>(step) : 0 - static_cast<std::uint64_t>(step);
    // The loop variable is unbound when the loop ends, however it ends.
    const ScopedSlots variable(runtime.frames.back(), node.slot, node.slot + 1);
    for (std::int64_t i = from; upward ? i <= to : i >= to;) {
        runtime.tick(node);
        // Declared anew in each pass from i, so an assignment to the variable in the body lasts
        // until the end of that pass and does not change the count.
        runtime.declareVariable(node.slot, makeInt64Value(i), false, false);
        runtime.setCurrentNode(node);
        const FlowSignal signal = runtime.runBlock(body);
        if (signal == FlowSignal::Break) break;
        if (signal == FlowSignal::Return || signal == FlowSignal::Stop) return signal;
        // The distance left to the end value. Unsigned subtraction gives it exactly even from the
        // smallest to the largest int64, where a signed one would overflow.
        const std::uint64_t distance = upward ? static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(i)
                                              : static_cast<std::uint64_t>(i) - static_cast<std::uint64_t>(to);
        // Stops when a full step no longer fits. From 1 to 10 by 4 the passes are 1, 5 and 9; at 9
        // the distance is 1, less than 4. Past this test, the addition below cannot go beyond the
        // end value.
        if (distance < magnitude) break;
        i = runtime.checkedIntegerOp(BinaryOp::Add, i, step);
    }
    return FlowSignal::Normal;
}

// Out of line, so that the one-step return saves no registers.
[[gnu::noinline]] FlowSignal returnEvaluated(Runtime& runtime, const CodeNode& expression)
{
    if (isPresent(expression)) {
        runtime.evaluateInto(expression, runtime.returnValue);
    } else {
        // A return without an expression clears the value, so executeCall sees an empty type and
        // can tell it from a real result.
        runtime.returnValue.reset();
    }
    return FlowSignal::Return;
}

FlowSignal executeReturn(Runtime& runtime, const CodeNode& node)
{
    const CodeNode& expression = *node.child[0];
    // True means the integer path has already stored the result. Otherwise returnEvaluated does
    // the general work, including a return without an expression.
    if (runtime.evaluateIntegerInto(expression, runtime.returnValue)) return FlowSignal::Return;
    return returnEvaluated(runtime, expression);
}

// ---- Waits, timers and the console ----

constexpr std::uint64_t kLongestWaitMs = 86400000;
// Upper bound on one sleep, and so roughly the longest delay before a stop is noticed.
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// Sleeps in slices of at most 10 ms, so that a stop ends the wait promptly.
void executeWait(Runtime& runtime, const CodeNode& node)
{
    const std::int64_t ms = runtime.evaluateExpression(*node.child[0]).intValue();
    if (exceedsUnsigned(ms, kLongestWaitMs)) runtime.raiseError("Wait duration out of range");
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Checked before the deadline, so even a wait of 0 ms notices a stop.
        raiseIfCancelled(runtime);
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return;
        // The smaller of the time left and the slice, so the last sleep does not aim past the
        // deadline: 25 ms is slept as about 10, 10 and 5.
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kWaitSlice));
    }
}

void executeTimer(Runtime& runtime, const CodeNode& node)
{
    const ValueReference target = runtime.resolveLvalue(*node.child[0]);
    // Read after the target is resolved, so the time spent on its indices is included. The cast
    // cuts off fractions: 1.9 ms is stored as 1.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - runtime.startTime);
    runtime.storeThroughReference(target, makeInt64Value(elapsed.count()));
}

void executeInput(Runtime& runtime, const CodeNode& node)
{
    if (runtime.concurrent) runtime.raiseError("Input not allowed in concurrent process");
    if (!runtime.inputHook) runtime.raiseError("Input service unavailable");
    const ValueReference target = runtime.resolveLvalue(*node.child[0]);
    Value scratch;
    // The type of the value now in the target decides how the answer is parsed, so the target must
    // already hold a value of the wanted type. Its name is copied, since the prompt is evaluated
    // before it is used.
    const std::string type = runtime.readElement(target, scratch).type;
    const std::string prompt = runtime.evaluateExpression(*node.child[1]).text();
    const std::string answer = runtime.inputHook(prompt, type);
    // Comes before parsing, so that a stop during input is reported as a stop and not as invalid
    // input.
    raiseIfCancelled(runtime);
    Value value;
    if (!parseInputValue(answer, type, value)) runtime.raiseError("Invalid input");
    runtime.storeThroughReference(target, std::move(value));
}

void executeProgress(Runtime& runtime, const CodeNode& node)
{
    const std::int64_t current = runtime.evaluateExpression(*node.child[0]).intValue();
    const std::int64_t total = runtime.evaluateExpression(*node.child[1]).intValue();
    // Both ends are allowed: 0 of 5 and 5 of 5 pass, 6 of 5 and 0 of 0 do not. The check applies
    // even when no progress hook is set.
    if (total < 1 || current < 0 || current > total)
        runtime.raiseError("Progress requires 0 <= current <= total and total > 0");
    if (runtime.progressHook) runtime.progressHook(current, total, node.source->member(keys::kText).text);
}

void showScientific(Runtime& runtime, const CodeNode& node, const Value& value)
{
    const J& view = node.source->member(keys::kView);
    const bool viewGiven = node.source->hasMember(keys::kView);
    // The frame is built before the hook is looked for, so unsuitable data is reported even where
    // no display service exists. Without a view member, "auto" is used.
    const ScientificFrame frame = withRunErrors(runtime, [&] {
        return makeScientificFrame(value, *node.id, viewGiven ? view.text : "auto");
    });
    if (!runtime.scientificHook) runtime.raiseError("Scientific display service unavailable");
    withRunErrors(runtime, [&] { runtime.scientificHook(frame); });
}

// Text goes out without a line break; text beyond the output limit is not emitted.
void executeDisplay(Runtime& runtime, const CodeNode& node)
{
    const Value value = runtime.evaluateExpression(*node.child[0]);
    if (isScientificType(value.type)) {
        showScientific(runtime, node, value);
        return;
    }
    const std::string text = valueText(value);
    // The sum runs over all displayed text of this Runtime, not just this statement, and is tested
    // before the hook gets the text. Text that fills the limit exactly still goes out.
    runtime.outputBytes += text.size();
    if (runtime.outputBytes > runtimeLimits().textBytes) runtime.raiseError("Output limit exceeded");
    if (runtime.outputHook) runtime.outputHook(text, false);
}

// ---- Calls ----

// A value parameter is a private copy, evaluated straight into the callee's
// slot while the caller's frame is current; the other modes work on the
// caller's place.
// Out of line, so that the call's own frame holds no reference.
[[gnu::noinline]] void bindReferenceArgument(Runtime& runtime, FrameSlot& slot, const CodeNode& param,
                                             const CodeNode& argument)
{
    ValueReference binding = runtime.resolveLvalue(argument);
    // Removes write access from this binding alone; the caller's own access to the place is
    // unaffected.
    if (param.secondFlag) binding.writable = false;
    slot.bindPlace(std::move(binding));
}

void bindArgument(Runtime& runtime, FrameSlot& slot, const CodeNode& param, const CodeNode& argument)
{
    // The parameter's flag separates the modes: unset means a value parameter, set means a
    // reference to the caller's place.
    if (!param.flag) return runtime.evaluateInto(argument, slot.bindNew(true, false));
    bindReferenceArgument(runtime, slot, param, argument);
}

// The result target is resolved after the call returned.
void storeResult(Runtime& runtime, const CodeNode& target)
{
    // Moves the result out instead of copying it, which is allowed because executeCall resets
    // returnValue right after storing.
    const auto store = [&runtime](Value& place) { place = std::move(runtime.returnValue); };
    if (target.kind == KindCode::Var) {
        // The short way for a plain variable; false means the move was not done and the general
        // store has to follow.
        if (runtime.moveReturnValueInto(target)) return;
        runtime.storeInto(runtime.resolveVariable(target), store);
    } else {
        runtime.storeInto(runtime.resolveLvalue(target), store);
    }
}

}  // namespace

// The arguments are bound while the caller's frame is current, straight into
// the slots of the callee's frame, which then becomes current.
FlowSignal Runtime::callFunction(const FunctionCode& function, const std::vector<const CodeNode*>& args)
{
    // The window goes back however the call ends, with the caller's frame
    // once the callee's was entered. Handlers rather than a guard object, so
    // that the usual path keeps all of it in registers.
    const auto slotCount = static_cast<std::uint32_t>(function.slotNames.size());
    FrameSlot* const slots = slotStack_.push(slotCount);
    // Kept so that leaveCall can make the caller's slots current again.
    FrameSlot* const callerSlots = currentSlots_;
    const std::uint32_t callerSlotCount = currentSlotCount_;
    try {
        // Surplus arguments are not evaluated, and surplus parameters get no binding here.
        const std::size_t bound = std::min(function.params.size(), args.size());
        for (std::size_t i = 0; i < bound; ++i) {
            const CodeNode& param = *function.params[i];
            bindArgument(*this, slots[param.slot], param, *args[i]);
        }
        // Tested after binding, so errors in the arguments come before the depth error. The throw
        // is caught below, which returns the window.
        if (frames.size() >= kMaxCallFrames) raiseError("Call depth exceeded");
    } catch (...) {
        // The callee's frame has not been entered yet, so the window is all there is to give back.
        slotStack_.pop(slots, slotCount);
        throw;
    }
    enterFrame(slots, slotCount, function);
    FlowSignal signal;
    try {
        signal = runBlock(*function.body);
    } catch (...) {
        leaveCall(slots, slotCount, callerSlots, callerSlotCount);
        throw;
    }
    leaveCall(slots, slotCount, callerSlots, callerSlotCount);
    return signal;
}

namespace {

// fn.recurse calls the function that is executing; fn.call the one it names.
// The main program and a process are no functions, unless one has their name.
const FunctionCode& calleeOf(Runtime& runtime, const CodeNode& node)
{
    if (node.kind == KindCode::FnCall) {
        // A call node without a resolved function fails when it is executed, so an unknown name in
        // code that does not run causes no error.
        if (!node.function) runtime.raiseError("Unknown function: " + node.source->member(keys::kName).text);
        return *node.function;
    }
    const FunctionCode& current = runtime.currentFunction();
    // Code without a definition is the main program or a process; for it the lookup by name below
    // decides.
    if (current.definition) return current;
    const FunctionCode* named = runtime.program()->findFunction(current.name);
    if (!named) runtime.raiseError("Unknown function: " + current.name);
    return *named;
}

FlowSignal executeCall(Runtime& runtime, const CodeNode& node)
{
    const FunctionCode& function = calleeOf(runtime, node);
    const FlowSignal signal = runtime.callFunction(function, node.list);
    // Returned before the result checks, so a stop inside a function is not mistaken for a missing
    // return value.
    if (signal == FlowSignal::Stop) return signal;
    // Only a Return leaves a value behind; whatever else ended the body stores an empty one.
    if (signal != FlowSignal::Return) runtime.returnValue.reset();
    // A function that is not void must end with a return that carries a value; falling off the end
    // and an empty return both arrive here with an empty type.
    if (runtime.returnValue.type.empty() && !function.returnsVoid) runtime.raiseError("Missing return value");
    const CodeNode& resultTarget = *node.child[0];
    if (isPresent(resultTarget)) storeResult(runtime, resultTarget);
    // Dropped even if there was no target, so that the value does not linger until a later return.
    // The Return signal ends here as well; the caller continues normally.
    runtime.returnValue.reset();
    return FlowSignal::Normal;
}

}  // namespace

void raiseIfCancelled(Runtime& runtime)
{
    // Without a hook no stop can be requested, and the call does nothing.
    if (runtime.cancelHook && runtime.cancelHook()) runtime.raiseCancelled();
}

FlowSignal Runtime::runStatementMeasured(const CodeNode& node)
{
    // Lives until executeStatement has returned or thrown, so nested statements fall within its
    // span.
    const ProfileScope scope(&profile, ProfileCategory::Statement);
    return executeStatement(node);
}

namespace {

// The runners of the kinds that programs run most; the others share runAnyStatement.
FlowSignal runDeclare(Runtime& runtime, const CodeNode& node)
{
    executeDeclare(runtime, node);
    return FlowSignal::Normal;
}

// Requires child[0] to be an int64 literal, which statementRunnerOf checks when it selects this
// runner.
FlowSignal runDeclareInt64Literal(Runtime& runtime, const CodeNode& node)
{
    runtime.declareInt64Literal(node.slot, *node.child[0], !node.flag, node.secondFlag);
    return FlowSignal::Normal;
}

FlowSignal runAssign(Runtime& runtime, const CodeNode& node)
{
    executeAssign(runtime, node);
    return FlowSignal::Normal;
}

FlowSignal runDisplay(Runtime& runtime, const CodeNode& node)
{
    executeDisplay(runtime, node);
    return FlowSignal::Normal;
}

// In a branch, the statement holds the block's lock while it runs.
template <StatementRunner Run>
FlowSignal runLockable(Runtime& runtime, const CodeNode& node)
{
    if (__builtin_expect(runtime.sharedMutex == nullptr, 1)) return Run(runtime, node);
    // Recursive, so that a thread already holding the lock may run another locking statement
    // inside this one. The guard also releases it when the statement throws.
    const std::lock_guard<std::recursive_mutex> lock(*runtime.sharedMutex);
    return Run(runtime, node);
}

}  // namespace

// Every node of a kind below runs by its runner, chosen here when it is compiled.
StatementRunner statementRunnerOf(const CodeNode& node)
{
    // A locked node of any kind but OpAssign goes to runAnyStatement, which has no case for
    // declarations, if, loops, return, calls or display. takesLock must therefore not be set on
    // those kinds.
    if (node.takesLock) return node.kind == KindCode::OpAssign ? &runLockable<&runAssign> : &runLockable<&runAnyStatement>;
    switch (node.kind) {
    case KindCode::Declare:
        // Deciding on the literal here spares the test each time the declaration runs.
        return node.child[0]->operand == OperandCode::Int64Literal ? &runDeclareInt64Literal : &runDeclare;
    case KindCode::OpAssign: return &runAssign;
    case KindCode::FlowIf: return &executeIf;
    case KindCode::FlowWhile: return &executeWhile;
    case KindCode::FlowFor: return &executeFor;
    case KindCode::FlowReturn: return &executeReturn;
    case KindCode::FnCall:
    case KindCode::FnRecurse: return &executeCall;
    case KindCode::IoDisplay:
    case KindCode::IoOutput: return &runDisplay;
    default: return &runAnyStatement;
    }
}

// The kinds without a runner of their own; kinds outside the kind table
// carry no code and are routed by their text.
FlowSignal runAnyStatement(Runtime& runtime, const CodeNode& node)
{
    switch (node.kind) {
    case KindCode::SysComment:
        break;
    case KindCode::NetConnect:
    case KindCode::NetClose:
    case KindCode::NetSend:
    case KindCode::NetReceive:
    case KindCode::NetAvailable:
    case KindCode::NetConnected:
        executeNetwork(runtime, node, *node.kindRef.text);
        break;
    case KindCode::OpSwap:
        executeSwap(runtime, node);
        break;
    case KindCode::FlowSwitch:
        return executeSwitch(runtime, node);
    case KindCode::FlowBreak:
        // Break and Continue do nothing but return their signal; the nearest enclosing
        // executeWhile or executeFor acts on it.
        return FlowSignal::Break;
    case KindCode::FlowContinue:
        return FlowSignal::Continue;
    case KindCode::FnParallel:
    case KindCode::FnAsync:
        // Both kinds share one entry point, which gets the whole node and can tell them apart by
        // its kind.
        runtime.parallel(node);
        break;
    case KindCode::FnWait:
        executeWait(runtime, node);
        break;
    case KindCode::FnTimer:
        executeTimer(runtime, node);
        break;
    case KindCode::FlowStop:
        // Loops and executeCall hand this signal on unchanged, which is how it leaves nested
        // blocks and functions.
        return FlowSignal::Stop;
    case KindCode::IoInput:
        executeInput(runtime, node);
        break;
    case KindCode::SysProgress:
        executeProgress(runtime, node);
        break;
    default:
        // A new kind that has neither a case here nor a runner ends up in executeRouted, which
        // raises an error unless a routed service or library row takes it.
        executeRouted(runtime, node);
        break;
    }
    return FlowSignal::Normal;
}

}  // namespace vek
