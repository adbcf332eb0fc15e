#pragma once

namespace vek {
class CheckContext;
class J;
}  // namespace vek

namespace vek::library {

// op.copy, op.move, op.delete, op.find, op.sort and op.filter.
void checkManipulation(CheckContext& context, const J& node);

}  // namespace vek::library
