#pragma once

#include "libraries/library_callbacks.h"

#include <string>

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

void checkTreeAdd(CheckContext& context, const J& node);
// Type of a "tree", "tree_parent" or "tree_value" expression.
std::string inferTreeBuiltin(CheckContext& context, const J& node);

void executeTreeAdd(const J& node, const RuntimeCallbacks& callbacks);
Value evalTreeBuiltin(const J& node, const RuntimeCallbacks& callbacks);

}  // namespace vek::library
