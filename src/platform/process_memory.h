#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vek::platform {

struct ProcessMemory {
    std::uint64_t workingSetBytes = 0;
    std::uint64_t peakWorkingSetBytes = 0;
};

// The resident memory of this process and its peak; none where the system
// does not report them.
std::optional<ProcessMemory> processMemory();

// The two counters of a /proc/<pid>/status text (VmRSS and VmHWM, in kB);
// none unless both are present and well formed.
std::optional<ProcessMemory> parseProcessStatus(const std::string& status);

}  // namespace vek::platform
