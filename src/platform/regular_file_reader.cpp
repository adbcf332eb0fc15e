#include "platform/regular_file_reader.h"

#include "platform/unique_fd.h"

#include <QFile>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vek::platform {

namespace {

// The most a QByteArray holds, with room for its header.
constexpr qint64 kLargestContents = std::numeric_limits<int>::max() - 4096;
constexpr qint64 kReadChunk = 64 * 1024;

bool fail(QString& error, const QString& reason)
{
    error = reason;
    return false;
}

bool failWithErrno(QString& error)
{
    return fail(error, qt_error_string(errno));
}

// Reads until end of file, so a file that grows or shrinks while it is read
// gives what it held at the end; interrupted and short reads are resumed.
bool readToEnd(int fd, qint64 expectedSize, QByteArray& contents, QString& error)
{
    qint64 used = 0;
    contents.resize(static_cast<int>(qMin(expectedSize + 1, kLargestContents)));
    for (;;) {
        if (used == contents.size()) {
            if (used >= kLargestContents) return fail(error, QStringLiteral("File too large"));
            contents.resize(static_cast<int>(qMin(used + qMax(used / 2, kReadChunk), kLargestContents)));
        }
        const ssize_t got = retryInterrupted(
            [&] { return ::read(fd, contents.data() + used, static_cast<size_t>(contents.size() - used)); });
        if (got == 0) break;
        if (got < 0) return failWithErrno(error);
        used += got;
    }
    contents.resize(static_cast<int>(used));
    return true;
}

}  // namespace

bool readRegularFile(const QString& path, QByteArray& contents, QString& error)
{
    contents.clear();
    const QByteArray name = QFile::encodeName(path);
    const UniqueFd file(
        retryInterrupted([&] { return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }));
    if (!file.isValid()) return failWithErrno(error);

    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return failWithErrno(error);
    if (!S_ISREG(status.st_mode)) return fail(error, QStringLiteral("Not a regular file"));
    if (status.st_size > kLargestContents) return fail(error, QStringLiteral("File too large"));
    if (readToEnd(file.get(), status.st_size, contents, error)) return true;
    contents.clear();
    return false;
}

}  // namespace vek::platform
