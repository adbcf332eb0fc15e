// bench_peak_rss COMMAND [ARGUMENT...]
//
// Runs COMMAND (a path, not looked up in PATH) with the caller's standard
// streams, waits for it and then writes one line to stderr:
//     peak resident KiB: N
// where N is the child's ru_maxrss as wait4 reports it. The exit code is the
// child's, 128 + the signal number when a signal ended it, 127 when it could
// not be started and 2 for a missing command.
//
// The kernel counts the peak of the image that exec replaces in the child's
// figure, so the child is this small tool's forked copy: a few hundred KiB,
// below any interpreter's own peak.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNotStarted = 127;
constexpr int kSignalBase = 128;

// The exit code that reports how the child ended.
int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return kSignalBase + WTERMSIG(status);
    return kExitNotStarted;
}

// Waits for `child` to end, retrying when a signal interrupts the wait;
// false when the wait itself fails.
bool waitForChild(pid_t child, int& status, rusage& usage)
{
    for (;;) {
        if (wait4(child, &status, 0, &usage) == child)
            return true;
        if (errno != EINTR)
            return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_peak_rss COMMAND [ARGUMENT...]\n");
        return kExitUsage;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "bench_peak_rss: fork failed: %s\n", std::strerror(errno));
        return kExitNotStarted;
    }
    if (child == 0) {
        execv(argv[1], argv + 1);
        std::fprintf(stderr, "bench_peak_rss: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(kExitNotStarted);
    }
    int status = 0;
    rusage usage{};
    if (!waitForChild(child, status, usage)) {
        std::fprintf(stderr, "bench_peak_rss: wait failed: %s\n", std::strerror(errno));
        return kExitNotStarted;
    }
    std::fprintf(stderr, "peak resident KiB: %ld\n", usage.ru_maxrss);
    return exitCodeOf(status);
}
