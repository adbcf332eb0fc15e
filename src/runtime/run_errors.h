#pragma once

#include "runtime/runtime.h"

#include <exception>

namespace vek {

// Runs a value-layer or library operation; a standard exception other than a
// run error becomes a run error with the exception's text, at the runtime's
// current location.
template <typename Operation>
auto withRunErrors(const Runtime& runtime, Operation&& operation) -> decltype(operation())
{
    try {
        return operation();
    } catch (const RuntimeError&) {
        throw;
    } catch (const std::exception& error) {
        runtime.raiseError(error.what());
    }
}

}  // namespace vek
