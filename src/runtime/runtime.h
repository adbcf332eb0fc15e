#pragma once

#include "core/json_node.h"
#include "core/kind_table.h"
#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"
#include "libraries/terminal.h"
#include "runtime/member_keys.h"
#include "runtime/profiler.h"
#include "runtime/scientific_frame.h"
#include "values/runtime_error.h"
#include "values/value.h"
#include "values/value_reference.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek {

enum class FlowSignal { Normal = 0, Break = 1, Continue = 2, Return = 3, Stop = 4 };

struct FlowResult {
    FlowSignal signal = FlowSignal::Normal;
    Value value;
};

// One activation: the main program, a called function or a parallel branch.
struct CallFrame {
    struct SlotUndo {
        std::uint32_t index;
        ValueReference* previous;
    };
    using BlockScope = std::map<std::string, ValueReference>;

    // Growing the vector moves the maps, never their bindings, so slots stay valid.
    std::vector<BlockScope> scopes;
    std::vector<ValueReference*> slots;
    // The undo log of scope k is slotUndo[k]; logs past the open scopes are
    // kept empty, for their storage.
    std::vector<std::vector<SlotUndo>> slotUndo;

    void pushScope();
    void popScope();
    void define(const std::string& name, ValueReference reference, std::uint32_t slotIndex);
};

// Whether a node's kind reference names the given kind: by code when the
// node was prepared, else by text.
bool kindIs(const KindRef& kind, std::uint16_t code, const char* name);

constexpr std::size_t kMaxCallFrames = 128;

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
    std::deque<CallFrame> frames;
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
    bool prepare = false;
    bool slotCache = false;
    bool inlinePaths = false;
    bool literalCache = false;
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
    std::function<bool()> cancelHook;
    std::function<std::string(const std::string& prompt, const std::string& type)> inputHook;
    std::vector<std::string> callStackNames;
    library::FileServices services;

    explicit Runtime(std::uint64_t budget);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Validates and runs a program document; throws RuntimeError on failure.
    void run(const J& program, std::function<void(const std::string&, bool)> output);

    FlowResult executeBlock(const J& statements);
    FlowResult executeStatement(const J& node);
    void declareVariable(const std::string& name, Value value, bool writable, bool isProtected,
                         std::uint32_t symbolId);
    void pushFrameWithBindings(const std::map<std::string, ValueReference>& bindings);
    // Removes the innermost frame (as frames.pop_back() does) and keeps its
    // storage for the next frame, so that a call allocates no frame.
    void popFrame();

    // Counts one AST operation for the node; inline because every node pays it.
    void tick(const J& node)
    {
        locationNode_ = &node;
        if (cancelHook && cancelHook()) raiseCancelled();
        if (++operations > budget) raiseBudgetExceeded();
        if (positionHook && (operations & 0xFFFu) == 0) reportPosition();
    }
    void setCurrentNode(const J& node);
    // Makes the node the location of the errors raised from now on.
    void setLocation(const J& node) { locationNode_ = &node; }
    [[noreturn]] void raiseError(const std::string& message) const;

    Value evaluateExpression(const J& node);
    ValueReference resolveLvalue(const J& node);
    // The designated element for writing: shared element vectors on the path are detached.
    Value& elementAt(const ValueReference& reference);
    // The designated element for reading: nothing on the path is detached or copied.
    const Value& readElement(const ValueReference& reference);
    void storeThroughReference(const ValueReference& reference, Value value);
    std::int64_t checkedIntegerOp(const std::string& op, std::int64_t a, std::int64_t b);
    Value makeFloat64(double value);

    void assignMatrixElement(const J& target, const J& valueNode);
    std::uint64_t matrixElementOffset(const Value& matrix, std::int64_t row, std::int64_t column);
    Value fillArrayValue(const std::string& type, const std::vector<std::uint64_t>& dims, std::size_t depth,
                         const Value& fill, const J& node);

    // Runs a fn.parallel or fn.async block and joins its branches.
    void parallel(const J& node);

    // As J::kindRef with the prepare option, without looking the table up.
    KindRef kindOf(const J& node) const
    {
        const std::uint16_t code = prepare ? node.cachedKindCode : 0;
        if (code == 0 || code >= kindCount_) return node.kindRef(false, false);
        return {code, &kindRows_[code], &kindRows_[code].name};
    }

    // The callbacks through which library code reaches this runtime.
    const library::RuntimeCallbacks& callbacks() const { return callbacks_; }

private:
    const J* locationNode_ = nullptr;
    std::vector<CallFrame> spareFrames_;
    library::RuntimeCallbacks callbacks_;
    const KindEntry* kindRows_ = nullptr;
    std::size_t kindCount_ = 0;

    void pushFrame();
    void clearAfterRun();
    [[noreturn]] void raiseCancelled() const;
    [[noreturn]] void raiseBudgetExceeded() const;
    void reportPosition();
    std::string currentLocation() const;
    // The number itself; a NaN or an infinity is a run error.
    double finite(double number) const;

    bool isKind(const J& node, std::uint16_t code, const std::string& name) const
    {
        const std::uint16_t cached = prepare ? node.cachedKindCode : 0;
        return cached != 0 ? cached == code : node.member(keys::kKind).text == name;
    }
    const ValueReference& lookupBinding(const J& var);
    const Value& readPlace(const J& node);
    const Value& readIndexedPlace(const J& node);
    const Value& walkPath(const ValueReference& reference) const;
    Value evaluateCoded(const J& node, std::uint16_t code);
    Value evaluateUncoded(const J& node);
    Value evaluateLiteral(const J& node);
    struct Operand;
    Value evaluateBinary(const J& node);
    void evaluateOperand(const J& node, Operand& operand);
    void evaluateBinaryInto(const J& node, Operand& result);
    void applyOperator(BinaryOp op, const Operand& left, const Operand& right, Operand& result);
    void applyArithmetic(BinaryOp op, const Operand& left, const Operand& right, Operand& result);
    std::int64_t integerArithmetic(BinaryOp op, std::int64_t a, std::int64_t b);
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
