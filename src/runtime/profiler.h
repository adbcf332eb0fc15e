#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vek {

enum class ProfileCategory : int {
    Statement = 0,
    Expression = 1,
    Reference = 2,
    Access = 3,
    Write = 4,
    Declare = 5,
    IntegerArithmetic = 6,
    Block = 7,
};

struct ProfileStatistics {
    std::array<std::uint64_t, 8> calls{};
    std::array<std::uint64_t, 8> nanoseconds{};
    std::uint64_t totalNanoseconds = 0;
};

// Nanoseconds of the five native-call phases, then the call and size counters.
struct NativeAuditCounters {
    std::array<std::uint64_t, 5> phaseNanoseconds{};
    std::uint64_t completedCalls = 0;
    std::uint64_t inputBytes = 0;
    std::uint64_t outputBytes = 0;
    std::uint64_t inputElements = 0;
    std::uint64_t outputElements = 0;
};

// Measures the exclusive time of one operation; free when stats is null.
class ProfileScope {
public:
    // Inline so that a scope with null stats costs one pointer test each way;
    // only a measuring scope fills in the rest, out of the way.
    ProfileScope(ProfileStatistics* stats, ProfileCategory category) : stats_(stats)
    {
        if (__builtin_expect(stats_ != nullptr, 0)) begin(category);
    }
    ~ProfileScope() { stop(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
    void stop()
    {
        if (__builtin_expect(stats_ != nullptr, 0)) record();
    }

private:
    [[gnu::cold]] void begin(ProfileCategory category);
    // Adds the self time once; later stops do nothing.
    [[gnu::cold]] void record();

    ProfileStatistics* stats_;
    ProfileCategory category_;
    std::uint64_t totalAtStart_;
    std::chrono::steady_clock::rep startTicks_;
};

// A ProfileScope on the statistics when Measuring; nothing at all otherwise,
// so that a function instantiated for both carries no scope on its usual path.
template <bool Measuring>
class OptionalScope;

template <>
class OptionalScope<true> : public ProfileScope {
public:
    OptionalScope(ProfileStatistics& stats, ProfileCategory category) : ProfileScope(&stats, category) {}
};

template <>
class OptionalScope<false> {
public:
    OptionalScope(ProfileStatistics&, ProfileCategory) {}
};

// Adds the inclusive time from construction to stop() to one counter; free
// when the counter is null. Stops at scope exit when not stopped before.
class ScopedTimer {
public:
    explicit ScopedTimer(std::uint64_t* counter) : counter_(counter)
    {
        if (counter_) start_ = std::chrono::steady_clock::now();
    }
    ~ScopedTimer() { stop(); }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    // Adds the time once; later stops do nothing.
    void stop()
    {
        if (counter_) record();
    }

private:
    void record();

    std::uint64_t* counter_;
    std::chrono::steady_clock::time_point start_;
};

// A ScopedTimer on counters[phase]; free when counters is null.
class PhaseTimer {
public:
    PhaseTimer(std::uint64_t* counters, std::size_t phase) : timer_(counters ? counters + phase : nullptr) {}
    void stop() { timer_.stop(); }

private:
    ScopedTimer timer_;
};

// Nanoseconds as milliseconds with three decimals, such as "0.042".
std::string millisecondsText(std::uint64_t nanoseconds);

}  // namespace vek
