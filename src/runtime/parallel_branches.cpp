#include "runtime/runtime.h"

namespace vek {

// The branches of fn.parallel and fn.async do not run yet: the block stops
// the run as an unsupported statement.
void Runtime::parallel(const J& node)
{
    raiseError("Unsupported statement: " + node.member("kind").text);
}

}  // namespace vek
