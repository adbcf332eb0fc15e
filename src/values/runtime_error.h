#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace vek {

// What ended a run, for the code that must tell the outcomes apart (a stop
// from a real failure, memory exhaustion from the rest) without reading
// the message.
enum class RunErrorKind : std::uint8_t {
    Failure,
    Cancelled,
    BudgetExceeded,
    OutOfMemory,
};

// The message of every wait and statement that a stop request ends.
inline const char* const kExecutionCancelled = "Execution cancelled";
// The message of a run that exhausted memory, or would have.
inline const char* const kOutOfMemory = "Out of memory";

// The failure of a run: an English message, where it happened (the
// executing node's id, or "input" / "keyboard") and its kind.
struct RuntimeError : std::runtime_error {
    std::string location;
    RunErrorKind kind;

    RuntimeError(std::string where, const std::string& message, RunErrorKind errorKind = RunErrorKind::Failure)
        : std::runtime_error(message), location(std::move(where)), kind(errorKind)
    {
    }
};

// The error of a wait or statement that a stop request ended at `where`.
inline RuntimeError cancellationAt(std::string where)
{
    return RuntimeError(std::move(where), kExecutionCancelled, RunErrorKind::Cancelled);
}

}  // namespace vek
