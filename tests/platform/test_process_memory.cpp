#include "platform/process_memory.h"

#include <gtest/gtest.h>

#include <optional>

namespace vek::platform {

bool operator==(const ProcessMemory& a, const ProcessMemory& b)
{
    return a.workingSetBytes == b.workingSetBytes && a.peakWorkingSetBytes == b.peakWorkingSetBytes;
}

namespace {

struct StatusCase {
    const char* name;
    const char* status;
    std::optional<ProcessMemory> expected;
};

void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProcessStatusText : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ProcessStatusText, GivesBothCountersOrNone)
{
    EXPECT_EQ(parseProcessStatus(GetParam().status), GetParam().expected);
}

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

#ifdef __linux__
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
