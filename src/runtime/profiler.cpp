#include "runtime/profiler.h"

namespace vek {

namespace {

std::uint64_t nanosecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
}

}  // namespace

void ProfileScope::begin()
{
    totalAtStart_ = stats_->totalNanoseconds;
    start_ = std::chrono::steady_clock::now();
}

// Exclusive time: what nested scopes recorded meanwhile is not this scope's.
void ProfileScope::record()
{
    const std::uint64_t elapsed = nanosecondsBetween(start_, std::chrono::steady_clock::now());
    const std::uint64_t nested = stats_->totalNanoseconds - totalAtStart_;
    const std::uint64_t self = elapsed < nested ? 0 : elapsed - nested;
    const auto index = static_cast<std::size_t>(category_);
    stats_->calls[index] += 1;
    stats_->nanoseconds[index] += self;
    stats_->totalNanoseconds += self;
    stats_ = nullptr;
}

}  // namespace vek
