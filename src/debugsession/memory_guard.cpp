/*
 * Decides from periodic memory readings whether a run must stop. MemoryGuard keeps the baseline
 * and the previous reading and hands both to memoryExhausted, so begin must precede exhausted.
 */
#include "debugsession/memory_guard.h"

#include <algorithm>
#include <utility>

namespace vek {

MemoryReader systemMemoryReader()
{
    const std::optional<std::uint64_t> cgroupLimit = platform::cgroupMemoryLimit();
    return [cgroupLimit]() -> std::optional<platform::MemoryHeadroom> {
        const std::optional<platform::ProcessMemory> process = platform::processMemory();
        const std::optional<platform::SystemMemory> system = platform::systemMemory();
        if (!process || !system) return std::nullopt;
        return platform::memoryHeadroom(*process, *system, cgroupLimit);
    };
}

std::uint64_t memoryReserveBytes(std::uint64_t totalBytes)
{
    // The 5% share takes over above a total of 5 GiB, where a twentieth equals 256 MiB.
    return std::max<std::uint64_t>(256u << 20, totalBytes / 20);
}

bool memoryExhausted(const platform::MemoryHeadroom& now, std::uint64_t baselineResident,
                     std::uint64_t previousResident)
{
    const auto growthSince = [&](std::uint64_t before) {
        // A process that has shrunk counts as zero growth; the unsigned difference would otherwise
        // wrap to a huge value.
        return now.residentBytes > before ? now.residentBytes - before : 0;
    };
    if (growthSince(baselineResident) < kRunGrowthBeforeStopBytes) return false;
    const std::uint64_t reserve = memoryReserveBytes(now.totalBytes);
    const std::uint64_t pace = growthSince(previousResident);
    // The first test keeps the subtraction from wrapping. With 1000 MiB available and a reserve of
    // 800, growth of 250 since the last reading stops the run, while 150 does not.
    return now.availableBytes < reserve || now.availableBytes - reserve < pace;
}

MemoryGuard::MemoryGuard(MemoryReader reader) : reader_(std::move(reader)) {}

void MemoryGuard::begin(std::int64_t now)
{
    const std::optional<platform::MemoryHeadroom> reading = reader_ ? reader_() : std::nullopt;
    // Dropping the reader makes later exhausted calls return false at once.
    if (!reading) reader_ = nullptr;
    baselineResident_ = reading ? reading->residentBytes : 0;
    previousResident_ = baselineResident_;
    nextReading_ = now + kReadingIntervalNs;
}

bool MemoryGuard::exhausted(std::int64_t now)
{
    if (!reader_ || now < nextReading_) return false;
    nextReading_ = now + kReadingIntervalNs;
    const std::optional<platform::MemoryHeadroom> reading = reader_();
    // A failed reading keeps the previous value, so the next pace spans a longer time.
    if (!reading) return false;
    const bool stop = memoryExhausted(*reading, baselineResident_, previousResident_);
    previousResident_ = reading->residentBytes;
    return stop;
}

}  // namespace vek
