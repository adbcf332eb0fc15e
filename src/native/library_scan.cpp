/*
 * Lists the libraries below a folder as one record per subfolder, each with an error text that
 * stays empty when nothing is wrong. scanLibraries reads the subfolders in name order, validates
 * each readable manifest against a registry shared by the whole scan, and marks repeated IDs last.
 * A faulty library keeps its record and does not stop the scan. An empty list also results when
 * the radicals cannot be loaded or the folder cannot be made.
 */
#include "native/library_scan.h"

#include "native/manifest_radicals.h"
#include "native/manifest_registry.h"
#include "native/manifest_validation.h"
#include "platform/file_identity.h"
#include "platform/library_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <map>

#include <unistd.h>

namespace vek::native {

namespace {

const QString kMissingFiles = QStringLiteral("Missing/invalid DLL or manifest");
const QString kInvalidManifest = QStringLiteral("Invalid JSON or size");
const QString kDuplicateLibrary = QStringLiteral("Duplicate library ID");

// A regular file that is not itself a symbolic link.
bool isPlainRegularFile(const QString& path)
{
    const QFileInfo info(path);
    // isFile() follows links and is true for a link to a file, so the link has to be excluded
    // separately.
    return info.isFile() && !info.isSymLink();
}

// Reads up to limit bytes from an open file into bytes; false on a read error.
bool readAtMost(int fd, qint64 limit, QByteArray& bytes)
{
    bytes.resize(static_cast<int>(limit));
    qint64 used = 0;
    // One read may return fewer bytes than asked for, so it repeats until the limit or the end of
    // the file; the buffer is then cut to what arrived.
    while (used < limit) {
        const ssize_t got = platform::retryInterrupted(
            [&] { return ::read(fd, bytes.data() + used, static_cast<size_t>(limit - used)); });
        if (got < 0) return false;
        if (got == 0) break;
        used += got;
    }
    bytes.resize(static_cast<int>(used));
    return true;
}

// Reads the folder's two files into the record, leaving the outcome in error.
void readRecordFiles(LibraryRecord& record)
{
    const platform::UniqueFd manifestFile = platform::openRegularFileNoFollow(record.manifestPath);
    // The DLL is only looked at here, not opened. The manifest is read below through the
    // descriptor opened above.
    if (!isPlainRegularFile(record.dllPath) || !isPlainRegularFile(record.manifestPath) || !manifestFile.isValid()) {
        record.error = kMissingFiles;
        return;
    }
    QByteArray bytes;
    J manifest;
    // Asking for one byte more than allowed reveals an oversized manifest without reading all of
    // it: a full buffer is over the limit.
    if (!readAtMost(manifestFile.get(), static_cast<qint64>(kMaxManifestBytes) + 1, bytes)
        || bytes.size() > static_cast<int>(kMaxManifestBytes) || !parseManifestBytes(bytes, manifest)) {
        record.error = kInvalidManifest;
        return;
    }
    record.manifest = std::move(manifest);
    const J& id = record.manifest.member("id");
    const J& release = record.manifest.member("release");
    // Taken before validation, so a record whose manifest is later refused still shows its ID and
    // counts as a use of it. Values that are not strings are skipped.
    if (id.type == J::Type::String) record.id = QString::fromStdString(id.text);
    if (release.type == J::Type::String) record.release = QString::fromStdString(release.text);
}

// Counts first and marks second, so every holder of a repeated ID gets the error, the first one
// included. It replaces an earlier validation error. Records without an ID are left alone.
void markDuplicateIds(std::vector<LibraryRecord>& records)
{
    std::map<QString, int> uses;
    for (const LibraryRecord& record : records)
        if (!record.id.isEmpty()) ++uses[record.id];
    for (LibraryRecord& record : records)
        if (!record.id.isEmpty() && uses[record.id] > 1) record.error = kDuplicateLibrary;
}

}  // namespace

QString applicationLibrariesFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libraries");
}

bool parseManifestBytes(const QByteArray& bytes, J& manifest)
{
    QJsonParseError error;
    const QJsonDocument document = parseJsonText(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    // Assigned only on success; on failure the caller's manifest stays as it was.
    manifest = readJson(document.object());
    return true;
}

QStringList libraryFolderNames(const QString& librariesFolder)
{
    // QDir takes an empty path as the current directory, which would otherwise be listed.
    if (librariesFolder.isEmpty()) return {};
    return QDir(librariesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                                           QDir::Name);
}

LibraryRecord readLibraryFolder(const QString& librariesFolder, const QString& folder)
{
    LibraryRecord record;
    record.folder = folder;
    const QString folderPath = QDir::cleanPath(QDir(librariesFolder).absoluteFilePath(folder));
    // The DLL must bear its folder's name: folder "abc" is expected to hold "abc" plus the
    // platform's library suffix.
    record.dllPath = folderPath + QLatin1Char('/') + folder + QLatin1String(platform::kLibrarySuffix);
    record.manifestPath = folderPath + QLatin1Char('/') + QLatin1String(kManifestFileName);
    readRecordFiles(record);
    return record;
}

std::vector<LibraryRecord> scanLibraries(const LibraryScanSetup& setup)
{
    J radicals;
    if (!loadManifestRadicals(radicals)) return {};
    ManifestRegistry registry;
    registry.reservedIds = setup.reservedIds;
    // Tested before the path is made absolute, since an empty one would turn into the current
    // directory.
    if (setup.librariesFolder.isEmpty()) return {};
    const QDir libraries(QDir::cleanPath(QDir(setup.librariesFolder).absolutePath()));
    if (!QDir().mkpath(libraries.absolutePath())) return {};

    std::vector<LibraryRecord> records;
    for (const QString& folder : libraryFolderNames(libraries.absolutePath())) {
        records.push_back(readLibraryFolder(libraries.absolutePath(), folder));
        LibraryRecord& record = records.back();
        // Validation runs only on a manifest that was read, and keeps the more basic file error
        // otherwise.
        if (record.error.isEmpty()) record.error = validateLibraryManifest(registry, record.manifest, radicals);
    }
    // Needs the IDs of all records, so it can only run after the loop.
    markDuplicateIds(records);
    return records;
}

}  // namespace vek::native
