#include "libraries/drawing.h"

namespace vek::library {

// The drawing statements' operand checks are not in place yet.
void checkDraw(CheckContext&, const J&) {}

}  // namespace vek::library
