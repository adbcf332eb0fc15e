// Library folders built in a temporary directory for the scan and trust tests.
#pragma once

#include "platform/library_loader.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace vek::native::testing {

// The manifest is expected beside the plug-in binary whose path the build supplies.
inline QString eigenManifestPath()
{
    return QFileInfo(QStringLiteral(VEK_EIGEN_PLUGIN)).absolutePath() + QStringLiteral("/library.vekmanifest.json");
}

// The build supplies the folder, and the platform's own suffix completes the file name.
inline QString identityPluginPath()
{
    return QStringLiteral(VEK_TEST_PLUGINS "/identity") + QLatin1String(platform::kLibrarySuffix);
}

// A valid manifest for the identity test plug-in ("test.identity").
inline QByteArray identityManifest()
{
    return R"({"schema": "vek.library.manifest", "version": 1, "id": "test.identity", "release": "1.0.0",
  "operations": [{"id": "test.identity.copy", "label_it": "Copia", "label_en": "Copy",
    "help_it": "Copia la matrice.", "help_en": "Copies the matrix.",
    "constraints_it": "Nessuno.", "constraints_en": "None.", "availability": "preview", "color": "#336699",
    "params": [{"name": "input", "type": "float64[][]"}], "returns": "float64[][]",
    "glyph": {"object": "Matrice", "action": "Trasformare"}}]})";
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A non-fatal check, since the fatal kind cannot be used in a function that returns a value.
    // After a failed open the caller gets empty bytes and the test is marked as failed.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal check leaves only this helper, so the caller carries on after a failure. The file is
    // closed, and buffered bytes written out, when it goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A fresh "libraries" folder and helpers that fill its library folders.
class LibrariesFolder {
public:
    LibrariesFolder() : path_(root_.filePath(QStringLiteral("libraries"))) { QDir().mkpath(path_); }

    const QString& path() const { return path_; }
    QString folderPath(const QString& folder) const { return path_ + QLatin1Char('/') + folder; }
    QString dllPath(const QString& folder) const
    {
        // The folder name is also the file's base name: identity gives identity/identity plus the
        // suffix.
        return folderPath(folder) + QLatin1Char('/') + folder + QLatin1String(platform::kLibrarySuffix);
    }
    QString manifestPath(const QString& folder) const
    {
        return folderPath(folder) + QStringLiteral("/library.vekmanifest.json");
    }

    // A folder holding the given DLL and manifest bytes.
    void add(const QString& folder, const QByteArray& dll, const QByteArray& manifest) const
    {
        // The folder must exist first because QFile does not create missing directories. Adding
        // the same folder again overwrites its two files.
        QDir().mkpath(folderPath(folder));
        writeBytes(dllPath(folder), dll);
        writeBytes(manifestPath(folder), manifest);
    }

    // A folder holding copies of a real library and its manifest.
    void addCopy(const QString& folder, const QString& dllSource, const QByteArray& manifest) const
    {
        // The copy is named after the folder and not after its source, so one library can be
        // placed under several names.
        add(folder, fileBytes(dllSource), manifest);
    }

    void addEigen(const QString& folder = QStringLiteral("VEK_Eigen")) const
    {
        addCopy(folder, QStringLiteral(VEK_EIGEN_PLUGIN), fileBytes(eigenManifestPath()));
    }

    void addIdentity(const QString& folder = QStringLiteral("identity")) const
    {
        addCopy(folder, identityPluginPath(), identityManifest());
    }

private:
    // Deletes the whole tree when this object is destroyed, so the paths it hands out are useful
    // only until then. It must stay declared before path_, which the constructor derives from it.
    QTemporaryDir root_;
    QString path_;
};

}  // namespace vek::native::testing
