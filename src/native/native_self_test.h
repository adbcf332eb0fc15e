#pragma once

#include "native/native_module.h"

#include <string>

namespace vek::native {

// Calls one matrix operation of an open module on fixed samples, on the
// calling thread and without a context: the product of A (2 x 3) and
// B (3 x 2) when `multiply`, else the transpose of A. True when both the
// shape query and the fill return VEK_OK with the expected float64 shape
// and every element is finite and within 1e-12 of the expected value.
bool runNativeSelfTest(const Module& module, const std::string& operationId, bool multiply);

}  // namespace vek::native
