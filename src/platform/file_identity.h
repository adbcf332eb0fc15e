#pragma once

#include "platform/unique_fd.h"

#include <QString>

#include <cstdint>

namespace vek::platform {

// What tells one state of a file from another: the file itself (device and
// inode) and its size and modification time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Opens the regular file at path for reading without following a symbolic
// link in its last component and without blocking on a FIFO or device; an
// invalid descriptor for anything else.
UniqueFd openRegularFileNoFollow(const QString& path);

// The identity of an open file; false when the system cannot tell it.
bool identityOfOpenFile(int fd, FileIdentity& identity);

}  // namespace vek::platform
