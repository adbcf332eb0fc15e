#pragma once

#include <malloc.h>

namespace vek::bench {

// Bytes the process's heap holds in use, small blocks and mapped ones alike,
// malloc's own overhead included. Only glibc's allocator is seen: under a
// sanitizer's allocator the figure stays 0.
inline double heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

}  // namespace vek::bench
