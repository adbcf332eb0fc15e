#pragma once

namespace vek {

// How a run is interpreted and measured; the defaults are the interpreter
// every run ships with: every cache on, no profiling.
struct InterpreterOptions {
    bool profiling = false;
    bool prepare = true;
    bool slotCache = true;
    bool inlinePaths = true;
    bool literalCache = true;

    // The tree is prepared whenever an option needs the prepared form.
    bool prepared() const { return prepare || slotCache || literalCache; }
};

}  // namespace vek
