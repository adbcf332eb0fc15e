#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vek {

struct RunSnapshot;

// Follows a run that no one can see on the screen: the output the console
// would show goes to one stream as it grows, byte for byte (input echoes
// included), and the run's final status to another as one line, once.
class RunEcho {
public:
    RunEcho(std::FILE* output, std::FILE* status);

    // Writes what the snapshot adds to what was written before; when it
    // shows the run ended, also the report and the status.
    void follow(const RunSnapshot& snapshot);

private:
    std::FILE* output_;
    std::FILE* status_;
    std::uint64_t runId_ = 0;
    std::size_t writtenBytes_ = 0;
    bool ended_ = false;
};

}  // namespace vek
