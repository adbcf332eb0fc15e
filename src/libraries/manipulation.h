#pragma once

#include "libraries/library_callbacks.h"

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// op.copy, op.move, op.delete, op.find, op.sort and op.filter.
void checkManipulation(CheckContext& context, const J& node);
void executeManipulation(const J& node, const RuntimeCallbacks& callbacks);

}  // namespace vek::library
