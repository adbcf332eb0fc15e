// Finding library folders, reading their manifests, and fingerprinting a
// library's two files.
#include "library_folders.h"

#include "native/library_fingerprint.h"
#include "native/library_scan.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace vek::native {
namespace {

using testing::fileBytes;
using testing::LibrariesFolder;
using testing::writeBytes;

// The largest accepted manifest in bytes, 256 * 1024. The limit itself is still allowed.
constexpr int kManifestLimit = 262144;

// The tests compare error texts as a whole, so rewording a message in the scan means changing it
// here too.
const QString kMissing = QStringLiteral("Missing/invalid DLL or manifest");
const QString kInvalidJson = QStringLiteral("Invalid JSON or size");

// The reserved names are operation ids that count as taken before the first manifest is read.
std::vector<LibraryRecord> scan(const QString& folder, std::set<std::string> reserved = {})
{
    return scanLibraries({folder, std::move(reserved)});
}

// The valid manifest of VEK_Eigen followed by spaces up to size bytes.
QByteArray paddedEigenManifest(int size)
{
    // JSON allows blanks after the value, so the padded text stays valid and only its length can
    // cause a refusal. The size must not be below the manifest's own length.
    QByteArray bytes = fileBytes(testing::eigenManifestPath());
    return bytes + QByteArray(size - bytes.size(), ' ');
}

TEST(LibraryScan, CreatesAMissingLibrariesFolderAndFindsNothing)
{
    QTemporaryDir root;
    // Several levels are missing, so creating just the last folder would not be enough.
    const QString folder = root.filePath(QStringLiteral("app/bin/libraries"));
    EXPECT_TRUE(scan(folder).empty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(LibraryScan, FolderThatCannotBeCreatedFindsNothing)
{
    QTemporaryDir root;
    // A plain file already holds the name, so the folder cannot be made. The scan must then come
    // back empty.
    writeBytes(root.filePath(QStringLiteral("libraries")), "a file, not a folder");
    EXPECT_TRUE(scan(root.filePath(QStringLiteral("libraries"))).empty());
}

// Directories only, symbolic links excluded, by name; paths absolute.
TEST(LibraryScan, ListsRealDirectoriesByName)
{
    LibrariesFolder libraries;
    // Added out of order, so a result in order of creation would fail. The link "c" leads to a
    // valid library and is still left out, as is the plain file "d".
    libraries.addEigen(QStringLiteral("b"));
    libraries.addIdentity(QStringLiteral("a"));
    ASSERT_TRUE(QFile::link(libraries.folderPath(QStringLiteral("b")), libraries.folderPath(QStringLiteral("c"))));
    writeBytes(libraries.path() + QStringLiteral("/d"), "not a folder");

    const std::vector<LibraryRecord> records = scan(libraries.path());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].folder, QStringLiteral("a"));
    // The id comes from the manifest and has nothing to do with the folder name.
    EXPECT_EQ(records[0].id, QStringLiteral("test.identity"));
    EXPECT_EQ(records[0].release, QStringLiteral("1.0.0"));
    EXPECT_EQ(records[0].error, QString());
    EXPECT_EQ(records[1].folder, QStringLiteral("b"));
    // The library file must carry the name of its folder, here b/b.so.
    EXPECT_EQ(records[1].dllPath, libraries.path() + QStringLiteral("/b/b.so"));
    EXPECT_EQ(records[1].manifestPath, libraries.path() + QStringLiteral("/b/library.vekmanifest.json"));
    EXPECT_TRUE(QDir::isAbsolutePath(records[1].dllPath));
    EXPECT_EQ(records[1].manifest.member("id").text, "ext.eigen");
    // Scanning only reads files; a record starts without a loaded module.
    EXPECT_EQ(records[1].module, nullptr);
}

// An empty error means the library is accepted. An empty id means no manifest was kept, which is
// separate from the error: an invalid manifest that could still be parsed gives both an error and
// an id.
struct FolderCase {
    const char* name;
    std::function<void(const LibrariesFolder&)> build;  // fills the folder "L"
    QString error;
    QString id;
};

// GoogleTest finds this by its name and argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

class LibraryScanFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LibraryScanFolder, GivesItsError)
{
    LibrariesFolder libraries;
    GetParam().build(libraries);
    const std::vector<LibraryRecord> records = scan(libraries.path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].error, GetParam().error);
    EXPECT_EQ(records[0].id, GetParam().id);
    // The record holds a parsed manifest exactly when it has an id, so code that sees an id can
    // rely on the manifest being there.
    EXPECT_EQ(records[0].manifest.type == J::Type::Null, records[0].id.isEmpty());
}

const QString kL = QStringLiteral("L");

QByteArray eigenManifest()
{
    return fileBytes(testing::eigenManifestPath());
}

// The last argument turns each case name into part of the test name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryScanFolder,
    ::testing::Values(
        FolderCase{"valid", [](const LibrariesFolder& l) { l.add(kL, "AB", eigenManifest()); }, {},
                   QStringLiteral("ext.eigen")},
        FolderCase{"dll_named_otherwise",
                   [](const LibrariesFolder& l) {
                       l.add(kL, "AB", eigenManifest());
                       // The file is present and unchanged, but no longer named after its folder.
                       QFile::rename(l.dllPath(kL), l.folderPath(kL) + QStringLiteral("/VEK_Eigen.so"));
                   },
                   kMissing, {}},
        FolderCase{"dll_symbolic_link",
                   [](const LibrariesFolder& l) {
                       l.add(kL, "AB", eigenManifest());
                       // Moved up beside the folder, where a plain file is not listed, so the scan
                       // still gives one record.
                       QFile::rename(l.dllPath(kL), l.path() + QStringLiteral("/real.so"));
                       QFile::link(l.path() + QStringLiteral("/real.so"), l.dllPath(kL));
                   },
                   kMissing, {}},
        FolderCase{"manifest_symbolic_link",
                   [](const LibrariesFolder& l) {
                       l.add(kL, "AB", {});
                       // Removed first because QFile::link does not replace an existing file. The
                       // target is a valid manifest, so the link itself is the reason for the
                       // refusal.
                       QFile::remove(l.manifestPath(kL));
                       QFile::link(testing::eigenManifestPath(), l.manifestPath(kL));
                   },
                   kMissing, {}},
        FolderCase{"dll_is_a_folder",
                   [](const LibrariesFolder& l) {
                       l.add(kL, "AB", eigenManifest());
                       // The file has to go before a folder can take its name.
                       QFile::remove(l.dllPath(kL));
                       QDir().mkpath(l.dllPath(kL));
                   },
                   kMissing, {}},
        FolderCase{"manifest_is_a_fifo",
                   [](const LibrariesFolder& l) {
                       l.add(kL, "AB", {});
                       QFile::remove(l.manifestPath(kL));
                       // Opening a FIFO for reading normally blocks until a writer appears, so a
                       // scan that opened it before checking the file type would hang here.
                       ASSERT_EQ(::mkfifo(QFile::encodeName(l.manifestPath(kL)).constData(), 0600), 0);
                   },
                   kMissing, {}},
        FolderCase{"no_manifest",
                   [](const LibrariesFolder& l) {
                       l.add(kL, "AB", {});
                       QFile::remove(l.manifestPath(kL));
                   },
                   kMissing, {}},
        FolderCase{"manifest_at_the_limit",
                   [](const LibrariesFolder& l) { l.add(kL, "AB", paddedEigenManifest(kManifestLimit)); }, {},
                   QStringLiteral("ext.eigen")},
        FolderCase{"manifest_one_byte_over",
                   [](const LibrariesFolder& l) { l.add(kL, "AB", paddedEigenManifest(kManifestLimit + 1)); },
                   kInvalidJson, {}},
        FolderCase{"manifest_not_json", [](const LibrariesFolder& l) { l.add(kL, "AB", "{\"id\": "); },
                   kInvalidJson, {}},
        FolderCase{"manifest_an_array", [](const LibrariesFolder& l) { l.add(kL, "AB", "[{\"id\": \"a.b\"}]"); },
                   kInvalidJson, {}},
        FolderCase{"manifest_invalid",
                   [](const LibrariesFolder& l) {
                       // Adds a field the schema does not know while the text stays valid JSON.
                       // The id can therefore be read and is reported along with the error.
                       l.add(kL, "AB", eigenManifest().replace("\"version\"", "\"author\": \"x\", \"version\""));
                   },
                   QStringLiteral("Unsupported manifest schema/version or fields"), QStringLiteral("ext.eigen")}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(LibraryScan, DuplicateLibraryIdsMarkEveryCopy)
{
    // The two copies have another library between them, so comparing neighbours alone would miss
    // them. Both are marked, the first as well as the later one, and the duplicate error takes the
    // place of the one for the short release number.
    LibrariesFolder libraries;
    libraries.add(QStringLiteral("first"), "AB", eigenManifest());
    libraries.add(QStringLiteral("other"), "AB", testing::identityManifest());
    // Not a valid manifest, but it names the same library.
    libraries.add(QStringLiteral("second"), "AB", eigenManifest().replace("\"0.2.0\"", "\"0.2\""));

    const std::vector<LibraryRecord> records = scan(libraries.path());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].error, QStringLiteral("Duplicate library ID"));
    EXPECT_EQ(records[1].error, QString());
    EXPECT_EQ(records[2].error, QStringLiteral("Duplicate library ID"));
}

// One registry serves the whole scan, and it starts with the reserved ids.
TEST(LibraryScan, OperationIdsAreUniqueAcrossLibrariesAndReservedOnesRefused)
{
    // The new operation id starts with both "test.identity." and "test.identity.x.", so either
    // library could declare it and only the clash between them is at fault.
    const QByteArray shared = testing::identityManifest().replace("test.identity.copy", "test.identity.x.copy");
    LibrariesFolder libraries;
    libraries.add(QStringLiteral("a"), "AB", shared);
    // Works on a copy because replace changes the array in place. The closing quote and comma in
    // the pattern limit the change to the library id and spare the longer operation id.
    libraries.add(QStringLiteral("b"), "AB", QByteArray(shared).replace("\"test.identity\",", "\"test.identity.x\","));
    std::vector<LibraryRecord> records = scan(libraries.path());
    ASSERT_EQ(records.size(), 2u);
    // Folder "a" is scanned first and takes the id, so the error falls on "b".
    EXPECT_EQ(records[0].error, QString());
    EXPECT_EQ(records[1].id, QStringLiteral("test.identity.x"));
    EXPECT_EQ(records[1].error, QStringLiteral("test.identity.x.copy: Invalid or duplicate operation ID"));

    // With the id reserved, even the first library to declare it is refused.
    records = scan(libraries.path(), {"test.identity.x.copy"});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].error, QStringLiteral("test.identity.x.copy: Invalid or duplicate operation ID"));
}

TEST(LibraryFingerprint, IsTheDigestOfBothSizesAndContents)
{
    LibrariesFolder libraries;
    // Each file is two bytes long, so the digest covers "2:AB2:{}". The sizes mark where one file
    // ends: "A" with "B{}" would give "1:A3:B{}", although the joined contents are the same.
    libraries.add(kL, "AB", "{}");
    EXPECT_EQ(libraryFingerprint(libraries.dllPath(kL), libraries.manifestPath(kL)),
              QCryptographicHash::hash("2:AB2:{}", QCryptographicHash::Sha256));
}

TEST(LibraryFingerprint, IsEmptyForAnUnusableFile)
{
    LibrariesFolder libraries;
    libraries.add(kL, "AB", "{}");
    const QString dll = libraries.dllPath(kL);
    const QString manifest = libraries.manifestPath(kL);
    const QString link = libraries.path() + QStringLiteral("/link");
    // The target is a usable library file, so an empty result can only come from the link.
    ASSERT_TRUE(QFile::link(dll, link));
    const QString missing = libraries.path() + QStringLiteral("/missing");
    const QString fifo = libraries.path() + QStringLiteral("/fifo");
    // Reading from this would block without a writer, so the fingerprint has to reject it by its
    // type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_TRUE(libraryFingerprint(missing, manifest).isEmpty());
    EXPECT_TRUE(libraryFingerprint(dll, missing).isEmpty());
    EXPECT_TRUE(libraryFingerprint(link, manifest).isEmpty());
    EXPECT_TRUE(libraryFingerprint(dll, link).isEmpty());
    EXPECT_TRUE(libraryFingerprint(libraries.path(), manifest).isEmpty());
    EXPECT_TRUE(libraryFingerprint(fifo, manifest).isEmpty());
    EXPECT_TRUE(libraryFingerprint(dll, fifo).isEmpty());
    // The same two paths give a digest when used together, so each empty result above is due to
    // the one bad file.
    EXPECT_FALSE(libraryFingerprint(dll, manifest).isEmpty());
}

}  // namespace
}  // namespace vek::native
