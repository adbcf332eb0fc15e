/*
 * Works out how much memory the process holds and how much more it can take, from the text files
 * Linux offers under /proc and /sys/fs/cgroup. Reading is kept apart from parsing: the parse
 * functions take plain text, and thin wrappers feed them the real files. Anything missing or
 * malformed becomes an empty optional instead of a zero, so callers can tell "unknown" from "none
 * left". memoryHeadroom reads nothing and combines the figures it is given.
 */
#include "platform/process_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace vek::platform {
namespace {

// The kB value of the line "<key>:  <number> kB"; none when absent or malformed.
std::optional<std::uint64_t> kilobyteField(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The colon is part of the comparison, so a longer key that merely starts with this one
        // does not match. The first matching line decides, even when its value turns out
        // malformed.
        if (line.compare(0, key.size() + 1, key + ":") != 0)
            continue;
        std::istringstream fields(line.substr(key.size() + 1));
        std::uint64_t kilobytes = 0;
        std::string unit;
        // The bound keeps the multiplication by 1024 from wrapping around.
        if (!(fields >> kilobytes >> unit) || unit != "kB" || kilobytes > UINT64_MAX / 1024)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

// The whole text of a small system file; none when it cannot be read.
std::optional<std::string> systemFileText(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    // Files under /proc report a size of zero, so the text is streamed to its end instead of being
    // sized first.
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

// The path and its ancestors, innermost first, ending with "/".
std::vector<std::string> selfAndAncestors(std::string path)
{
    std::vector<std::string> paths;
    // For "/a/b/" the slash is dropped, then "/a/b" and "/a" are stored and the loop ends on an
    // empty string. The path must start with '/', which cgroupMemoryLimitFiles checks: without any
    // slash, erase would throw.
    while (path.size() > 1) {
        if (path.back() == '/') {
            path.pop_back();
            continue;
        }
        paths.push_back(path);
        path.erase(path.rfind('/'));
    }
    paths.push_back("/");
    return paths;
}

bool namesMemoryController(const std::string& controllers)
{
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) {
        if (name == "memory")
            return true;
    }
    return false;
}

void addLimitFiles(std::vector<std::string>& files, const std::string& mount, const std::string& cgroup,
                   const char* fileName)
{
    // The root adds nothing to the mount, which avoids a double slash: "/a" gives
    // <mount>/a/<fileName> and then <mount>/<fileName>.
    for (const std::string& directory : selfAndAncestors(cgroup))
        files.push_back(mount + (directory == "/" ? std::string() : directory) + "/" + fileName);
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
    const std::optional<std::string> status = systemFileText("/proc/self/status");
    return status ? parseProcessStatus(*status) : std::nullopt;
}

std::optional<SystemMemory> parseMemoryInfo(const std::string& meminfo)
{
    const std::optional<std::uint64_t> total = kilobyteField(meminfo, "MemTotal");
    const std::optional<std::uint64_t> available = kilobyteField(meminfo, "MemAvailable");
    if (!total || !available)
        return std::nullopt;
    return SystemMemory{*total, *available};
}

std::optional<SystemMemory> systemMemory()
{
    const std::optional<std::string> meminfo = systemFileText("/proc/meminfo");
    return meminfo ? parseMemoryInfo(*meminfo) : std::nullopt;
}

std::optional<std::uint64_t> parseCgroupMemoryLimit(const std::string& text)
{
    const std::size_t end = text.find_last_not_of(" \t\n");
    if (end == std::string::npos)
        return std::nullopt;
    const char* first = text.data();
    const char* last = text.data() + end + 1;
    std::uint64_t limit = 0;
    const auto [stop, error] = std::from_chars(first, last, limit);
    // The number must fill the whole trimmed text: "1048576\n" gives 1048576, while "max", "12x"
    // and a value beyond 64 bits give none.
    if (error != std::errc() || stop != last)
        return std::nullopt;
    return limit;
}

// Lines are "<hierarchy>:<controllers>:<path>": "0::<path>" for the unified
// hierarchy, a list naming "memory" for the older memory hierarchy.
std::vector<std::string> cgroupMemoryLimitFiles(const std::string& procSelfCgroup)
{
    std::vector<std::string> files;
    std::istringstream lines(procSelfCgroup);
    for (std::string line; std::getline(lines, line);) {
        // Only the first two colons separate fields, so a path may contain colons itself.
        // "4:cpu,memory:/a" splits into "4", "cpu,memory" and "/a".
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos || second + 1 >= line.size() || line[second + 1] != '/')
            continue;
        const std::string hierarchy = line.substr(0, first);
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (hierarchy == "0" && controllers.empty())
            addLimitFiles(files, "/sys/fs/cgroup", path, "memory.max");
        else if (namesMemoryController(controllers))
            addLimitFiles(files, "/sys/fs/cgroup/memory", path, "memory.limit_in_bytes");
    }
    return files;
}

std::optional<std::uint64_t> cgroupMemoryLimit()
{
    const std::optional<std::string> membership = systemFileText("/proc/self/cgroup");
    if (!membership)
        return std::nullopt;
    std::optional<std::uint64_t> smallest;
    // A limit on an ancestor binds its descendants too, so the smallest one found counts. Files
    // that are absent or hold no number are skipped.
    for (const std::string& file : cgroupMemoryLimitFiles(*membership)) {
        const std::optional<std::string> text = systemFileText(file);
        const std::optional<std::uint64_t> limit = text ? parseCgroupMemoryLimit(*text) : std::nullopt;
        if (limit && (!smallest || *limit < *smallest))
            smallest = limit;
    }
    return smallest;
}

MemoryHeadroom memoryHeadroom(const ProcessMemory& process, const SystemMemory& system,
                              std::optional<std::uint64_t> cgroupLimit)
{
    MemoryHeadroom headroom{process.workingSetBytes, system.totalBytes, system.availableBytes};
    // The older hierarchy expresses "no limit" as a huge number, which this comparison discards.
    if (cgroupLimit && *cgroupLimit < system.totalBytes) {
        // With 16 GiB in total, 10 available, a limit of 4 and 1 held, the total becomes 4 and the
        // available part min(10, 3) = 3. A process holding more than the limit gets 0, where the
        // unsigned subtraction would wrap.
        const std::uint64_t unheld = *cgroupLimit > process.workingSetBytes ? *cgroupLimit - process.workingSetBytes : 0;
        headroom.totalBytes = *cgroupLimit;
        headroom.availableBytes = std::min(headroom.availableBytes, unheld);
    }
    return headroom;
}

}  // namespace vek::platform
