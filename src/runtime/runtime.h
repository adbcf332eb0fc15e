#pragma once

#include "core/json_node.h"
#include "core/kind_table.h"
#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"
#include "libraries/terminal.h"
#include "runtime/interpreter_options.h"
#include "runtime/kind_codes.h"
#include "runtime/member_keys.h"
#include "runtime/profiler.h"
#include "runtime/reusable_stack.h"
#include "runtime/scientific_frame.h"
#include "values/runtime_error.h"
#include "values/value.h"
#include "values/value_reference.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vek {

enum class FlowSignal { Normal = 0, Break = 1, Continue = 2, Return = 3, Stop = 4 };

struct FlowResult {
    FlowSignal signal = FlowSignal::Normal;
    Value value;
};

// One variable binding of a block scope: its name and its reference, read
// as a pair. A closed scope keeps its bindings' storage for the frame's next
// bindings, and with it every value object that nobody else holds.
struct Binding : std::pair<std::string, ValueReference> {
    // Ends the binding: a value object held by nobody else is emptied and
    // kept, any other is let go.
    void clear();
};

// One activation: the main program, a called function or a parallel branch.
struct CallFrame {
    // The bindings of one block, in definition order; a name occurs once.
    using BlockScope = ReusableStack<Binding>;
    static constexpr std::uint32_t kUnbound = 0xFFFFFFFFu;
    // Where the binding of a slot is: scopes[scope][binding], or nowhere.
    struct SlotRef {
        std::uint32_t scope = kUnbound;
        std::uint32_t binding = 0;
    };
    struct SlotUndo {
        std::uint32_t index;
        SlotRef previous;
    };

    // The open scopes, innermost last. Slots hold positions rather than
    // addresses, since bindings move when a scope's storage grows.
    ReusableStack<BlockScope> scopes;
    std::vector<SlotRef> slots;
    // The undo entries of all open scopes in order; scope k's start at undoStarts[k].
    std::vector<SlotUndo> slotUndo;
    std::vector<std::uint32_t> undoStarts;
    // Whether an open scope holds a binding that no slot designates; while
    // none does, the slots alone tell where a name is bound.
    bool unslottedBindings = false;

    void pushScope();
    void popScope();
    // Closes every scope, which leaves every slot unbound.
    void clear();
    void define(const std::string& name, ValueReference reference, std::uint32_t slotIndex);
    // The binding of the name in the innermost scope, or null.
    ValueReference* innermostBinding(const std::string& name, std::uint32_t slotIndex);
    // Binds a name that the innermost scope lacks.
    void addBinding(const std::string& name, ValueReference reference, std::uint32_t slotIndex);
    // define with a new root value. The value goes into a value object that
    // nobody else holds when there is one: the name's own (a redeclared loop
    // variable) or one kept from an ended binding.
    void defineValue(const std::string& name, Value&& value, bool writable, bool isProtected,
                     std::uint32_t slotIndex);
    // defineValue's binding, whose root value the caller then fills; it must
    // not be read before.
    Value& newValue(const std::string& name, bool writable, bool isProtected, std::uint32_t slotIndex);
    // The innermost binding of the name in any open scope, or null.
    const ValueReference* find(const std::string& name) const;
    // The binding a slot designates, or null when the slot is empty.
    const ValueReference* slotBinding(std::uint32_t slotIndex) const
    {
        const SlotRef slot = slots[slotIndex];
        return slot.scope == kUnbound ? nullptr : &scopes[slot.scope][slot.binding].second;
    }

private:
    // Makes the innermost scope's next binding current under the name.
    ValueReference& appendBinding(const std::string& name, std::uint32_t slotIndex);
};

constexpr std::size_t kMaxCallFrames = 128;

// What one branch of a parallel or async block leaves behind, and the state
// the branches of one block share (parallel_branches.cpp).
struct BranchResult;
struct BlockContext;

// The operators of a "binary" node, and of checkedIntegerOp.
enum class BinaryOp : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntegerDivide,
    Remainder,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Xor,
    Equal,
    NotEqual,
    Less,
    Greater,
    Unknown,
};

// The context of one execution of a validated program document.
class Runtime {
public:
    using SymbolTable = std::unordered_map<std::string, std::uint32_t>;

    SymbolTable* symbols = nullptr;
    std::map<std::string, std::string> fieldColumnTypes;
    // A popped frame keeps its storage for the next call.
    ReusableStack<CallFrame> frames;
    std::map<std::string, const J*> functions;
    std::chrono::steady_clock::time_point startTime;
    bool concurrent = false;
    std::shared_ptr<std::recursive_mutex> sharedMutex;
    std::function<void(std::uint64_t operations, const std::string& nodeId)> positionHook;
    const std::string* currentStatementId = nullptr;
    std::function<void(std::int64_t current, std::int64_t total, const std::string& text)> progressHook;
    ProfileStatistics profile;
    NativeAuditCounters auditCounters;
    bool profiling = false;
    bool nativeAudit = false;
    std::uint64_t operations = 0;
    std::uint64_t budget = 0;
    std::uint64_t outputBytes = 0;
    // The id of the node last counted by tick (or named by setLocation),
    // written out only when an error is raised and when a run ends.
    mutable std::string location;
    std::function<void(const std::string& text, bool lineBreak)> outputHook;
    std::function<void(const ScientificFrame& frame)> scientificHook;
    std::function<std::int64_t(const std::string& kind)> keyHook;
    library::Terminal terminal;
    std::function<void(const library::Terminal& terminal)> terminalHook;
    std::function<void(const std::string& nodeId, std::uint64_t callDepth)> debugHook;
    // When set, debugHook is called only while this flag is up: the debugger
    // raises it while a breakpoint, a step or a pause request may match.
    const std::atomic<bool>* debugArmed = nullptr;
    std::function<bool()> cancelHook;
    std::function<std::string(const std::string& prompt, const std::string& type)> inputHook;
    std::vector<std::string> callStackNames;
    // The functions entry of each call in progress, innermost last: the
    // names after the first of callStackNames, found without a search.
    std::vector<const std::map<std::string, const J*>::value_type*> activeCalls;
    library::FileServices services;

    explicit Runtime(std::uint64_t budget);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Sets profiling from the record.
    void configure(const InterpreterOptions& options);

    // Validates and runs a program document; throws RuntimeError on failure.
    void run(const J& program, std::function<void(const std::string&, bool)> output);

    FlowResult executeBlock(const J& statements);
    FlowResult executeStatement(const J& node);
    // executeBlock and executeStatement without building a FlowResult: the
    // value of a Return waits in returnValue for whoever ends the Return.
    FlowSignal runBlock(const J& statements);
    FlowSignal runStatement(const J& node);
    // runBlock in the innermost scope, which the caller has just opened for
    // the block alone (a function body in its parameters' scope): a name the
    // block declares there could only have shadowed one the caller bound.
    FlowSignal runBlockInScope(const J& statements);
    Value returnValue;
    void declareVariable(const std::string& name, Value&& value, bool writable, bool isProtected,
                         std::uint32_t symbolId);
    void pushFrameWithBindings(const std::map<std::string, ValueReference>& bindings);
    // The frame that pushFrame makes current, empty and with its slots
    // unbound; bindings may be defined in it while the caller's frame is
    // still current. frames.pop_back() removes the frame again.
    CallFrame& nextFrame();
    void pushFrame();

    // Counts one AST operation for the node; inline because every node pays
    // it. The host is asked about a stop and told the position once every
    // kHostPollOperations operations: a few microseconds of running apart.
    static constexpr std::uint64_t kHostPollOperations = 4096;
    void tick(const J& node)
    {
        locationNode_ = &node;
        if (++operations > budget) raiseBudgetExceeded();
        if ((operations & (kHostPollOperations - 1)) == 0) pollHost();
    }
    void setCurrentNode(const J& node)
    {
        currentStatementId = &node.member(keys::kId).text;
        if (debugHook && (!debugArmed || debugArmed->load(std::memory_order_acquire)))
            debugHook(*currentStatementId, frames.size());
    }
    // Makes the node the location of the errors raised from now on.
    void setLocation(const J& node) { locationNode_ = &node; }
    // Throws a run error at the current location: the one way the running program fails.
    [[noreturn]] void raiseError(const std::string& message, RunErrorKind kind = RunErrorKind::Failure) const;
    [[noreturn]] void raiseCancelled() const;

    Value evaluateExpression(const J& node);
    // evaluateExpression(node).boolValue, without building the value.
    bool evaluateCondition(const J& node);
    ValueReference resolveLvalue(const J& node);
    // resolveLvalue of a "var" node, without copying the binding; it stays
    // valid until the frame's bindings change.
    const ValueReference& resolveVariable(const J& var)
    {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
        tick(var);
        return lookupBinding(var);
    }
    // The designated element for writing: shared element vectors on the path are detached.
    Value& elementAt(const ValueReference& reference)
    {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Access);
        return reference.path.size() == 0 ? *reference.value : elementAtSteps(reference);
    }
    // The designated element for reading: nothing on the path is detached or copied.
    const Value& readElement(const ValueReference& reference);
    void storeThroughReference(const ValueReference& reference, Value value);
    // The steps of storeThroughReference around the write of the designated element.
    template <typename Write>
    void storeInto(const ValueReference& reference, const Write& write)
    {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Write);
        std::unique_lock<std::recursive_mutex> lock;
        if (sharedMutex) lock = std::unique_lock<std::recursive_mutex>(*sharedMutex);
        if (!reference.writable) raiseError("Read-only reference");
        write(elementAt(reference));
    }
    // target = evaluateExpression(node), where target is no place the
    // evaluation reads; a scalar result is written without building a value.
    void evaluateInto(const J& node, Value& target);
    // storeThroughReference(target, evaluateExpression(expression)); a scalar
    // result is stored without building a value.
    void storeExpression(const ValueReference& target, const J& expression);
    std::int64_t checkedIntegerOp(const std::string& op, std::int64_t a, std::int64_t b);
    Value makeFloat64(double value);

    void assignMatrixElement(const J& target, const J& valueNode);
    std::uint64_t matrixElementOffset(const Value& matrix, std::int64_t row, std::int64_t column);
    Value fillArrayValue(const std::string& type, const std::vector<std::uint64_t>& dims, std::size_t depth,
                         const Value& fill, const J& node);

    // Runs a fn.parallel or fn.async block and joins its branches.
    void parallel(const J& node);
    // The run report: the profile table when profiling, then the native audit.
    std::string profileReport() const;

    // The node's kind: its code's row, or the text of a kind outside the kind
    // table; as J::kindRef(true, false) without looking the table up.
    KindRef kindOf(const J& node) const
    {
        const std::uint16_t code = node.cachedKindCode;
        if (code == 0 || code >= kindCount_) return node.kindRef(false, false);
        return {code, &kindRows_[code], &kindRows_[code].name};
    }

    // The callbacks through which library code reaches this runtime.
    const library::RuntimeCallbacks& callbacks() const { return callbacks_; }

private:
    // Runs one process in a new branch runtime on the calling thread; every
    // failure goes into the result.
    static void runBranch(BlockContext& block, BranchResult& result, const J& process) noexcept;

    const J* locationNode_ = nullptr;
    library::RuntimeCallbacks callbacks_;
    const KindEntry* kindRows_ = nullptr;
    std::size_t kindCount_ = 0;

    void clearAfterRun();
    FlowSignal runStatements(const J& statements);
    [[noreturn]] void raiseBudgetExceeded() const;
    // The cancel test, then the position hook.
    void pollHost();
    std::string currentLocation() const;
    // The number itself; a NaN or an infinity is a run error.
    double finite(double number) const;

    static bool isKind(const J& node, std::uint16_t code) { return node.cachedKindCode == code; }
    // The slot cache's hit inline; every other case in searchBinding.
    const ValueReference& lookupBinding(const J& var)
    {
        if (!frames.empty()) {
            const CallFrame& frame = frames.back();
            const std::uint32_t slot = var.symbolId;
            if (slot != 0 && slot < frame.slots.size()) {
                if (const ValueReference* binding = frame.slotBinding(slot)) return *binding;
            }
        }
        return searchBinding(var);
    }
    const ValueReference& searchBinding(const J& var);
    // readPlace of a "var" node.
    const Value& readVariable(const J& var)
    {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Reference);
        tick(var);
        const ValueReference& binding = lookupBinding(var);
        ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
        return walkPath(binding);
    }
    const Value& readPlace(const J& node);
    const Value& readIndexedPlace(const J& node);
    const Value& walkPath(const ValueReference& reference) const
    {
        return reference.path.size() == 0 ? *reference.value : walkPathSteps(reference);
    }
    const Value& walkPathSteps(const ValueReference& reference) const;
    Value& elementAtSteps(const ValueReference& reference);
    Value evaluateCoded(const J& node, std::uint16_t code);
    Value evaluateUncoded(const J& node);
    Value evaluateLiteral(const J& node);
    struct Operand;
    Value evaluateBinary(const J& node);
    // Whether evaluateOperand reads the node's result in place.
    bool readsInPlace(const J& node) const
    {
        switch (static_cast<KindCode>(node.cachedKindCode)) {
        case KindCode::Var:
        case KindCode::Index:
        case KindCode::Binary:
            return true;
        case KindCode::Literal:
            return node.literalKind != J::LiteralKind::None;
        default:
            return false;
        }
    }
    Value evaluateInPlace(const J& node);
    [[gnu::always_inline]] inline void evaluateLocked(const J& node, Operand& operand);
    // Defined and used in binary_operators.cpp only, inline in its callers:
    // every operand of every operator passes here.
    [[gnu::always_inline]] inline void evaluateOperand(const J& node, Operand& operand);
    void evaluateOtherOperand(const J& node, Operand& operand);
    void evaluateBinaryInto(const J& node, Operand& result);
    [[gnu::always_inline]] inline void applyOperator(BinaryOp op, const Operand& left, const Operand& right,
                                                     Operand& result);
    int order(const Operand& left, const Operand& right) const;
    void concatenate(const Operand& left, const Operand& right, Operand& result);
    Value evaluateCast(const J& node);
    Value evaluateFill(const J& node);
    Value evaluateCollection(const J& node);
    Value evaluateDatabaseField(const J& node);
    Value evaluateOptional(const J& node, std::uint16_t code);
    Value evaluateSize(const J& node);
    Value evaluateBitFunction(const J& node, std::uint16_t code);
    Value evaluateTextFunction(const J& node, std::uint16_t code);
    Value evaluateMatrixElement(const J& node);
    Value evaluateMatrixExtent(const J& node, std::uint64_t axis);
};

}  // namespace vek
