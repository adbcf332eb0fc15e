#include "libraries/drawing.h"

#include "core/json_node.h"

namespace vek::library {

// The drawing statements' operand checks are not in place yet.
void checkDraw(CheckContext&, const J&) {}

// The drawing statements' run-time half is not in place yet: it stops the run.
void executeDraw(const J& node, const RuntimeCallbacks& callbacks, const decltype(FileServices::textRaster)&)
{
    callbacks.raise("Unsupported statement: " + node.member("kind").text);
}

}  // namespace vek::library
