/*
 * Reads, replaces and lists files inside one folder that is held open by descriptor. The
 * constructor records the folder's device and inode; later calls reach names relative to fd_, so
 * they keep working on that folder even when its path leads elsewhere, which isStillAtRoot
 * detects. Reading tests a name before the open and again on the opened descriptor. Writing fills
 * a temporary next to the target and renames it over the name.
 */
#include "platform/confined_folder.h"

#include "platform/confined_folder_hooks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek::platform {

namespace {

std::atomic<ReplaceHook> beforeReplaceHook{nullptr};

// Every open is relative to a held descriptor and refuses a link as its last
// component; the components before it were opened the same way.
constexpr int kConfinedOpen = O_CLOEXEC | O_NOFOLLOW;

FolderError failure(FolderFailure kind, int code = 0)
{
    return {kind, code};
}

// Must directly follow the failed call. errno is read while the return value is built, before
// destructors such as TemporaryCleanup's run and can change it.
FolderError systemFailure()
{
    return failure(FolderFailure::System, errno);
}

// The device test refuses a file from another file system that is mounted over a name in the
// folder.
bool isRegularFileOn(const struct stat& status, std::uint64_t device)
{
    return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_dev) == device;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t written = 0;
    // write may accept only part of the data: of 10 bytes it may take 4, and the next round offers
    // the other 6.
    while (written < bytes.size()) {
        const ssize_t count =
            retryInterrupted([&] { return ::write(fd, bytes.data() + written, bytes.size() - written); });
        if (count < 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Creates a new file next to `name` under a fresh random name, never
// reusing or following an existing entry.
UniqueFd createTemporary(int folder, const std::string& name, std::string& temporaryName)
{
    // One generator per thread, so concurrent writes need no lock around it.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = "." + name + ".";
        // sizeof counts the closing zero, hence the minus one: indexes run from 0 to 35. For
        // "a.txt" the result is ".a.txt." and eight characters.
        for (int i = 0; i < 8; ++i) temporaryName += alphabet[generator() % (sizeof alphabet - 1)];
        UniqueFd file(::openat(folder, temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | kConfinedOpen, 0666));
        // O_EXCL makes a taken name fail with EEXIST, the only error worth another name; others go
        // back at once, with errno for the caller.
        if (file.isValid() || errno != EEXIST) return file;
    }
    return UniqueFd();
}

// Removes the temporary of a write that did not reach its rename.
class TemporaryCleanup {
public:
    TemporaryCleanup(int folder, const std::string& name) : folder_(folder), name_(name) {}
    ~TemporaryCleanup()
    {
        if (armed_) ::unlinkat(folder_, name_.c_str(), 0);
    }
    TemporaryCleanup(const TemporaryCleanup&) = delete;
    TemporaryCleanup& operator=(const TemporaryCleanup&) = delete;
    void dismiss() { armed_ = false; }

private:
    int folder_;
    // Held by reference, so the string must outlive this object; writeFile declares it earlier,
    // and it is therefore destroyed later.
    const std::string& name_;
    bool armed_ = true;
};

FolderError openSubfolder(int parent, const std::string& component, std::uint64_t device, UniqueFd& folder)
{
    UniqueFd opened(::openat(parent, component.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | kConfinedOpen));
    if (!opened.isValid()) {
        const int code = errno;
        // A link as component fails with ENOTDIR or ELOOP and so counts as no folder, while an
        // error such as EACCES means that the folder is there but cannot be opened.
        const bool notThere = code == ENOENT || code == ENOTDIR || code == ELOOP;
        return failure(notThere ? FolderFailure::NotDirectory : FolderFailure::Inaccessible, code);
    }
    struct stat status;
    if (::fstat(opened.get(), &status) != 0) return failure(FolderFailure::Inaccessible, errno);
    // A mount point opens like a normal folder and is recognised only by its device number. The
    // caller's folder is set after this test, so a failure leaves it unchanged.
    if (static_cast<std::uint64_t>(status.st_dev) != device) return failure(FolderFailure::NotDirectory);
    folder = std::move(opened);
    return {};
}

// Reports no error: an entry that cannot be examined, or lies on another device, keeps the
// defaults, kind Other with zero size and time. Directories get a time but no size.
FolderEntry describeEntry(int folder, std::string name, std::uint64_t device)
{
    FolderEntry entry;
    entry.name = std::move(name);
    struct stat status;
    if (::fstatat(folder, entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return entry;
    if (static_cast<std::uint64_t>(status.st_dev) != device) return entry;
    if (S_ISDIR(status.st_mode)) {
        entry.kind = EntryKind::Directory;
    } else if (S_ISREG(status.st_mode)) {
        entry.kind = EntryKind::File;
        entry.bytes = static_cast<std::int64_t>(status.st_size);
    } else {
        return entry;
    }
    entry.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    return entry;
}

FolderError readEntries(DIR* folder, std::uint64_t device, std::size_t maxEntries, std::vector<FolderEntry>& entries)
{
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is reset each round because describeEntry may have set it.
        errno = 0;
        const dirent* found = ::readdir(folder);
        if (!found) return errno == 0 ? FolderError{} : failure(FolderFailure::EnumerationFailed, errno);
        const std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back(describeEntry(::dirfd(folder), name, device));
        // Stops one past the limit and without an error: with maxEntries 100, a result of 101
        // entries tells the caller that there were too many.
        if (entries.size() > maxEntries) return {};
    }
}

}  // namespace

void setBeforeReplaceHook(ReplaceHook hook)
{
    beforeReplaceHook.store(hook);
}

ConfinedFolder::ConfinedFolder(std::string root) : root_(std::move(root))
{
    if (root_.empty()) return;
    UniqueFd folder(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | kConfinedOpen));
    struct stat status;
    // Leaving here keeps fd_ unset, so isOpen reports the failure.
    if (!folder.isValid() || ::fstat(folder.get(), &status) != 0) return;
    device_ = static_cast<std::uint64_t>(status.st_dev);
    inode_ = static_cast<std::uint64_t>(status.st_ino);
    fd_ = std::move(folder);
}

bool ConfinedFolder::isStillAtRoot() const
{
    if (!isOpen()) return false;
    const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(root_.c_str(), nullptr), &std::free);
    // realpath resolves links in the whole path, so a root that now leads through a link no longer
    // equals its own resolved form.
    if (!resolved || root_ != resolved.get()) return false;
    struct stat status;
    // An equal path is not enough, as a new folder may stand there; device and inode together
    // identify the one held open.
    return ::lstat(root_.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           static_cast<std::uint64_t>(status.st_dev) == device_ && static_cast<std::uint64_t>(status.st_ino) == inode_;
}

FolderError ConfinedFolder::checkFile(const std::string& name) const
{
    struct stat status;
    // A missing name passes; openForReading then gets ENOENT from its own open.
    if (::fstatat(fd_.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? FolderError{} : systemFailure();
    return isRegularFileOn(status, device_) ? FolderError{} : failure(FolderFailure::NotRegularFile);
}

FolderError ConfinedFolder::openForReading(const std::string& name, UniqueFd& file) const
{
    if (const FolderError refused = checkFile(name); refused.failed()) return refused;
    // O_NONBLOCK: should a pipe be swapped in after the check, the open
    // returns at once and the test below refuses it.
    UniqueFd opened(retryInterrupted(
        [&] { return ::openat(fd_.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | kConfinedOpen); }));
    // ELOOP means that the name became a link after checkFile, which O_NOFOLLOW refuses to open.
    if (!opened.isValid()) return errno == ELOOP ? failure(FolderFailure::NotRegularFile) : systemFailure();
    struct stat status;
    if (::fstat(opened.get(), &status) != 0) return systemFailure();
    if (!isRegularFileOn(status, device_)) return failure(FolderFailure::NotRegularFile);
    file = std::move(opened);
    return {};
}

FolderError ConfinedFolder::readFile(const std::string& name, std::uint64_t maxBytes, std::string& bytes) const
{
    UniqueFd file;
    if (const FolderError refused = openForReading(name, file); refused.failed()) return refused;
    constexpr std::uint64_t kChunk = 1 << 16;
    bytes.clear();
    while (bytes.size() < maxBytes) {
        const std::size_t start = bytes.size();
        // With maxBytes 100000 the first round asks for 65536 bytes and the next for 34464. A
        // longer file is cut there without an error.
        const std::size_t wanted = static_cast<std::size_t>(std::min(kChunk, maxBytes - start));
        bytes.resize(start + wanted);
        const ssize_t count = retryInterrupted([&] { return ::read(file.get(), &bytes[start], wanted); });
        if (count < 0) return systemFailure();
        // Shrinks the string to what was really read, since read may return less than wanted; zero
        // bytes mean the end of the file.
        bytes.resize(start + static_cast<std::size_t>(count));
        if (count == 0) break;
    }
    return {};
}

FolderError ConfinedFolder::writeFile(const std::string& name, const std::string& bytes) const
{
    struct stat target;
    const bool exists = ::fstatat(fd_.get(), name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) return systemFailure();
    if (exists && !isRegularFileOn(target, device_)) return failure(FolderFailure::NotRegularFile);

    std::string temporaryName;
    UniqueFd temporary = createTemporary(fd_.get(), name, temporaryName);
    if (!temporary.isValid()) return systemFailure();
    TemporaryCleanup cleanup(fd_.get(), temporaryName);
    // The new file keeps the old one's permissions, so that a private file stays private.
    if (exists && ::fchmod(temporary.get(), target.st_mode & 0777) != 0) return systemFailure();
    // The data is flushed before the rename; otherwise a crash could leave the final name on an
    // incomplete file.
    if (!writeAll(temporary.get(), bytes) || ::fsync(temporary.get()) != 0) return systemFailure();
    // release comes first so that the destructor does not close the same number again, when
    // another thread may already have been given it. close is checked because it can report a late
    // write error.
    if (::close(temporary.release()) != 0) return systemFailure();

    if (const ReplaceHook hook = beforeReplaceHook.load()) hook();
    // renameat replaces the entry itself: a link swapped in under the name
    // since the check is replaced, never followed.
    if (::renameat(fd_.get(), temporaryName.c_str(), fd_.get(), name.c_str()) != 0) return systemFailure();
    cleanup.dismiss();
    // The new file is in place; a folder that cannot be flushed does not undo that.
    ::fsync(fd_.get());
    return {};
}

FolderListing ConfinedFolder::list(const std::vector<std::string>& components, std::size_t maxEntries) const
{
    FolderListing listing;
    // A fresh open of the root: a descriptor of its own, with its own read position.
    UniqueFd folder(::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) {
        listing.error = failure(FolderFailure::Inaccessible, errno);
        return listing;
    }
    for (const std::string& component : components) {
        // Counted before the open, so a failure at the second of three components reports depth 2.
        ++listing.depth;
        UniqueFd next;
        listing.error = openSubfolder(folder.get(), component, device_, next);
        if (listing.error.failed()) return listing;
        folder = std::move(next);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(folder.get()), &::closedir);
    if (!entries) {
        listing.error = failure(FolderFailure::CannotList, errno);
        return listing;
    }
    // After a successful fdopendir the stream owns the descriptor and closedir closes it; on the
    // failure path above, folder still does.
    folder.release();
    listing.error = readEntries(entries.get(), device_, maxEntries, listing.entries);
    return listing;
}

std::string systemErrorText(int code)
{
    return std::generic_category().message(code);
}

}  // namespace vek::platform
