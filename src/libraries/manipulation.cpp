#include "libraries/manipulation.h"

namespace vek::library {

// The collection operations' operand checks are not in place yet.
void checkManipulation(CheckContext&, const J&) {}

}  // namespace vek::library
