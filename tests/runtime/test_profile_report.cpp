/*
 * Checks the text of Runtime::profileReport and the counters and timers behind it. Fixed counters
 * first pin down the exact layout and rounding, without executing a program. Real runs follow,
 * where times vary, so only call counts, line formats and sums are compared. The last test uses
 * the timers directly with short sleeps.
 */
#include "runtime/program_builder.h"

#include "runtime/native_audit_report.h"
#include "runtime/profiler.h"
#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vek;
using namespace vek_test;

// Reports are compared with this text exactly, and reportedCalls cuts off as many characters as it
// has.
const std::string kProfileHeading = "Profile (exclusive wall time; main runtime only)\ncategory | calls | ms\n";

// A final line break adds no empty entry: "a\nb\n" gives two lines. The check on the number of
// report lines relies on this.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

// The phase times, in nanoseconds, are chosen for rounding to three decimals of a millisecond:
// 2500 is shown as 0.003, 1234567 as 1.235, and 999999999 carries over to 1000.000.
NativeAuditCounters sampleAudit()
{
    NativeAuditCounters audit;
    audit.phaseNanoseconds = {1000000, 2500, 1234567, 0, 999999999};
    audit.completedCalls = 3;
    audit.inputBytes = 4096;
    audit.outputBytes = 512;
    audit.inputElements = 60;
    audit.outputElements = 6;
    return audit;
}

// The size of Value depends on the platform and the build, so it is computed here instead of being
// written into the expected text.
const std::string kSampleAuditText = "Native audit (inclusive phases; completed calls: 3)\n"
                                     "sizeof(Value): " + std::to_string(sizeof(Value)) + " bytes\n"
                                     "Evaluate / copy inputs: 1.000 ms\n"
                                     "Flatten inputs: 0.003 ms\n"
                                     "Native service (incl. allocation and DLL): 1.235 ms\n"
                                     "Rebuild Value output: 0.000 ms\n"
                                     "Assign output: 1000.000 ms\n"
                                     "Input elements: 60; output elements: 6\n"
                                     "Input Value capacity bytes (cumulative): 4096; output: 512\n";

// Calls and times are matched to the categories by position: index 0 is Statement, 1 is Expression
// and 7 is Block. The 500 nanoseconds of the last one round up to 0.001 ms.
ProfileStatistics sampleProfile()
{
    ProfileStatistics stats;
    stats.calls = {12, 3, 0, 0, 0, 0, 0, 1};
    stats.nanoseconds = {42000, 12345678901, 0, 0, 0, 0, 0, 500};
    return stats;
}

// Built from kProfileHeading, which must stay defined above it: strings like these are initialized
// in the order of their definitions within a file.
const std::string kSampleProfileText = kProfileHeading +
                                       "Statement | 12 | 0.042\n"
                                       "Expression | 3 | 12345.679\n"
                                       "Reference | 0 | 0.000\n"
                                       "Access | 0 | 0.000\n"
                                       "Write | 0 | 0.000\n"
                                       "Declare | 0 | 0.000\n"
                                       "Integer arithmetic | 0 | 0.000\n"
                                       "Block | 1 | 0.001\n";

TEST(ProfileReport, ReportHoldsTheSectionsThatAreOn)
{
    // All other counters keep their values, so only the number of completed calls can make the
    // audit section disappear.
    NativeAuditCounters noCalls = sampleAudit();
    noCalls.completedCalls = 0;
    struct Case {
        const char* name;
        bool profiling;
        bool nativeAudit;
        NativeAuditCounters audit;
        std::string report;
    };
    // The profile section depends on profiling alone. The audit section needs at least one
    // completed call and either of the two flags, so profiling without nativeAudit still shows it.
    const std::vector<Case> cases = {
        {"both off", false, false, sampleAudit(), ""},
        {"audit without a completed call", false, true, noCalls, ""},
        {"audit only", false, true, sampleAudit(), kSampleAuditText},
        {"profile without a completed call", true, false, noCalls, kSampleProfileText},
        {"profiling shows the audit too", true, false, sampleAudit(), kSampleProfileText + kSampleAuditText},
        {"both on", true, true, sampleAudit(), kSampleProfileText + kSampleAuditText},
    };
    for (const Case& c : cases) {
        Runtime runtime(~0ull);
        runtime.profiling = c.profiling;
        runtime.nativeAudit = c.nativeAudit;
        // Counters are assigned directly and nothing is executed, which makes the times fixed and
        // the whole report comparable.
        runtime.profile = sampleProfile();
        runtime.auditCounters = c.audit;
        EXPECT_EQ(runtime.profileReport(), c.report) << c.name;
    }
}

// Calls per category of a run's report, keyed by category name.
std::map<std::string, std::uint64_t> reportedCalls(const std::string& report)
{
    std::map<std::string, std::uint64_t> calls;
    // Matches a category, its calls and a time with exactly three decimals; "Statement | 6 |
    // 0.042" stores 6 under "Statement". An audit section would not match, so the profiled
    // programs must make no native call.
    const std::regex row(R"((.+) \| (\d+) \| \d+\.\d{3})");
    // The report must begin with the heading, since substr throws if the text is shorter than the
    // offset. The caller asserts this first.
    for (const std::string& line : lines(report.substr(kProfileHeading.size()))) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, row)) << line;
        // A line that does not match has already been reported above and is skipped, as it has no
        // groups to read.
        if (!match.empty()) calls[match[1]] = std::stoull(match[2]);
    }
    return calls;
}

TEST(ProfileReport, ProfiledRunCountsEveryMeasuredOperation)
{
    struct Case {
        const char* name;
        std::string body;
        std::uint64_t statements;
        std::uint64_t declarations;
        std::uint64_t blocks;
        std::uint64_t writes;
    };
    // In the loop case the blocks are the main body and one per pass, 1 + 3 = 4, and the
    // declarations are x and three times i. In the failing case the third statement is never
    // reached, which leaves two.
    const std::vector<Case> cases = {
        // declare, for, three assignments, output; the loop variable is declared per pass.
        {"loop", list({declare("x", "int64", "0"), forLoop("1", "3", list({assign("x", "x + i")})), out("x")}), 6, 4,
         4, 3},
        {"a failing statement still counts", list({declare("z", "int64", "0"), out("1 / z"), out("2")}), 2, 1, 1, 0},
        // The element store, then an assignment whose value fails before it stores.
        {"element stores",
         list({declare("a", "int64[]", "[1, 2]"), assign("a[1]", "a[0] + 1"), assign("a[0]", "1 div 0")}), 3, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime(~0ull);
        runtime.profiling = true;
        // The outcome is ignored on purpose: two of the programs end with an error, and their
        // report must be complete all the same.
        runDocument(runtime, document(c.body));
        const std::string report = runtime.profileReport();
        ASSERT_EQ(report.substr(0, kProfileHeading.size()), kProfileHeading);
        const std::map<std::string, std::uint64_t> calls = reportedCalls(report);
        // The map merges equal names, so a size of eight also shows that no category is listed
        // twice.
        EXPECT_EQ(calls.size(), 8u);
        EXPECT_EQ(calls.at("Statement"), c.statements);
        EXPECT_EQ(calls.at("Declare"), c.declarations);
        EXPECT_EQ(calls.at("Block"), c.blocks);
        EXPECT_EQ(calls.at("Write"), c.writes);

        // Times are exclusive, so a moment counts for one category only. The categories therefore
        // have to add up to the total exactly, without a tolerance.
        std::uint64_t sum = 0;
        for (const std::uint64_t nanoseconds : runtime.profile.nanoseconds) sum += nanoseconds;
        EXPECT_EQ(sum, runtime.profile.totalNanoseconds);
    }
}

TEST(ProfileReport, NativeCallsOfARunAppearInTheAudit)
{
    // The operand has 2 * 3 = 6 elements. The target starts with a single element and receives the
    // result, so an output count of 6 comes from the call and not from the old value.
    const std::string body = list({declare("a", "float64[][]", "[[1.0, 2.0, 3.0], [4.0, 5.0, 6.0]]"),
                                   declare("t", "float64[][]", "[[0.0]]"),
                                   stmt("ext.call", R"("operation":"ext.test.copy","args":["=a"],)" +
                                                        field("target", "t"))});
    Runtime runtime(~0ull);
    runtime.nativeAudit = true;
    // Returns its first operand, so the call needs at least one argument; "=a" supplies it.
    runtime.services.nativeCall = [](const std::string&, const std::vector<library::NativeMatrix>& operands,
                                     const library::CancelTest&) { return operands.front(); };
    ASSERT_EQ(runDocument(runtime, document(body)).error, "");
    const std::vector<std::string> report = lines(runtime.profileReport());
    // A heading, the size of Value, five phases, the element counts and the byte counts make nine
    // lines. The assertion also protects the indexed reads below.
    ASSERT_EQ(report.size(), 9u);
    EXPECT_EQ(report[0], "Native audit (inclusive phases; completed calls: 1)");
    const std::regex phase(R"(.+: \d+\.\d{3} ms)");
    for (std::size_t i = 2; i < 7; ++i) EXPECT_TRUE(std::regex_match(report[i], phase)) << report[i];
    EXPECT_EQ(report[7], "Input elements: 6; output elements: 6");
}

TEST(ProfileReport, TimersAddInclusiveTimeOnceAndOnlyWithACounter)
{
    // The timer under test uses the middle slot, so a write to a wrong neighbour would show in
    // slot 0 or 2.
    std::uint64_t phases[3] = {0, 0, 0};
    std::uint64_t single = 0;
    std::uint64_t firstStop = 0;
    {
        // Both timers run at the same time, and the time of one is not taken from the other. The
        // two with a null counter must run through the same scope without writing anywhere.
        PhaseTimer phase(phases, 1);
        ScopedTimer timer(&single);
        PhaseTimer off(nullptr, 2);
        ScopedTimer offToo(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        phase.stop();
        firstStop = phases[1];
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        phase.stop();
    }
    // sleep_for waits at least the given time, so only a lower bound is certain: 2 ms are 2000000
    // ns.
    EXPECT_GE(firstStop, 2000000u);
    EXPECT_EQ(phases[1], firstStop);  // neither the second stop nor the scope exit adds
    EXPECT_EQ(phases[0], 0u);
    EXPECT_EQ(phases[2], 0u);
    EXPECT_GE(single, firstStop + 1000000u);  // stopped at scope exit
}

}  // namespace
