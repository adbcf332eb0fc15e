#pragma once

#include "runtime/runtime.h"

namespace vek {

// What raiseAsRunError makes of a standard exception that is neither a run
// error nor memory exhaustion.
enum class StandardErrors { Convert, PassThrough };

// Rethrows the exception being handled as a run error at the runtime's
// current location: a run error passes unchanged, memory exhaustion becomes
// kOutOfMemory (kind OutOfMemory), another standard exception becomes a run
// error with its text or passes unchanged, as `standard` says, and anything
// else passes unchanged. Call it only while an exception is being handled.
[[noreturn]] void raiseAsRunError(const Runtime& runtime, StandardErrors standard = StandardErrors::Convert);

// Runs a value-layer, library or service operation; whatever it throws
// leaves as raiseAsRunError makes it.
template <typename Operation>
auto withRunErrors(const Runtime& runtime, Operation&& operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (...) {
        raiseAsRunError(runtime);
    }
}

}  // namespace vek
