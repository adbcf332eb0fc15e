#pragma once

#include "values/value.h"
#include "values/value_reference.h"

#include <functional>
#include <string>

namespace vek {
class J;
}

namespace vek::library {

// How a library family reaches the running interpreter without knowing it:
// each callable holds only a pointer to the runtime.
struct RuntimeCallbacks {
    std::function<ValueReference(const J& target)> resolve;
    std::function<Value(const J& expression)> evaluate;
    std::function<Value&(const ValueReference& reference)> element;
    // Raises the run error located at the executing node; never returns.
    std::function<void(const std::string& message)> fail;
    std::function<void(const ValueReference& reference, Value value)> store;
    // Makes the node the location of the errors raised from now on.
    std::function<void(const J& node)> locate;

    [[noreturn]] void raise(const std::string& message) const;
    void locateAt(const J& node) const
    {
        if (locate) locate(node);
    }
};

}  // namespace vek::library
