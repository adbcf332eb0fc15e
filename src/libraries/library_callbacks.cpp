#include "libraries/library_callbacks.h"

#include <stdexcept>

namespace vek::library {

void RuntimeCallbacks::raise(const std::string& message) const
{
    if (fail) fail(message);
    // fail always throws; this keeps the promise of never returning if it did not.
    throw std::logic_error(message);
}

}  // namespace vek::library
