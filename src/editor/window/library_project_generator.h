#pragma once

#include <QString>

#include <functional>
#include <map>

namespace vek {

enum class LibraryPreset { Eigen, Reference };

// What the New VEK library dialog asks for, its fields as typed.
struct LibraryProjectRequest {
    QString name;
    QString nameSpace;
    QString sourceRoot;
    QString include;
    LibraryPreset preset = LibraryPreset::Eigen;
    QString applicationFolder;
    bool english = true;
};

struct LibraryProjectResult {
    bool ok = false;
    QString message;        // the refusal shown to the user when !ok
    QString projectFolder;  // absolute, set once the name is known
};

using SdkTemplateReader = std::function<QString(const QString& relativeName)>;

// The template ":/sdk/" + relativeName as UTF-8 text; empty when missing.
QString sdkTemplate(const QString& relativeName);

// Where a Release build of `name` is installed: the application's libraries folder.
QString libraryReleaseDestination(const QString& applicationFolder, const QString& name);

// Composes every file of the project, by file name; empty on a missing template.
std::map<QString, QByteArray> composeLibraryProject(const LibraryProjectRequest& request,
                                                    const SdkTemplateReader& readTemplate);

// Checks the request, creates the project folder one level below the source
// root and writes the files in file-name order, each atomically. Stops at the
// first failed write, keeping the files written so far.
LibraryProjectResult generateLibraryProject(const LibraryProjectRequest& request,
                                            const SdkTemplateReader& readTemplate = sdkTemplate);

}  // namespace vek
