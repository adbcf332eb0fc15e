/*
 * Feeds fixed texts in the format of the Linux status, meminfo and cgroup files to the parsers,
 * and fixed numbers to the headroom calculation, so these results do not depend on the machine.
 * The parsers return an optional, and a missing or malformed field must give none instead of a
 * partly filled result. On Linux, two more tests read the real values and check only relations
 * that hold on any machine.
 */
#include "platform/process_memory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vek::platform {

// Kept outside the unnamed namespace: the comparison of two optionals finds this operator through
// the namespace of ProcessMemory, and that lookup would not see into an unnamed one.
bool operator==(const ProcessMemory& a, const ProcessMemory& b)
{
    return a.workingSetBytes == b.workingSetBytes && a.peakWorkingSetBytes == b.peakWorkingSetBytes;
}

bool operator==(const SystemMemory& a, const SystemMemory& b)
{
    return a.totalBytes == b.totalBytes && a.availableBytes == b.availableBytes;
}

namespace {

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t GiB = 1024 * 1024 * 1024;

struct StatusCase {
    const char* name;
    const char* status;
    std::optional<ProcessMemory> expected;
};

// GoogleTest finds this by argument type and prints the case name in its messages; without it, the
// raw bytes of the struct would be shown.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProcessStatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ProcessStatusText, GivesBothCountersOrNone)
{
    EXPECT_EQ(parseProcessStatus(GetParam().status), GetParam().expected);
}

// Values in kB are multiplied by 1024, so a VmRSS of 1024 kB gives a working set of 1048576 bytes.
// The keys may come in either order, but each must match in full and carry the unit kB. The names
// become parts of test names, so they hold no spaces.
const StatusCase kStatusCases[] = {
    {"both", "Name:\tvek\nVmHWM:\t    2048 kB\nVmRSS:\t    1024 kB\n", ProcessMemory{1024 * 1024, 2048 * 1024}},
    {"rss_missing", "VmHWM:\t    2048 kB\n", std::nullopt},
    {"hwm_missing", "VmRSS:\t    1024 kB\n", std::nullopt},
    {"not_a_number", "VmRSS:\t  many kB\nVmHWM:\t 2 kB\n", std::nullopt},
    {"other_unit", "VmRSS:\t 1 MB\nVmHWM:\t 2 kB\n", std::nullopt},
    {"prefix_of_another_key", "VmRSSx:\t 1 kB\nVmHWM:\t 2 kB\n", std::nullopt},
    {"empty", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, ProcessStatusText, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemMemoryText, GivesTotalAndAvailableOrNone)
{
    struct Case {
        const char* label;
        const char* meminfo;
        std::optional<SystemMemory> expected;
    };
    // MemFree never stands in for a missing MemAvailable. The "too large" number still fits in 64
    // bits, but multiplying it by 1024 would overflow, so the result is none instead of a wrapped
    // value.
    const std::vector<Case> cases = {
        {"both", "MemTotal:       24678068 kB\nMemFree:        23456304 kB\nMemAvailable:   24187044 kB\n",
         SystemMemory{24678068 * KiB, 24187044 * KiB}},
        {"order does not matter", "MemAvailable: 2 kB\nMemTotal: 8 kB\n", SystemMemory{8 * KiB, 2 * KiB}},
        {"available missing (old kernels)", "MemTotal: 8 kB\nMemFree: 2 kB\n", std::nullopt},
        {"total missing", "MemAvailable: 2 kB\n", std::nullopt},
        {"malformed", "MemTotal: 8 kB\nMemAvailable: lots kB\n", std::nullopt},
        {"too large", "MemTotal: 18446744073709551615 kB\nMemAvailable: 2 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(parseMemoryInfo(c.meminfo), c.expected);
    }
}

TEST(CgroupMemory, ReadsLimitTextsAndFindsTheLimitFilesOfEveryLevel)
{
    // Only plain digits that fit in 64 bits give a limit. 9223372036854771712 comes back as a
    // number and not as "no limit"; 99999999999999999999 is above the 64-bit maximum and gives
    // none.
    const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> limits = {
        {"max\n", std::nullopt},          {"1073741824\n", 1073741824},
        {"9223372036854771712\n", 9223372036854771712u}, {"", std::nullopt},
        {"12x\n", std::nullopt},          {"-1\n", std::nullopt},
        {"99999999999999999999\n", std::nullopt},
    };
    for (const auto& [text, expected] : limits) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseCgroupMemoryLimit(text), expected);
    }

    // Each line reads id:controllers:path. An empty controller list leads to memory.max files, and
    // a list holding exactly "memory" to memory.limit_in_bytes files below the memory folder;
    // "memoryless" does not count. From the process's own group the result climbs to the root, so
    // /jobs/a1 gives the files of a1, jobs and the root, in that order. Lines without this form or
    // with a relative path are passed over.
    const std::vector<std::pair<std::string, std::vector<std::string>>> memberships = {
        {"0::/\n", {"/sys/fs/cgroup/memory.max"}},
        {"0::/user.slice/app.scope\n",
         {"/sys/fs/cgroup/user.slice/app.scope/memory.max", "/sys/fs/cgroup/user.slice/memory.max",
          "/sys/fs/cgroup/memory.max"}},
        {"9:name=systemd:/\n4:memory:/jobs/a1\n1:cpu:/\n0::/\n",
         {"/sys/fs/cgroup/memory/jobs/a1/memory.limit_in_bytes", "/sys/fs/cgroup/memory/jobs/memory.limit_in_bytes",
          "/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/memory.max"}},
        {"5:cpu,memory:/x\n", {"/sys/fs/cgroup/memory/x/memory.limit_in_bytes",
                                "/sys/fs/cgroup/memory/memory.limit_in_bytes"}},
        {"5:memoryless:/x\n1:cpu:/y\nbroken\n0::relative\n", {}},
        {"", {}},
    };
    for (const auto& [text, expected] : memberships) {
        SCOPED_TRACE(text);
        EXPECT_EQ(cgroupMemoryLimitFiles(text), expected);
    }
}

TEST(MemoryHeadroom, ASmallerCgroupLimitBoundsTotalAndAvailable)
{
    struct Case {
        const char* label;
        std::optional<std::uint64_t> limit;
        std::uint64_t total;
        std::uint64_t available;
    };
    const ProcessMemory process{3 * GiB, 3 * GiB};
    const SystemMemory machine{16 * GiB, 10 * GiB};
    // The total is the smaller of machine and limit; the available amount is the smaller of the
    // machine's and what the limit leaves beyond the 3 GiB held. A 4 GiB limit leaves 4 - 3 = 1
    // GiB, while 15 GiB would leave 12, so the machine's 10 stands. At 2 GiB the unsigned
    // difference would wrap, so the answer must be 0.
    const std::vector<Case> cases = {
        {"no limit", std::nullopt, 16 * GiB, 10 * GiB},
        {"limit above the machine", 64 * GiB, 16 * GiB, 10 * GiB},
        {"limit below the machine", 4 * GiB, 4 * GiB, 1 * GiB},
        {"limit below what the process holds", 2 * GiB, 2 * GiB, 0},
        {"limit leaving more than the machine has", 15 * GiB, 15 * GiB, 10 * GiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MemoryHeadroom headroom = memoryHeadroom(process, machine, c.limit);
        EXPECT_EQ(headroom.residentBytes, 3 * GiB);
        EXPECT_EQ(headroom.totalBytes, c.total);
        EXPECT_EQ(headroom.availableBytes, c.available);
    }
}

#ifdef __linux__
TEST(ProcessMemory, TheMachineReportsItsMemory)
{
    const std::optional<SystemMemory> memory = systemMemory();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->totalBytes, 0u);
    EXPECT_LE(memory->availableBytes, memory->totalBytes);
}

TEST(ProcessMemory, ThisProcessReportsItsResidentMemoryAndPeak)
{
    const std::optional<ProcessMemory> memory = processMemory();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->workingSetBytes, 0u);
    EXPECT_GE(memory->peakWorkingSetBytes, memory->workingSetBytes);
}
#endif

}  // namespace
}  // namespace vek::platform
