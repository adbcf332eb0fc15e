#pragma once

#include "platform/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vek::platform {

enum class FolderFailure {
    None,
    NotRegularFile,     // a link, folder, device, pipe or mount point where a file is expected
    NotDirectory,       // a path component that is missing, a link or no folder on the root's device
    Inaccessible,       // a folder that exists but cannot be opened
    CannotList,         // the opened folder cannot be enumerated
    EnumerationFailed,  // reading the entries failed part way
    System,             // any other failure; code holds errno
};

struct FolderError {
    FolderFailure failure = FolderFailure::None;
    int code = 0;  // errno, when the failure came from the system

    bool failed() const { return failure != FolderFailure::None; }
};

enum class EntryKind { File, Directory, Other };

// One raw entry of a folder. Other covers links, devices, pipes, sockets,
// mount points and entries that vanished while being listed.
struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
    std::int64_t bytes = 0;
    std::int64_t modifiedSeconds = 0;  // since the epoch, UTC
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    FolderError error;
    std::size_t depth = 0;  // how many path components were reached when it failed
};

// One folder held open by descriptor. Every file and sub-folder is reached
// relative to that descriptor, one component at a time, never following a
// link and never leaving the folder's device, so that no rename or link
// swapped in by another process can lead a call outside the folder.
// Names and components must already be single safe components.
// All members are safe to call from several threads at once.
class ConfinedFolder {
public:
    // Opens `root`, an absolute path whose last component is no link.
    explicit ConfinedFolder(std::string root);
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    const std::string& root() const { return root_; }
    bool isOpen() const { return fd_.isValid(); }
    // True while `root` is still the canonical path of the folder held open:
    // false once the folder was removed, moved or replaced.
    bool isStillAtRoot() const;

    // Refuses `name` when it exists and is not a regular file of the folder.
    FolderError checkFile(const std::string& name) const;
    // Opens the regular file `name` read-only; a pipe or device never blocks.
    FolderError openForReading(const std::string& name, UniqueFd& file) const;
    // Reads at most maxBytes of the regular file `name`, as stored.
    FolderError readFile(const std::string& name, std::uint64_t maxBytes, std::string& bytes) const;
    // Replaces `name` atomically: a temporary in the folder is written,
    // flushed and renamed over the name, so that a failure or crash at any
    // point leaves the old file or the new one, never part of one.
    FolderError writeFile(const std::string& name, const std::string& bytes) const;
    // Lists the folder reached through `components` (none: the folder
    // itself), stopping once it holds more than maxEntries entries.
    FolderListing list(const std::vector<std::string>& components, std::size_t maxEntries) const;

private:
    std::string root_;
    UniqueFd fd_;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

// The system's text for an errno value, such as "No such file or directory".
std::string systemErrorText(int code);

}  // namespace vek::platform
