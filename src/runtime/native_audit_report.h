#pragma once

#include "runtime/profiler.h"

#include <string>

namespace vek {

// The native audit section of the run report; never fails.
std::string nativeAuditReport(const NativeAuditCounters& counters);

}  // namespace vek
