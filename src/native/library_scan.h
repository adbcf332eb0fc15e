#pragma once

#include "core/json_node.h"
#include "native/native_module.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vek::native {

// One folder of the libraries folder, as the scan found it.
struct LibraryRecord {
    QString folder;        // the folder's name; also the key of its approval
    QString dllPath;       // absolute, forward slashes: folder path, "/", folder name, library suffix
    QString manifestPath;  // absolute path of the manifest in the folder
    QString id;            // the manifest's "id" string, empty when there is none
    QString release;       // the manifest's "release" string, empty when there is none
    QString error;         // empty when the library is usable; otherwise why not
    J manifest;            // the manifest as read; null when reading failed
    std::shared_ptr<Module> module;  // set once the record is loaded
};

// Where the scan looks and which operation ids no library may take (the
// catalog's glyph ids and the built-in glyph keys, known to the glyph layer).
struct LibraryScanSetup {
    QString librariesFolder;
    std::set<std::string> reservedIds;
};

// The folder "libraries" beside the running executable.
QString applicationLibrariesFolder();

// Lists the library folders (directories, no symbolic links, sorted by name)
// of the libraries folder, creating it when absent, and reads and validates
// each one's manifest against one registry for the whole scan. Nothing at all
// without the radical dictionary or a libraries folder. Never throws.
std::vector<LibraryRecord> scanLibraries(const LibraryScanSetup& setup);

// The library folders of a libraries folder: directories, without symbolic
// links, sorted by name. Nothing when the folder is absent; never creates it.
QStringList libraryFolderNames(const QString& librariesFolder);

// Reads one library folder as every reader of the libraries does: the DLL
// and the manifest must be regular files, not symbolic links, and the
// manifest at most kMaxManifestBytes of JSON whose top level is an object.
// The record's paths are always set; its manifest, id and release when the
// reading succeeds, its error when it does not. The manifest is not
// validated.
LibraryRecord readLibraryFolder(const QString& librariesFolder, const QString& folder);

// Parses manifest bytes: true with the node tree when they are JSON text
// whose top level is an object.
bool parseManifestBytes(const QByteArray& bytes, J& manifest);

}  // namespace vek::native
