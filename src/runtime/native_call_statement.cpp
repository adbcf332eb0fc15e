/*
 * Runs a native call statement: it resolves the target, turns the arguments into NativeMatrix
 * operands, hands them to the host's nativeCall service, and stores the result in the target as a
 * matrix64 or a float64[][]. Operands are checked for shape and finite values before the call, and
 * the result likewise after it. The target is written last, so an error on the way stops the run
 * before the store. When auditing is on, one AuditClock splits the time among five phases, and
 * sizes are added to the runtime's auditCounters.
 */
#include "runtime/statement_execution.h"

#include "runtime/kind_codes.h"
#include "core/member_keys.h"
#include "runtime/run_errors.h"
#include "values/numeric_buffer.h"
#include "values/runtime_limits.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vek {
namespace {

using library::NativeMatrix;

const std::string kMatrix64 = "matrix64";
const std::string kFloat64 = "float64";
const std::string kFloat64Row = "float64[]";

// These numbers index phaseNanoseconds and the report's label table, so a change of order or count
// has to be made in all three places.
enum Phase { EvaluateInputs = 0, FlattenInputs = 1, NativeService = 2, RebuildOutput = 3, AssignOutput = 4 };

// Adds the time since the last mark to a phase counter; reads no clock when
// the audit is off.
class AuditClock {
public:
    // A null counters pointer turns the clock off for its whole life; otherwise it must outlive
    // the clock, which only borrows it.
    explicit AuditClock(NativeAuditCounters* counters) : counters_(counters) { restart(); }

    void restart()
    {
        if (counters_) mark_ = std::chrono::steady_clock::now();
    }

    void charge(Phase phase)
    {
        if (!counters_) return;
        const auto now = std::chrono::steady_clock::now();
        counters_->phaseNanoseconds[phase] +=
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - mark_).count());
        // The end of one phase is the start of the next, so consecutive charges leave no gap and
        // count nothing twice. Call restart() first where the time since the last charge belongs
        // to no phase.
        mark_ = now;
    }

private:
    NativeAuditCounters* counters_;
    std::chrono::steady_clock::time_point mark_;
};

bool allFinite(const std::vector<double>& values)
{
    for (const double value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

// Never returns, which lets nativeOperand end in this call without a return value.
[[noreturn]] void raiseDimensions(Runtime& runtime)
{
    runtime.raiseError("Invalid native matrix dimensions");
}

// A matrix64 operand passes its buffer without a copy.
NativeMatrix matrixOperand(Runtime& runtime, const Value& value)
{
    const numeric::Buffer* buffer = value.buffer();
    if (!buffer || buffer->rank != 2) raiseDimensions(runtime);
    NativeMatrix operand;
    operand.rows = buffer->dims[0];
    operand.columns = buffer->dims[1];
    // The shape is checked before the product is formed, and the data must fill it exactly: 2 rows
    // by 3 columns need 6 numbers.
    if (!nativeShapeFits(operand.rows, operand.columns) || buffer->size() != operand.rows * operand.columns)
        raiseDimensions(runtime);
    if (!allFinite(buffer->data)) runtime.raiseError("Invalid native matrix value");
    // The operand shares the buffer and leaves its own values empty, whereas arrayOperand fills
    // values and leaves buffer unset.
    operand.buffer = value.sharedBuffer();
    return operand;
}

// A float64[][] operand is copied row by row; every row must be as long as the first.
NativeMatrix arrayOperand(Runtime& runtime, const Value& value)
{
    const std::vector<Value>& rows = value.elements();
    // The column count comes from the first row, so an empty array or an empty first row has no
    // usable shape.
    if (rows.empty() || rows.front().elementCount() == 0) raiseDimensions(runtime);
    NativeMatrix operand;
    operand.rows = rows.size();
    operand.columns = rows.front().elementCount();
    if (!nativeShapeFits(operand.rows, operand.columns)) raiseDimensions(runtime);
    operand.values.reserve(operand.rows * operand.columns);
    for (const Value& row : rows) {
        // The element type is checked as well as the length, since rows are Values of their own
        // and the outer type alone is not relied on.
        if (row.type != kFloat64Row || row.elementCount() != operand.columns)
            runtime.raiseError("Ragged native matrix");
        for (std::size_t i = 0; i < operand.columns; ++i) {
            const Value element = row.elementValue(i);
            if (element.type != kFloat64 || !std::isfinite(element.floatValue()))
                runtime.raiseError("Invalid native matrix value");
            // Rows are appended one after another, so element (r, c) lands at r * columns + c.
            operand.values.push_back(element.floatValue());
        }
    }
    return operand;
}

NativeMatrix nativeOperand(Runtime& runtime, const Value& value)
{
    if (value.type == kMatrix64) return matrixOperand(runtime, value);
    if (value.type == "float64[][]") return arrayOperand(runtime, value);
    raiseDimensions(runtime);
}

// A variable operand is read in place, neither evaluated nor copied.
std::vector<NativeMatrix> nativeOperands(Runtime& runtime, const std::vector<const CodeNode*>& arguments,
                                         AuditClock& clock, NativeAuditCounters* audit)
{
    std::vector<NativeMatrix> operands;
    operands.reserve(arguments.size());
    for (const CodeNode* node : arguments) {
        const CodeNode& argument = *node;
        clock.restart();
        Value evaluated;
        // Points at the temporary by default; the variable case below redirects it, so both cases
        // share the code after the branch.
        const Value* value = &evaluated;
        if (argument.kind == KindCode::Var) {
            ProfileScope scope(runtime.profiling ? &runtime.profile : nullptr, ProfileCategory::Expression);
            // This path bypasses evaluateExpression, so the tick and the profile scope for the
            // operand are made here.
            runtime.tick(argument);
            value = &runtime.readElement(runtime.resolveLvalue(argument), evaluated);
        } else {
            evaluated = runtime.evaluateExpression(argument);
        }
        if (audit) audit->inputBytes += memoryEstimate(*value);
        clock.charge(EvaluateInputs);
        operands.push_back(nativeOperand(runtime, *value));
        clock.charge(FlattenInputs);
        if (audit) audit->inputElements += operands.back().rows * operands.back().columns;
    }
    return operands;
}

// The result's values become the matrix's buffer without a copy.
Value matrixResult(Runtime& runtime, NativeMatrix& result)
{
    // Has to come before the move below, which empties result.values.
    if (!allFinite(result.values)) runtime.raiseError("Nonfinite native result");
    auto buffer = PayloadPtr<numeric::Buffer>::adopt(new numeric::Buffer());
    buffer->rank = 2;
    buffer->dims = {result.rows, result.columns, 0, 0};
    // Row-major strides: with 3 columns they are {3, 1}, so element (1, 2) is number 1 * 3 + 2 * 1
    // = 5.
    buffer->strides = {result.columns, 1, 0, 0};
    buffer->data = std::move(result.values);
    Value matrix;
    matrix.type = kMatrix64;
    matrix.setBuffer(std::move(buffer));
    return matrix;
}

Value arrayResult(Runtime& runtime, const NativeMatrix& result)
{
    std::vector<Value> rows(result.rows);
    const double* next = result.values.data();
    for (Value& row : rows) {
        // Checked row by row before the row is built; a bad number in a later row discards the
        // rows already made, and nothing has been stored yet.
        if (!std::all_of(next, next + result.columns, [](double number) { return std::isfinite(number); }))
            runtime.raiseError("Nonfinite native result");
        row.type = kFloat64Row;
        row.setFloat64Elements(std::vector<double>(next, next + result.columns));
        next += result.columns;
    }
    Value matrix;
    matrix.type = "float64[][]";
    matrix.setElements(std::move(rows));
    return matrix;
}

// A result must own its numbers in values: both builders read only that member, so one that
// carries a shared buffer is refused. The size test also keeps arrayResult's pointer within the
// data.
bool resultShapeFits(const NativeMatrix& result)
{
    return !result.buffer && nativeShapeFits(result.rows, result.columns) &&
           result.values.size() == result.rows * result.columns;
}

}  // namespace

// A call that fails before its store leaves the target unchanged.
void executeNativeCall(Runtime& runtime, const CodeNode& node)
{
    if (runtime.concurrent || !runtime.services.nativeCall)
        runtime.raiseError("Native service unavailable or unauthorized");
    // Resolved before the operands are evaluated, so a read-only target is refused before any
    // argument runs.
    const ValueReference target = runtime.resolveLvalue(*node.child[0]);
    if (!target.writable) runtime.raiseError("Read-only native target");
    Value scratch;
    // The type the target holds now decides the form of the result: matrix64 stays matrix64, and
    // anything else receives a float64[][].
    const bool asMatrix = runtime.readElement(target, scratch).type == kMatrix64;

    NativeAuditCounters* const audit = runtime.profiling || runtime.nativeAudit ? &runtime.auditCounters : nullptr;
    AuditClock clock(audit);
    const std::vector<NativeMatrix> operands = nativeOperands(runtime, node.list, clock, audit);

    clock.restart();
    runtime.setLocation(node);  // the service's errors stop the run at this statement, not at its last operand
    const std::string& operation = node.source->member(keys::kOperation).text;
    // Failures thrown by the service pass through withRunErrors, and the run's cancel hook goes
    // along so that the service can poll it.
    NativeMatrix result = withRunErrors(
        runtime, [&] { return runtime.services.nativeCall(operation, operands, runtime.cancelHook); });
    clock.charge(NativeService);
    // A cancellation that arrived during the call is raised here, before the result is examined or
    // stored.
    raiseIfCancelled(runtime);
    if (!resultShapeFits(result)) runtime.raiseError("Invalid native result shape");

    clock.restart();
    const std::uint64_t elements = result.rows * result.columns;
    Value output = asMatrix ? matrixResult(runtime, result) : arrayResult(runtime, result);
    if (audit) {
        audit->outputElements += elements;
        audit->outputBytes += memoryEstimate(output);
    }
    clock.charge(RebuildOutput);
    runtime.storeThroughReference(target, std::move(output));
    clock.charge(AssignOutput);
    // Counted only after the store, while input sizes and phase times were added along the way, so
    // a failed call can leave those without a completed call.
    if (audit) ++audit->completedCalls;
}

}  // namespace vek
