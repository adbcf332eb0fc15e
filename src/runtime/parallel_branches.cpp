#include "runtime/runtime.h"

#include "platform/worker_thread.h"
#include "runtime/kind_codes.h"
#include "core/member_keys.h"
#include "runtime/run_errors.h"
#include "values/runtime_limits.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vek {

struct BranchResult {
    std::uint64_t operations = 0;
    std::string output;
    std::exception_ptr error;
};

// A protected variable of the frame that starts the block, by its slot.
struct SharedBinding {
    std::uint32_t slot;
    ValueReference binding;
};

struct BlockContext {
    BlockContext(std::uint64_t budget, Runtime& runtime, const Frame& frame, std::vector<SharedBinding> bindings)
        : branchBudget(budget), parent(runtime), parentFrame(frame), sharedBindings(std::move(bindings))
    {
    }

    std::uint64_t branchBudget;
    Runtime& parent;
    const Frame& parentFrame;
    std::vector<SharedBinding> sharedBindings;
    std::shared_ptr<std::recursive_mutex> sharedMutex;
    std::mutex readLock;
    std::atomic<bool> abort{false};
    std::mutex cancelLock;
};

namespace {

const char* const kThreadStartFailed = "Parallel process thread could not be started";

// The protected variables bound in the frame. A branch's names resolve to
// the slots they resolve to in the frame, so a non-protected inner variable
// still hides an outer protected one of the same name: its slot is not shared.
std::vector<SharedBinding> protectedBindings(const Frame& frame)
{
    std::vector<SharedBinding> shared;
    for (std::uint32_t slot = 0; slot < frame.slotCount; ++slot) {
        const FrameSlot& entry = frame.slots[slot];
        if (entry.bound && entry.binding.isProtected) shared.push_back({slot, entry.binding});
    }
    return shared;
}

void recordFailure(BlockContext& block, BranchResult& result, std::exception_ptr error) noexcept
{
    result.error = std::move(error);
    block.abort.exchange(true);
}

// Building the error may itself fail; whatever comes of it is the branch's error.
std::exception_ptr threadStartFailure(const std::string& location) noexcept
{
    try {
        throw RuntimeError(location, kThreadStartFailed);
    } catch (...) {
        return std::current_exception();
    }
}

// Starts one branch on a thread of its own; a branch whose thread cannot be
// started fails at once, which stops its siblings.
template <typename Work>
void startBranch(BlockContext& block, BranchResult& result, const std::string& location,
                 platform::StackThread& thread, Work work) noexcept
{
    bool started = false;
    try {
        started = thread.start(platform::kWorkerStackBytes, std::move(work));
    } catch (...) {
        started = false;
    }
    if (!started) recordFailure(block, result, threadStartFailure(location));
}

// The failure being handled, as the branch's run error where raiseAsRunError
// makes one: memory exhaustion is located in the branch, like its other errors.
std::exception_ptr branchFailure(const Runtime& branch) noexcept
{
    try {
        raiseAsRunError(branch, StandardErrors::PassThrough);
    } catch (...) {
        return std::current_exception();
    }
}

bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError& failure) {
        return failure.kind == RunErrorKind::Cancelled;
    } catch (...) {
        return false;
    }
}

// A real failure wins over the cancellations it caused; among real failures
// (and among cancellations) the earliest branch in body order wins.
void rethrowBranchError(const std::vector<BranchResult>& results)
{
    std::exception_ptr first;
    for (const BranchResult& result : results) {
        if (!result.error) continue;
        if (!first) first = result.error;
        if (!isCancellation(result.error)) std::rethrow_exception(result.error);
    }
    if (first) std::rethrow_exception(first);
}

// The branch runtime: the parent's options and tables, its own budget,
// frames and captured output, and of the host only cancellation and readText.
void configureBranch(Runtime& branch, BlockContext& block, BranchResult& result)
{
    const Runtime& parent = block.parent;
    branch.concurrent = true;
    branch.fieldColumnTypes = parent.fieldColumnTypes;
    branch.startTime = parent.startTime;
    branch.callRoot = &parent.program()->process();
    branch.sharedMutex = block.sharedMutex;
    branch.outputHook = [&result](const std::string& text, bool lineBreak) {
        result.output += text;
        if (lineBreak) result.output += '\n';
    };
    branch.cancelHook = [&block] {
        if (block.abort.load()) return true;
        std::lock_guard<std::mutex> lock(block.cancelLock);
        return block.parent.cancelHook ? block.parent.cancelHook() : false;
    };
    if (parent.services.readText) {
        branch.services.readText = [&block](const std::string& name) {
            std::lock_guard<std::mutex> lock(block.readLock);
            return block.parent.services.readText(name);
        };
    }
}

}  // namespace

void Runtime::runBranch(BlockContext& block, BranchResult& result, const CodeNode& process) noexcept
{
    result = BranchResult{};
    try {
        Runtime branch(block.branchBudget);
        configureBranch(branch, block, result);
        branch.program_ = block.parent.program_;
        branch.settleOptions();
        try {
            Frame& frame = branch.pushFrame(*block.parentFrame.function, block.parentFrame.slotCount);
            for (const SharedBinding& shared : block.sharedBindings) frame.slots[shared.slot].bindPlace(shared.binding);
            branch.runBlock(*process.block);
        } catch (...) {
            recordFailure(block, result, branchFailure(branch));
        }
        result.operations = branch.operations;
    } catch (...) {
        recordFailure(block, result, std::current_exception());
    }
}

// Every branch has ended before anything is counted, rethrown or emitted.
void Runtime::parallel(const CodeNode& node)
{
    if (concurrent) raiseError("Nested Parallel is not supported");
    const std::vector<const CodeNode*>& processes = node.list;
    if (processes.empty()) return;
    const std::uint64_t branchBudget = (budget - operations) / processes.size();
    if (branchBudget == 0) raiseError("Instruction budget exceeded", RunErrorKind::BudgetExceeded);

    BlockContext block(branchBudget, *this, frames.back(), protectedBindings(frames.back()));
    if (!block.sharedBindings.empty()) block.sharedMutex = std::make_shared<std::recursive_mutex>();
    std::vector<BranchResult> results(processes.size());
    {
        // An async block runs its task on a thread and its continuation here.
        const bool async = node.kind == KindCode::FnAsync;
        const std::size_t tasks = async ? 1 : processes.size();
        // Declared after the context and the results, so that they are joined
        // before either goes, whatever happens here.
        std::vector<platform::StackThread> threads(tasks);
        const std::string& location = *node.id;
        for (std::size_t i = 0; i < tasks; ++i)
            startBranch(block, results[i], location, threads[i],
                        [&block, &results, &processes, i] { runBranch(block, results[i], *processes[i]); });
        for (std::size_t i = tasks; i < processes.size(); ++i) runBranch(block, results[i], *processes[i]);
        for (platform::StackThread& thread : threads) thread.join();
    }

    for (const BranchResult& result : results) operations += result.operations;
    rethrowBranchError(results);
    for (const BranchResult& result : results) {
        outputBytes += result.output.size();
        if (outputBytes > runtimeLimits().textBytes) raiseError("Output limit exceeded");
    }
    if (!outputHook) return;
    for (const BranchResult& result : results) outputHook(result.output, false);
}

}  // namespace vek
