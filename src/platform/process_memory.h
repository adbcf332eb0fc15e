#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The machine's physical memory and the part of it that can still be had
// without swapping (the kernel's own estimate, reclaimable caches included).
struct SystemMemory {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

// MemTotal and MemAvailable of a /proc/meminfo text; none unless both are
// present and well formed.
std::optional<SystemMemory> parseMemoryInfo(const std::string& meminfo);
// The machine's memory; none where the system does not report it.
std::optional<SystemMemory> systemMemory();

// The byte limit of a cgroup memory limit file (memory.max, or
// memory.limit_in_bytes of the older hierarchy); none for "max", an empty
// or malformed text.
std::optional<std::uint64_t> parseCgroupMemoryLimit(const std::string& text);
// The limit files that bound a process whose /proc/self/cgroup text is given:
// those of its own memory cgroup and of every ancestor up to the mounted root,
// for both hierarchies it names.
std::vector<std::string> cgroupMemoryLimitFiles(const std::string& procSelfCgroup);
// The smallest limit set on this process's memory cgroups; none when no
// limit is set or none can be read.
std::optional<std::uint64_t> cgroupMemoryLimit();

// What this process holds and what it may still take before the kernel has
// to reclaim memory by killing a process.
struct MemoryHeadroom {
    std::uint64_t residentBytes = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

// The machine's figures, narrowed by a cgroup limit smaller than the
// machine: the limit is then the total, and what the process does not yet
// hold of it bounds what is available.
MemoryHeadroom memoryHeadroom(const ProcessMemory& process, const SystemMemory& system,
                              std::optional<std::uint64_t> cgroupLimit);

}  // namespace vek::platform
