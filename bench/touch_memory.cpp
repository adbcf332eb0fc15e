// bench_touch_memory MIB [EXIT_CODE]
//
// The fixture of the bench_peak_rss test: writes one byte in every page of
// MIB freshly allocated mebibytes, prints its own peak resident set (VmHWM of
// /proc/self/status, KiB) on stdout and exits with EXIT_CODE (default 0).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

// VmHWM in KiB, or -1 when /proc does not show it.
long ownPeakKib()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long peak = -1;
    char line[256];
    while (peak < 0 && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return peak;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_touch_memory MIB [EXIT_CODE]\n");
        return 2;
    }
    const std::size_t bytes = static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10)) << 20;
    const long page = sysconf(_SC_PAGESIZE);
    std::unique_ptr<volatile char[]> block(new volatile char[bytes + 1]);
    for (std::size_t offset = 0; offset < bytes; offset += static_cast<std::size_t>(page))
        block[offset] = 1;
    std::printf("%ld\n", ownPeakKib());
    return argc == 3 ? std::atoi(argv[2]) : 0;
}
