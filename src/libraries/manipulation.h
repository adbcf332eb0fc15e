#pragma once

#include "libraries/library_callbacks.h"

#include <string>

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// op.copy, op.move, op.delete, op.find, op.sort and op.filter.
void checkManipulation(CheckContext& context, const J& node);
void executeManipulation(const J& node, const RuntimeCallbacks& callbacks);

// What op.filter compares each element with: the filter value, the callbacks
// whose fail reports a mismatch, and one of "=", "!=", "<", ">", "<=", ">=".
struct FilterComparison {
    const Value& value;
    const RuntimeCallbacks& callbacks;
    const std::string& comparison;
};

// Whether the element passes the comparison; an element of another type than
// the filter value fails the run with "Filter type mismatch".
bool filterMatches(const FilterComparison& filter, const Value& element);

}  // namespace vek::library
