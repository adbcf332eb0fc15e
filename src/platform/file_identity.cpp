/*
 * Opens regular files for reading and reduces an open file's fstat result to a comparable value,
 * so that two looks at a file can show whether it changed.
 */
#include "platform/file_identity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace vek::platform {

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
           && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

UniqueFd openRegularFileNoFollow(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    UniqueFd file(retryInterrupted(
        [&] { return ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }));
    struct stat status {};
    // The type is checked on the descriptor rather than the path, so the file tested is the very
    // one returned, even if the name is replaced meanwhile.
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return UniqueFd();
    return file;
}

bool identityOfOpenFile(int fd, FileIdentity& identity)
{
    struct stat status {};
    // On failure the caller's identity keeps its former value.
    if (::fstat(fd, &status) != 0) return false;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modifiedSeconds = status.st_mtim.tv_sec;
    identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
    return true;
}

}  // namespace vek::platform
