#pragma once

#include <QByteArray>
#include <QString>

namespace vek::platform {

// Reads the whole regular file at `path` into `contents`. The path is opened
// without blocking and the opened file is checked before a byte is read, so a
// FIFO, a device or a directory at the path is refused at once instead of
// being waited on or read without end. On failure `contents` is left empty,
// `error` holds the reason ("Not a regular file" or the system's text) and
// the result is false.
bool readRegularFile(const QString& path, QByteArray& contents, QString& error);

}  // namespace vek::platform
