#include "editor/window/library_project_generator.h"

#include "editor/documents/document_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

static void initialiseSdkTemplates() { Q_INIT_RESOURCE(sdk_templates); }

namespace vek {

namespace {

struct PresetTemplates {
    const char* source;
    const char* fragment;
    const char* test;
    const char* manifest;
    const char* includeLines;  // the text of "@EIGEN_INCLUDE@"; null: nothing
};

PresetTemplates presetTemplates(LibraryPreset preset)
{
    if (preset == LibraryPreset::Eigen)
        return {"templates/eigen_extended.cpp", "templates/eigen.inc", "templates/eigen_test.cpp",
                "templates/eigen_manifest.json", "templates/eigen_include.txt"};
    return {"templates/plugin.cpp", "templates/reference.inc", "templates/test.cpp", "templates/manifest.json",
            nullptr};
}

const char* const kHeaderTemplate = "vek_plugin_api.h";
const char* const kProjectTemplate = "templates/CMakeLists.txt";
const char* const kInstallTemplate = "templates/install.cmake";

QString text(const LibraryProjectRequest& request, const char* italian, const char* english)
{
    return QString::fromUtf8(request.english ? english : italian);
}

// The include lines are kept in a file of their own, which VEK_Eigen's build
// reads too; an editor's final line feed is not part of them.
QString withoutFinalLineFeed(QString text)
{
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

// A CMake quoted argument holding `value` literally ("$" is refused earlier).
QString cmakeQuoted(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

bool validNames(const QString& name, const QString& nameSpace)
{
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,47}$"));
    static const QRegularExpression nameSpacePattern(QStringLiteral("^[a-z][a-z0-9_]*(\\.[a-z][a-z0-9_]*)+$"));
    return namePattern.match(name).hasMatch() && nameSpacePattern.match(nameSpace).hasMatch() &&
           nameSpace.size() <= 48;
}

bool containsMacro(const QString& path)
{
    return path.contains(QLatin1Char('$')) || path.contains(QLatin1Char('%'));
}

bool somethingAt(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString trimmedName(const LibraryProjectRequest& request) { return request.name.trimmed(); }

QString testReleaseScript(const QString& name)
{
    return QStringLiteral("#!/bin/sh\n"
                          "here=\"$(cd \"$(dirname \"$0\")\" && pwd)\"\n"
                          "\"$here/build/Release/%1_test\" \"$here/build/Release/%1.so\"\n"
                          "exit $?\n")
        .arg(name);
}

QString readme(const QString& name, const QString& destination)
{
    return QStringLiteral("Build with CMake (Release or Debug): cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && "
                          "cmake --build build. Run build/Release/%1_test with the full path to build/Release/%1.so "
                          "(test_release.sh does it). A Release build installs the library and preview manifest to "
                          "%2. Setting VEK_SKIP_INSTALL disables install. Close VEK before replacing a library. "
                          "Once installed, VEK programs call it after the trust question. Eigen preset expects Dense or "
                          "Eigen/Dense in the include directory.\n")
        .arg(name, destination);
}

}  // namespace

QString sdkTemplate(const QString& relativeName)
{
    initialiseSdkTemplates();
    QFile file(QStringLiteral(":/sdk/") + relativeName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString libraryReleaseDestination(const QString& applicationFolder, const QString& name)
{
    return applicationFolder + QStringLiteral("/libraries/") + name;
}

std::map<QString, QByteArray> composeLibraryProject(const LibraryProjectRequest& request,
                                                    const SdkTemplateReader& readTemplate)
{
    const PresetTemplates names = presetTemplates(request.preset);
    const std::array<const char*, 8> required = {kHeaderTemplate,  names.source,     names.fragment,
                                                 names.test,       names.manifest,   kProjectTemplate,
                                                 kInstallTemplate, names.includeLines};
    std::map<QString, QString> templates;
    for (const char* relative : required) {
        if (!relative) continue;
        templates[QLatin1String(relative)] = readTemplate(QLatin1String(relative));
        if (templates[QLatin1String(relative)].isEmpty()) return {};
    }
    const auto templateText = [&](const char* relative) {
        return relative ? templates[QLatin1String(relative)] : QString();
    };

    const QString name = trimmedName(request);
    const QString nameSpace = request.nameSpace.trimmed();
    const bool eigen = request.preset == LibraryPreset::Eigen;
    const QString includeLines = withoutFinalLineFeed(templateText(names.includeLines));
    const QString destination = QDir::fromNativeSeparators(libraryReleaseDestination(request.applicationFolder, name));

    QString source = templateText(names.source);
    source.replace(QLatin1String("@NAMESPACE@"), nameSpace)
        .replace(QLatin1String("@EIGEN_INCLUDE@"), includeLines)
        .replace(QLatin1String("@IMPLEMENTATION@"), templateText(names.fragment));
    QString test = templateText(names.test);
    test.replace(QLatin1String("@NAMESPACE@"), nameSpace);
    QString manifest = templateText(names.manifest);
    manifest.replace(QLatin1String("@NAMESPACE@"), nameSpace);
    QString install = templateText(kInstallTemplate);
    install.replace(QLatin1String("@DEST@"), cmakeQuoted(destination)).replace(QLatin1String("@NAME@"), name);
    QString project = templateText(kProjectTemplate);
    project.replace(QLatin1String("@INCLUDE@"), eigen ? cmakeQuoted(request.include.trimmed()) : QString())
        .replace(QLatin1String("@DEPLOY@"), install)
        .replace(QLatin1String("@NAME@"), name);

    return {{QStringLiteral("vek_plugin_api.h"), templateText(kHeaderTemplate).toUtf8()},
            {QStringLiteral("plugin.cpp"), source.toUtf8()},
            {QStringLiteral("test.cpp"), test.toUtf8()},
            {QStringLiteral("library.vekmanifest.json"), manifest.toUtf8()},
            {QStringLiteral("CMakeLists.txt"), project.toUtf8()},
            {QStringLiteral("test_release.sh"), testReleaseScript(name).toUtf8()},
            {QStringLiteral("README.txt"), readme(name, destination).toUtf8()}};
}

LibraryProjectResult generateLibraryProject(const LibraryProjectRequest& request,
                                            const SdkTemplateReader& readTemplate)
{
    LibraryProjectResult result;
    const QString name = trimmedName(request);
    const QString& root = request.sourceRoot;
    if (!validNames(name, request.nameSpace.trimmed())) {
        result.message = text(request, "Nome o namespace non valido", "Invalid name or namespace");
        return result;
    }
    const QFileInfo rootInfo(root);
    if (root.isEmpty() || !QDir::isAbsolutePath(root) || !rootInfo.isDir()) {
        result.message = text(request, "Radice assoluta esistente richiesta", "Existing absolute source root required");
        return result;
    }
    result.projectFolder = QDir(root).absoluteFilePath(name);
    if (somethingAt(result.projectFolder)) {
        result.message = text(request, "Directory gia esistente: nessuna sovrascrittura",
                              "Directory exists: no overwrite");
        return result;
    }
    if (containsMacro(libraryReleaseDestination(request.applicationFolder, name)) || containsMacro(request.include)) {
        result.message = text(request, "Macro MSBuild non ammesse nei percorsi", "MSBuild macros not allowed in paths");
        return result;
    }
    if (request.preset == LibraryPreset::Eigen && request.include.trimmed().isEmpty()) {
        result.message = text(request, "Specificare la directory Eigen", "Specify Eigen include directory");
        return result;
    }
    const std::map<QString, QByteArray> files = composeLibraryProject(request, readTemplate);
    if (files.empty()) {
        result.message = text(request, "Risorsa SDK mancante", "Missing SDK resource");
        return result;
    }
    if (!QDir(root).mkdir(name)) {
        result.message = text(request, "Impossibile creare directory", "Cannot create directory");
        return result;
    }
    // std::map<QString, ...> iterates in QString's code-unit order.
    for (const auto& [fileName, bytes] : files) {
        const QString path = QDir(result.projectFolder).filePath(fileName);
        QString error;
        if (!writeFileAtomically(path, bytes, error)) {
            result.message = text(request, "Generazione incompleta; controllare directory: ",
                                  "Incomplete generation; inspect directory: ") +
                             QDir::toNativeSeparators(result.projectFolder);
            return result;
        }
    }
    QFile::setPermissions(QDir(result.projectFolder).filePath(QStringLiteral("test_release.sh")),
                          QFile::permissions(QDir(result.projectFolder).filePath(QStringLiteral("test_release.sh"))) |
                              QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    result.ok = true;
    return result;
}

}  // namespace vek
