#pragma once

#include "core/json_node.h"
#include "core/kind_table.h"
#include "libraries/host_services.h"
#include "libraries/library_callbacks.h"
#include "libraries/terminal.h"
#include "runtime/interpreter_options.h"
#include "runtime/kind_codes.h"
#include "runtime/program_code.h"
#include "runtime/profiler.h"
#include "runtime/scientific_frame.h"
#include "values/runtime_error.h"
#include "values/value.h"
#include "values/value_reference.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vek {

// One variable slot of a frame. The slot holds its own variable's value; its
// binding designates that value, or the caller's place for a reference
// parameter, or the enclosing frame's variable in a parallel branch. The
// binding's pointer owns nothing: whatever it designates outlives the slot's
// binding (a caller's frame outlives its callee's, a block waits for its
// branches). An unbound slot designates its own value, emptied, without a
// path, so that binding it again costs a few stores.
struct FrameSlot {
    ValueReference binding;
    Value own;
    bool bound = false;

    FrameSlot() { designateOwn(); }
    // The binding may designate own: a copy would designate the original's.
    FrameSlot(const FrameSlot&) = delete;
    FrameSlot& operator=(const FrameSlot&) = delete;

    // Binds the slot to its own value, which the caller then fills; it must
    // not be read before. Inline: every declaration and value argument binds a slot.
    Value& bindNew(bool writable, bool isProtected)
    {
        if (bound && binding.value.get() != &own) unbind();
        binding.writable = writable;
        binding.isProtected = isProtected;
        bound = true;
        return own;
    }
    // Binds the slot to a place outside it.
    void bindPlace(ValueReference place)
    {
        if (bound) unbind();
        binding = std::move(place);
        bound = true;
    }
    // The slot's own value is emptied; a binding of a place outside the
    // slot lets that place go. Inline: every frame's end unbinds its slots.
    void unbind()
    {
        if (!bound) return;
        bound = false;
        if (binding.value.get() == &own) return own.reset();
        designateOwn();
        if (binding.path.size() != 0) binding.path = IndexPath();
    }

private:
    // Points the binding at own, sharing no ownership.
    void designateOwn() { binding.value = std::shared_ptr<Value>(std::shared_ptr<Value>(), &own); }
};

// One activation: the main program, a called function or a parallel branch.
// Its slots are a window of the runtime's slot stack, which never moves.
struct Frame {
    FrameSlot* slots = nullptr;
    std::uint32_t slotCount = 0;
    // Whose slots these are: the names they were declared with.
    const FunctionCode* function = nullptr;
};

// Unbinds the frame's slots [first, end) when it goes: the names a block or a
// loop declared, however it ends.
class ScopedSlots {
public:
    ScopedSlots(Frame& frame, std::uint32_t first, std::uint32_t end) : frame_(frame), first_(first), end_(end) {}
    ScopedSlots(const ScopedSlots&) = delete;
    ScopedSlots& operator=(const ScopedSlots&) = delete;
    ~ScopedSlots()
    {
        for (std::uint32_t slot = first_; slot < end_ && slot < frame_.slotCount; ++slot) frame_.slots[slot].unbind();
    }

private:
    Frame& frame_;
    std::uint32_t first_;
    std::uint32_t end_;
};

// The slot windows of the frames, innermost last: blocks of slots that stay
// where they are while the stack grows, so a slot's address lasts as long as
// its frame.
class SlotStack {
public:
    // Inline: every call takes a window and gives it back.
    FrameSlot* push(std::uint32_t count)
    {
        if (top_ && count <= end_ - top_) {
            FrameSlot* const window = top_;
            top_ += count;
            return window;
        }
        return pushInNewSegment(count);
    }
    // Unbinds the innermost window's slots and gives the window back.
    void pop(FrameSlot* window, std::uint32_t count)
    {
        for (std::uint32_t i = 0; i < count; ++i) window[i].unbind();
        top_ -= count;
        if (top_ == base_ && current_ > 0) leaveSegment();
    }
    void release();

private:
    static constexpr std::size_t kSegmentSlots = 1024;
    struct Segment {
        std::unique_ptr<FrameSlot[]> slots;
        std::size_t capacity = 0;
        // Slots in use, kept while a later segment is current.
        std::size_t used = 0;
    };
    FrameSlot* pushInNewSegment(std::uint32_t count);
    // Makes the segment below the emptied current one current.
    void leaveSegment();

    std::vector<Segment> segments_;
    std::size_t current_ = 0;
    // The first slot, the next free slot and the end of the current segment.
    FrameSlot* base_ = nullptr;
    FrameSlot* top_ = nullptr;
    FrameSlot* end_ = nullptr;
};

constexpr std::size_t kMaxCallFrames = 128;

// What one branch of a parallel or async block leaves behind, and the state
// the branches of one block share (parallel_branches.cpp).
struct BranchResult;
struct BlockContext;

// The context of one execution of a validated program document.
class Runtime {
public:
    std::map<std::string, std::string> fieldColumnTypes;
    // The frames in progress, innermost last; room for the deepest call
    // stack is reserved, so that no frame moves. Changed only by pushFrame,
    // popFrame and callFunction, which keep the current frame's slots at hand.
    std::vector<Frame> frames;
    // The pseudo function the call stack starts with: the main program's, or
    // a branch's process. Each later call is its frame's function.
    const FunctionCode* callRoot = nullptr;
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
    library::FileServices services;

    explicit Runtime(std::uint64_t budget);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Sets profiling from the record.
    void configure(const InterpreterOptions& options);

    // Validates, compiles and runs a program document; throws RuntimeError on failure.
    void run(const J& program, std::function<void(const std::string&, bool)> output);
    // Runs compiled code as it is, validated or not, with the hooks set.
    void execute(const ProgramCode& code);
    // The steps of execute around running the main body: the code's main
    // frame (of the given slot count) becomes current, then everything of
    // the run is let go.
    void enter(const ProgramCode& code, std::uint32_t mainSlots);
    void leave();

    // The names of the calls in progress, outermost first.
    std::vector<std::string> callStackNames() const;
    // The function of the innermost call: callRoot outside any call.
    const FunctionCode& currentFunction() const { return frames.size() > 1 ? *frames.back().function : *callRoot; }
    // Makes a frame of the function current, all its slots unbound.
    Frame& pushFrame(const FunctionCode& function, std::uint32_t slotCount);
    void popFrame();

    // Inline, so that the usual path goes straight to the block or the
    // statement; only a profiled run takes the way through a profile scope.
    FlowSignal runBlock(const CodeNode& block)
    {
        if (__builtin_expect(profiling, 0)) return runBlockMeasured(block);
        // A block that declares nothing has no slots to unbind when it ends.
        if (block.slot >= block.slotEnd) return runStatements<false>(block);
        return executeBlock(block);
    }
    FlowSignal runStatement(const CodeNode& node)
    {
        if (__builtin_expect(profiling, 0)) return runStatementMeasured(node);
        return executeStatement(node);
    }
    // Calls the function with these arguments; its Return value waits in returnValue.
    // Inline in the call statement, its one caller.
    [[gnu::always_inline]] inline FlowSignal callFunction(const FunctionCode& function,
                                                          const std::vector<const CodeNode*>& args);
    // The value of a Return waits here for whoever ends the Return.
    Value returnValue;
    // returnValue moved into a variable bound to a whole writable value, with
    // the variable's one count, when nothing is measured, no lock is wanted
    // and the count neither reaches the budget nor polls the host; false,
    // having done nothing, otherwise. Inline: every call with a result ends here.
    bool moveReturnValueInto(const CodeNode& var)
    {
        if (!plainOperands_ || !fitsBeforeTickLimit(1) || var.slot >= currentSlotCount_) return false;
        FrameSlot& slot = currentSlots_[var.slot];
        if (!slot.bound || !slot.binding.writable || slot.binding.path.size() != 0) return false;
        ++operations;
        locationId_ = var.id;
        *slot.binding.value = std::move(returnValue);
        return true;
    }
    // Binds the current frame's slot to a new root value.
    void declareVariable(std::uint32_t slot, Value&& value, bool writable, bool isProtected);
    // declareVariable(slot, evaluateExpression(init), ...): the expression is
    // evaluated before the slot is bound, a scalar result stored without
    // building a value.
    void declareExpression(std::uint32_t slot, const CodeNode& init, bool writable, bool isProtected);
    // declareExpression of an int64 literal: its one count taken and the
    // number stored in place, when nothing is measured and no branch lock is
    // wanted. Inline: a declaration's initial value is most often a literal.
    void declareInt64Literal(std::uint32_t slot, const CodeNode& literal, bool writable, bool isProtected)
    {
        if (!plainOperands_ || !fitsBeforeTickLimit(1) || slot >= currentSlotCount_)
            return declareExpression(slot, literal, writable, isProtected);
        ++operations;
        locationId_ = literal.id;
        currentSlots_[slot].bindNew(writable, isProtected).assignInt64(static_cast<std::int64_t>(literal.payload));
    }

    // Counts one AST operation for the node; inline because every node pays
    // it. The host is asked about a stop and told the position once every
    // kHostPollOperations operations: a few microseconds of running apart.
    static constexpr std::uint64_t kHostPollOperations = 4096;
    void tick(const CodeNode& node)
    {
        locationId_ = node.id;
        if (++operations >= tickLimit_) reachTickLimit();
    }
    // Two ticks of the node in one step, when neither reaches the budget nor
    // polls the host; false, counting nothing, otherwise.
    bool tickTwice(const CodeNode& node) { return tickMany(node, 2); }
    // Ticks of the node in one step, as for tickTwice.
    bool tickMany(const CodeNode& node, std::uint64_t ticks)
    {
        if (!fitsBeforeTickLimit(ticks)) return false;
        operations += ticks;
        locationId_ = node.id;
        return true;
    }
    // True when that many more operations neither exceed the budget nor
    // reach a multiple of kHostPollOperations, so that counting them in one
    // step is the same as one by one.
    bool fitsBeforeTickLimit(std::uint64_t ticks) const { return operations + ticks < tickLimit_; }
    void setCurrentNode(const CodeNode& node)
    {
        currentStatementId = node.id;
        if (debugHookAsked()) debugHook(*currentStatementId, frames.size());
    }
    // Whether the debugger hears of the current statement: one load decides.
    bool debugHookAsked() const { return askFlag_->load(std::memory_order_acquire); }
    // Makes the node the location of the errors raised from now on.
    void setLocation(const CodeNode& node) { locationId_ = node.id; }
    // Throws a run error at the current location: the one way the running program fails.
    [[noreturn]] void raiseError(const std::string& message, RunErrorKind kind = RunErrorKind::Failure) const;
    [[noreturn]] void raiseCancelled() const;

    Value evaluateExpression(const CodeNode& node);
    // evaluateExpression(node).boolValue(), without building the value.
    inline bool evaluateCondition(const CodeNode& node);
    ValueReference resolveLvalue(const CodeNode& node);
    // resolveLvalue of a "var" node, without copying the binding; it stays
    // valid as long as the slot's binding.
    const ValueReference& resolveVariable(const CodeNode& var)
    {
        if (__builtin_expect(profiling, 0)) return resolveVariableMeasured(var);
        return resolveVariableWith<false>(var);
    }
    [[gnu::cold, gnu::noinline]] const ValueReference& resolveVariableMeasured(const CodeNode& var)
    {
        return resolveVariableWith<true>(var);
    }
    template <bool Measuring>
    const ValueReference& resolveVariableWith(const CodeNode& var)
    {
        const OptionalScope<Measuring> scope(profile, ProfileCategory::Reference);
        tick(var);
        return lookupBinding(var);
    }
    // The compiled form of a document node that a library family hands back.
    const CodeNode& compiled(const J& node) const;
    // The designated element for writing: shared element vectors on the path
    // are detached. An element of an array held as numbers has no value of its
    // own: that array's numbers become values first (storeInto writes a number
    // in place instead).
    Value& elementAt(const ValueReference& reference)
    {
        ProfileScope scope(profiling ? &profile : nullptr, ProfileCategory::Access);
        return reference.path.size() == 0 ? *reference.value : elementAtSteps(reference);
    }
    // elementAt(reference) = element, a number written in place.
    void writeElement(const ValueReference& reference, Value element);
    // True when the reference designates a number of an array held as numbers.
    bool inNumbers(const ValueReference& reference) const;
    // The designated element for reading: nothing on the path is detached or
    // copied. An element held as a number is made in scratch, which is returned.
    const Value& readElement(const ValueReference& reference, Value& scratch);
    void storeThroughReference(const ValueReference& reference, Value value);
    // The steps of storeThroughReference around the write of the designated element.
    template <typename Write>
    void storeInto(const ValueReference& reference, const Write& write)
    {
        if (__builtin_expect(profiling, 0)) return storeIntoMeasured(reference, write);
        storeIntoWith<false>(reference, write);
    }
    template <typename Write>
    [[gnu::cold, gnu::noinline]] void storeIntoMeasured(const ValueReference& reference, const Write& write)
    {
        storeIntoWith<true>(reference, write);
    }
    template <bool Measuring, typename Write>
    [[gnu::always_inline]] inline void storeIntoWith(const ValueReference& reference, const Write& write)
    {
        const StoreGuard<Measuring> guard(*this, reference);
        if (reference.path.size() != 0) return storeIntoSteps(reference, write);
        const OptionalScope<Measuring> access(profile, ProfileCategory::Access);
        write(*reference.value);
    }
    // storeInto's write of an element, kept out of the variable stores' way.
    template <typename Write>
    [[gnu::noinline]] void storeIntoSteps(const ValueReference& reference, const Write& write)
    {
        ProfileScope access(profiling ? &profile : nullptr, ProfileCategory::Access);
        const std::size_t index = reference.path[reference.path.size() - 1];
        Value& container = containerAtSteps(reference);
        if (!container.holdsNumbers()) return write(container.mutableElements()[index]);
        Value element = container.elementValue(index);
        write(element);
        container.setElementValue(index, std::move(element));
    }
    // A store's profile scope (when measuring) and branch lock, made once the
    // reference is known writable.
    template <bool Measuring>
    class StoreGuard {
    public:
        StoreGuard(Runtime& runtime, const ValueReference& reference)
            : scope_(runtime.profile, ProfileCategory::Write), mutex_(runtime.sharedMutex.get())
        {
            if (mutex_) mutex_->lock();
            if (!reference.writable) {
                unlock();
                runtime.raiseError("Read-only reference");
            }
        }
        ~StoreGuard() { unlock(); }
        StoreGuard(const StoreGuard&) = delete;
        StoreGuard& operator=(const StoreGuard&) = delete;

    private:
        void unlock()
        {
            if (mutex_) mutex_->unlock();
            mutex_ = nullptr;
        }
        OptionalScope<Measuring> scope_;
        std::recursive_mutex* mutex_;
    };
    // target = evaluateExpression(node), where target is no place the
    // evaluation reads; a scalar result is written without building a value.
    [[gnu::always_inline]] inline void evaluateInto(const CodeNode& node, Value& target);
    // evaluateInto's one-step int64 form alone: false, having done nothing,
    // where evaluateInto takes the long way.
    [[gnu::always_inline]] inline bool evaluateIntegerInto(const CodeNode& node, Value& target);
    // storeThroughReference(target, evaluateExpression(expression)); a scalar
    // result is stored without building a value.
    void storeExpression(const ValueReference& target, const CodeNode& expression);
    std::int64_t checkedIntegerOp(BinaryOp op, std::int64_t a, std::int64_t b);
    Value makeFloat64(double value);

    void assignMatrixElement(const CodeNode& target, const CodeNode& valueNode);
    std::uint64_t matrixElementOffset(const Value& matrix, std::int64_t row, std::int64_t column);
    Value fillArrayValue(const std::string& type, const std::vector<std::uint64_t>& dims, std::size_t depth,
                         const Value& fill, const CodeNode& node);

    // Runs a fn.parallel or fn.async block and joins its branches.
    void parallel(const CodeNode& node);
    // The run report: the profile table when profiling, then the native audit.
    std::string profileReport() const;

    // The callbacks through which library code reaches this runtime.
    const library::RuntimeCallbacks& callbacks() const { return callbacks_; }
    const ProgramCode* program() const { return program_; }

private:
    // Runs one process in a new branch runtime on the calling thread; every
    // failure goes into the result.
    static void runBranch(BlockContext& block, BranchResult& result, const CodeNode& process) noexcept;

    const ProgramCode* program_ = nullptr;
    const std::string* locationId_ = nullptr;
    // runBlock and runStatement without their profile scopes, and within them.
    FlowSignal executeBlock(const CodeNode& block);
    // The block's statements in order, until one ends the block; each one
    // measured when Measuring (profiling does not change during a run).
    template <bool Measuring>
    FlowSignal runStatements(const CodeNode& block)
    {
        for (const CodeNode* statement : block.list) {
            const FlowSignal signal = Measuring ? runStatementMeasured(*statement) : executeStatement(*statement);
            if (signal != FlowSignal::Normal) return signal;
        }
        return FlowSignal::Normal;
    }
    // Counts the statement, takes its position, then runs it by its runner.
    // Inline: the statements of a block run in its loop.
    FlowSignal executeStatement(const CodeNode& node)
    {
        // Read once: the stores below could otherwise be taken to change it.
        const std::string* const id = node.id;
        locationId_ = id;
        if (++operations >= tickLimit_) reachTickLimit();
        currentStatementId = id;
        if (debugHookAsked()) debugHook(*id, frames.size());
        return node.run(*this, node);
    }
    // Whether integer operands may be read in one step (nothing measured, no
    // branch lock): set by settleOptions from the options a run starts with.
    bool plainOperands_ = false;
    // What debugHookAsked reads: without debugHook a flag that is always
    // down, else debugArmed or, when none is given, a flag always up.
    static inline const std::atomic<bool> kNeverAsk{false};
    static inline const std::atomic<bool> kAlwaysAsk{true};
    const std::atomic<bool>* askFlag_ = &kNeverAsk;
    // Takes plainOperands_ and askFlag_ from the options and hooks a run starts with.
    void settleOptions()
    {
        plainOperands_ = !profiling && !sharedMutex;
        askFlag_ = !debugHook ? &kNeverAsk : debugArmed ? debugArmed : &kAlwaysAsk;
    }
    [[gnu::cold]] FlowSignal runBlockMeasured(const CodeNode& block);
    [[gnu::cold]] FlowSignal runStatementMeasured(const CodeNode& node);
    library::RuntimeCallbacks callbacks_;
    SlotStack slotStack_;

    [[noreturn]] void raiseBudgetExceeded() const;
    // The count at which tick has more to do than count: one past the budget
    // or the next multiple of kHostPollOperations, whichever comes first. It
    // may lag behind (as when branches' counts are added): reachTickLimit
    // then only sets it again.
    std::uint64_t tickLimit_ = 0;
    // What tick does at its limit: the budget test and the host's poll, then the next limit.
    [[gnu::cold, gnu::noinline]] void reachTickLimit();
    void setTickLimit();
    // The cancel test, then the position hook.
    void pollHost();
    std::string currentLocation() const;
    // The number itself; a NaN or an infinity is a run error.
    double finite(double number) const;

    // The current frame's slots, kept beside frames so that a variable read
    // starts from the runtime itself.
    FrameSlot* currentSlots_ = nullptr;
    std::uint32_t currentSlotCount_ = 0;
    // Makes a frame of the window current. The fields are stored one by one
    // and the current slots taken from the arguments: a frame built whole and
    // read back at once stalls on the stores.
    void enterFrame(FrameSlot* slots, std::uint32_t slotCount, const FunctionCode& function)
    {
        Frame& frame = frames.emplace_back();
        frame.slots = slots;
        frame.slotCount = slotCount;
        frame.function = &function;
        currentSlots_ = slots;
        currentSlotCount_ = slotCount;
    }
    // The current frame's slot, bound to a new root value.
    Value& bindSlot(std::uint32_t slot, bool writable, bool isProtected)
    {
        if (slot >= currentSlotCount_) raiseError("Unknown variable");
        return currentSlots_[slot].bindNew(writable, isProtected);
    }
    // Ends the innermost frame, the call's on this window, and makes the
    // caller's slots current again.
    void leaveCall(FrameSlot* window, std::uint32_t slotCount, FrameSlot* callerSlots, std::uint32_t callerSlotCount)
    {
        slotStack_.pop(window, slotCount);
        frames.pop_back();
        currentSlots_ = callerSlots;
        currentSlotCount_ = callerSlotCount;
    }
    // Takes the current frame's slots from frames after it changed.
    void syncCurrentFrame()
    {
        currentSlots_ = frames.empty() ? nullptr : frames.back().slots;
        currentSlotCount_ = frames.empty() ? 0 : frames.back().slotCount;
    }

    const ValueReference& lookupBinding(const CodeNode& var)
    {
        if (var.slot < currentSlotCount_) {
            const FrameSlot& slot = currentSlots_[var.slot];
            if (slot.bound) return slot.binding;
        }
        raiseError("Unknown variable");
    }
    // Applies use to the binding a "var" node reads, with readVariable's tick
    // (unless already counted) and, when measuring, its profile scopes.
    template <bool Measuring, typename Use>
    [[gnu::always_inline]] inline decltype(auto) useVariableWith(const CodeNode& var, const Use& use, bool counted)
    {
        const OptionalScope<Measuring> scope(profile, ProfileCategory::Reference);
        if (!counted) tick(var);
        const ValueReference& binding = lookupBinding(var);
        const OptionalScope<Measuring> access(profile, ProfileCategory::Access);
        return use(binding);
    }
    // readPlace of a "var" node.
    const Value& readVariable(const CodeNode& var, Value& scratch)
    {
        const auto read = [&](const ValueReference& binding) -> const Value& { return walkPath(binding, scratch); };
        if (__builtin_expect(profiling, 0)) return useVariableWith<true>(var, read, false);
        return useVariableWith<false>(var, read, false);
    }
    // The place a node designates, read in place; an element held as a number
    // is made in scratch, which is returned.
    const Value& readPlace(const CodeNode& node, Value& scratch);
    const Value& readIndexedPlace(const CodeNode& node, Value& scratch);
    const Value& walkPath(const ValueReference& reference, Value& scratch) const
    {
        return reference.path.size() == 0 ? *reference.value : walkPathSteps(reference, scratch);
    }
    const Value& walkPathSteps(const ValueReference& reference, Value& scratch) const;
    // The value holding the last step's element, every step bounds-checked and detached.
    Value& containerAtSteps(const ValueReference& reference);
    Value& elementAtSteps(const ValueReference& reference);
    Value evaluateCoded(const CodeNode& node);
    Value evaluateOutside(const CodeNode& node);
    Value evaluateLiteral(const CodeNode& node);
    struct Operand;
    Value evaluateBinary(const CodeNode& node);
    // Whether evaluateOperand reads the node's result in place.
    static bool readsInPlace(const CodeNode& node)
    {
        switch (node.kind) {
        case KindCode::Var:
        case KindCode::Index:
        case KindCode::Binary:
            return true;
        case KindCode::Literal:
            return node.literal != ScalarLiteral::None;
        default:
            return false;
        }
    }
    Value evaluateInPlace(const CodeNode& node);
    [[gnu::always_inline]] inline void evaluateLocked(const CodeNode& node, Operand& operand);
    // Defined and used in binary_operators.cpp only, inline in its callers:
    // every operand of every operator passes here.
    [[gnu::always_inline]] inline void evaluateOperand(const CodeNode& node, Operand& operand);
    template <bool Measuring>
    [[gnu::always_inline]] inline void evaluateCodedOperand(const CodeNode& node, Operand& operand);
    [[gnu::cold, gnu::noinline]] void evaluateOperandMeasured(const CodeNode& node, Operand& operand);
    void evaluateOtherOperand(const CodeNode& node, Operand& operand);
    void evaluateBinaryInto(const CodeNode& node, Operand& result);
    [[gnu::always_inline]] inline void applyOperator(BinaryOp op, const Operand& left, const Operand& right,
                                                     Operand& result);
    struct IntegerResult;
    template <bool MayMeasure = true>
    [[gnu::always_inline]] inline bool applyIntegerOperator(BinaryOp op, std::int64_t a, std::int64_t b,
                                                            IntegerResult& result);
    [[gnu::always_inline]] inline bool quickInteger(const CodeNode& node, IntegerResult& result);
    // evaluateCondition, evaluateInto and declareExpression when quickInteger declines.
    [[gnu::noinline]] bool evaluateConditionOperand(const CodeNode& node);
    [[gnu::noinline]] void evaluateIntoOperand(const CodeNode& node, Value& target);
    [[gnu::noinline]] void declareOperand(std::uint32_t slot, const CodeNode& init, bool writable, bool isProtected);
    [[gnu::always_inline]] inline bool readIntegerLeaf(const CodeNode& leaf, std::int64_t& value) const;
    [[gnu::always_inline]] inline const Value* peekVariable(const CodeNode& var) const;
    bool peekIntegerElement(const CodeNode& element, std::int64_t& value) const;
    [[gnu::always_inline]] inline bool readIntegerOperands(const CodeNode& node, std::int64_t& a, std::int64_t& b);
    int order(const Operand& left, const Operand& right) const;
    void concatenate(const Operand& left, const Operand& right, Operand& result);
    Value evaluateCast(const CodeNode& node);
    Value evaluateFill(const CodeNode& node);
    Value evaluateCollection(const CodeNode& node);
    Value evaluateDatabaseField(const CodeNode& node);
    Value evaluateOptional(const CodeNode& node);
    Value evaluateSize(const CodeNode& node);
    Value evaluateBitFunction(const CodeNode& node);
    Value evaluateTextFunction(const CodeNode& node);
    Value evaluateMatrixElement(const CodeNode& node);
    Value evaluateMatrixExtent(const CodeNode& node, std::uint64_t axis);
};

}  // namespace vek
