#pragma once

#include "runtime/runtime.h"

#include <exception>
#include <new>

namespace vek {

// The message of a run that exhausted memory, or would have.
inline const char* const kOutOfMemory = "Out of memory";

// Runs a value-layer or library operation; a standard exception other than a
// run error becomes a run error with the exception's text (kOutOfMemory for
// memory exhaustion), at the runtime's current location.
template <typename Operation>
auto withRunErrors(const Runtime& runtime, Operation&& operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (const RuntimeError&) {
        throw;
    } catch (const std::bad_alloc&) {
        runtime.raiseError(kOutOfMemory);
    } catch (const std::exception& error) {
        runtime.raiseError(error.what());
    }
}

}  // namespace vek
