#pragma once

// What the statement executor's source files share.

#include "runtime/runtime.h"

namespace vek {

// After a service that may block: a stop requested meanwhile ends the run.
void raiseIfCancelled(Runtime& runtime);

// The ext.call statement: a native operation over matrix operands.
void executeNativeCall(Runtime& runtime, const CodeNode& node);

}  // namespace vek
