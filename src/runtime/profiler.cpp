/*
 * Implements the measuring side of the profile scopes and timers, and builds the run report from
 * what they gathered. A ProfileScope notes the shared running total at its start and, at its end,
 * subtracts what nested scopes added to it, which leaves its own time. The report joins the
 * category table with the native audit section.
 */
#include "runtime/profiler.h"

#include "runtime/native_audit_report.h"
#include "runtime/runtime.h"

#include <array>
#include <iomanip>
#include <locale>
#include <sstream>

namespace vek {

namespace {

// A negative difference would become a huge number when cast to unsigned, so it is returned as 0.
std::uint64_t nanosecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return elapsed > 0 ? static_cast<std::uint64_t>(elapsed) : 0;
}

// In ProfileCategory order.
const std::array<const char*, 8> kCategoryNames = {
    "Statement", "Expression", "Reference", "Access", "Write", "Declare", "Integer arithmetic", "Block",
};

std::string profileTable(const ProfileStatistics& stats)
{
    std::string text = "Profile (exclusive wall time; main runtime only)\ncategory | calls | ms\n";
    for (std::size_t category = 0; category < kCategoryNames.size(); ++category)
        text += std::string(kCategoryNames[category]) + " | " + std::to_string(stats.calls[category]) + " | " +
                millisecondsText(stats.nanoseconds[category]) + "\n";
    return text;
}

}  // namespace

void ProfileScope::begin(ProfileCategory category)
{
    category_ = category;
    totalAtStart_ = stats_->totalNanoseconds;
    startTicks_ = std::chrono::steady_clock::now().time_since_epoch().count();
}

// Exclusive time: what nested scopes recorded meanwhile is not this scope's.
void ProfileScope::record()
{
    const std::chrono::steady_clock::time_point start{std::chrono::steady_clock::duration(startTicks_)};
    const std::uint64_t elapsed = nanosecondsBetween(start, std::chrono::steady_clock::now());
    // For example, if 100 ns elapsed and nested scopes recorded 30, this scope records 70. The
    // total has then grown by 100 since its start, which is what an enclosing scope must subtract.
    // Scopes sharing the statistics must therefore end in reverse order of their start.
    const std::uint64_t nested = stats_->totalNanoseconds - totalAtStart_;
    const std::uint64_t self = elapsed < nested ? 0 : elapsed - nested;
    const auto index = static_cast<std::size_t>(category_);
    stats_->calls[index] += 1;
    stats_->nanoseconds[index] += self;
    stats_->totalNanoseconds += self;
    // Marks the scope as finished, so that the destructor after an explicit stop() adds nothing.
    stats_ = nullptr;
}

void ScopedTimer::record()
{
    *counter_ += nanosecondsBetween(start_, std::chrono::steady_clock::now());
    counter_ = nullptr;
}

// The classic locale keeps the decimal point whatever locale the process runs in.
std::string millisecondsText(std::uint64_t nanoseconds)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(3) << static_cast<double>(nanoseconds) / 1e6;
    return text.str();
}

std::string Runtime::profileReport() const
{
    // Without a completed call the audit section is left out, even if failed calls left times in
    // the counters.
    const bool audited = (profiling || nativeAudit) && auditCounters.completedCalls != 0;
    const std::string audit = audited ? nativeAuditReport(auditCounters) : std::string();
    return profiling ? profileTable(profile) + audit : audit;
}

}  // namespace vek
