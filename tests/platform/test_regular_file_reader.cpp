#include "platform/regular_file_reader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vek::platform {
namespace {

QByteArray writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return bytes;
}

// Every byte value, a byte order mark and a NUL, past several read chunks.
QByteArray sampleBytes()
{
    QByteArray bytes("\xEF\xBB\xBF{\"a\":1}\0", 12);
    for (int i = 0; i < 300000; ++i) bytes.append(static_cast<char>(i * 7));
    return bytes;
}

TEST(RegularFileReader, ReadsAnOrdinaryFileExactly)
{
    QTemporaryDir folder;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("{}"), sampleBytes()}) {
        const QString path = folder.filePath(QStringLiteral("document.vek"));
        writeFile(path, bytes);
        QByteArray contents("stale");
        QString error;
        EXPECT_TRUE(readRegularFile(path, contents, error)) << error.toStdString();
        EXPECT_EQ(contents, bytes);
    }
}

// The system gives this file a size of 0 and then its text: what is read is
// what the file holds at the end, not what its size said.
TEST(RegularFileReader, ReadsPastTheSizeTheFileReported)
{
    QByteArray contents;
    QString error;
    ASSERT_TRUE(readRegularFile(QStringLiteral("/proc/self/status"), contents, error)) << error.toStdString();
    EXPECT_TRUE(contents.contains("Name:"));
}

// A FIFO without a writer would block an ordinary open for ever and a device
// would be read without end: each is refused before anything is read.
TEST(RegularFileReader, RefusesWhatIsNotARegularFileAtOnce)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe.vek"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), folder.path()}) {
        QByteArray contents("stale");
        QString error;
        EXPECT_FALSE(readRegularFile(path, contents, error)) << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("Not a regular file")) << path.toStdString();
        EXPECT_TRUE(contents.isEmpty());
    }
}

TEST(RegularFileReader, ReportsTheSystemsReasonForAMissingFile)
{
    QTemporaryDir folder;
    QByteArray contents;
    QString error;
    EXPECT_FALSE(readRegularFile(folder.filePath(QStringLiteral("absent.vek")), contents, error));
    EXPECT_EQ(error, QStringLiteral("No such file or directory"));
}

}  // namespace
}  // namespace vek::platform
