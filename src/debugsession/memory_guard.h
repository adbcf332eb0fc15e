#pragma once

#include "platform/process_memory.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vek {

// One reading of the process's and the machine's memory; none where the
// system does not report it.
using MemoryReader = std::function<std::optional<platform::MemoryHeadroom>()>;

// Reads /proc on every call; the cgroup limit is read once, when the reader
// is made.
MemoryReader systemMemoryReader();

// The memory a run leaves the machine: at least 256 MiB, or 5% of the total
// when that is more, so that the editor and the desktop keep working.
std::uint64_t memoryReserveBytes(std::uint64_t totalBytes);
// A run that has grown the process by less than this is not what exhausts
// the machine, and goes on whatever other programs take.
constexpr std::uint64_t kRunGrowthBeforeStopBytes = 64u << 20;
// Whether a run that began with the process holding baselineResident, and
// held previousResident at the reading before, must stop before the kernel
// has to kill a process to reclaim memory: when what is available would not
// cover the reserve once the run grows again as much as since that reading.
// Readings come only every few thousand operations, and as many operations
// can take gigabytes, so the pace counts as well as the level.
bool memoryExhausted(const platform::MemoryHeadroom& now, std::uint64_t baselineResident,
                     std::uint64_t previousResident);

// Watches one run's memory from its worker. Readings are paced in wall time,
// so that a caller polling every few thousand operations pays one clock
// comparison per poll.
class MemoryGuard {
public:
    static constexpr std::int64_t kReadingIntervalNs = 20000000;

    MemoryGuard() = default;
    explicit MemoryGuard(MemoryReader reader);

    // Takes the baseline reading; `now` is steady-clock nanoseconds. A run
    // whose baseline cannot be read is not watched.
    void begin(std::int64_t now);
    // True when a reading taken now (at most one per interval) says the run
    // must stop.
    bool exhausted(std::int64_t now);

private:
    MemoryReader reader_;
    std::uint64_t baselineResident_ = 0;
    std::uint64_t previousResident_ = 0;
    std::int64_t nextReading_ = 0;
};

}  // namespace vek
