#include "platform/process_memory.h"

#include <fstream>
#include <sstream>

namespace vek::platform {
namespace {

// The kB value of the line "<key>:  <number> kB"; none when absent or malformed.
std::optional<std::uint64_t> kilobyteField(const std::string& status, const std::string& key)
{
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, key.size() + 1, key + ":") != 0)
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::uint64_t kilobytes = 0;
        std::string unit;
        if (!(fields >> kilobytes >> unit) || unit != "kB" || kilobytes > UINT64_MAX / 1024)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProcessMemory> parseProcessStatus(const std::string& status)
{
    const std::optional<std::uint64_t> resident = kilobyteField(status, "VmRSS");
    const std::optional<std::uint64_t> peak = kilobyteField(status, "VmHWM");
    if (!resident || !peak)
        return std::nullopt;
    return ProcessMemory{*resident, *peak};
}

std::optional<ProcessMemory> processMemory()
{
    std::ifstream file("/proc/self/status");
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return parseProcessStatus(text.str());
}

}  // namespace vek::platform
