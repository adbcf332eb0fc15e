/*
 * Runs one table of names through isSafeFileName and compares each verdict with the expected one.
 * The accepted rows keep to ASCII letters, digits, dot, underscore and hyphen, have at most 120
 * characters and no dot at either end or doubled.
 */
#include "libraries/host_services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafeFileName, AcceptsOneSafeComponentThatIsNoDevice)
{
    // The device match ignores case and looks only at the part before the first dot, so aux.tar.gz
    // fails while data.CON passes.
    const struct {
        // A std::string built with an explicit length keeps the zero byte inside the name, where a
        // C string would end.
        std::string name;
        bool safe;
    } cases[] = {
        {"data.txt", true},
        {"a", true},
        {"Report_2024-01.v2.csv", true},
        {std::string(120, 'a'), true},
        {std::string(121, 'a'), false},
        {"", false},
        {".hidden", false},
        {"name.", false},
        {".", false},
        {"a..b", false},
        {"dir/file", false},
        {"dir\\file", false},
        {"with space", false},
        {"colon:txt", false},
        {std::string("nul\0byte", 8), false},
        {"caf\xC3\xA9", false},
        {"CON", false},
        {"con.txt", false},
        {"Prn", false},
        {"aux.tar.gz", false},
        {"NUL", false},
        {"COM0", false},
        {"com9.log", false},
        {"LPT1", false},
        {"lpt5.txt", false},
        {"COM10", true},
        {"CONSOLE", true},
        {"COM", true},
        {"LPTX", true},
        {"data.CON", true},
        {"NULL", true},
    };
    for (const auto& c : cases) EXPECT_EQ(vek::library::isSafeFileName(c.name), c.safe) << c.name;
}

}  // namespace
