#pragma once

namespace vek {

// How a run is measured; the defaults are those every run ships with.
struct InterpreterOptions {
    bool profiling = false;
};

}  // namespace vek
