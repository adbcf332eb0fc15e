#include "editor/window/library_project_generator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vek {
namespace {

class LibraryProjectGeneratorTest : public ::testing::Test {
protected:
    LibraryProjectRequest request(LibraryPreset preset = LibraryPreset::Reference) const
    {
        LibraryProjectRequest r;
        r.name = QStringLiteral("VEK_Ref");
        r.nameSpace = QStringLiteral("ext.ref");
        r.sourceRoot = root.path();
        r.include = preset == LibraryPreset::Eigen ? QStringLiteral("../_include/Eigen") : QString();
        r.preset = preset;
        r.applicationFolder = application.path();
        return r;
    }

    QStringList projectFiles(const QString& name) const
    {
        return QDir(root.filePath(name)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir root;
    QTemporaryDir application;
};

struct Refusal {
    const char* label;
    std::function<void(LibraryProjectRequest&, const QString& root)> change;
    const char* english;
};

TEST_F(LibraryProjectGeneratorTest, RefusesEachFaultyRequestWithItsMessageAndWritesNothing)
{
    const QString name49 = QStringLiteral("A") + QString(48, QLatin1Char('b'));
    const QString longNameSpace = QStringLiteral("a.") + QString(47, QLatin1Char('b'));
    const std::vector<Refusal> refusals = {
        {"49-character name", [&](auto& r, auto&) { r.name = name49; }, "Invalid name or namespace"},
        {"name starting with a digit", [](auto& r, auto&) { r.name = "1abc"; }, "Invalid name or namespace"},
        {"name starting with underscore", [](auto& r, auto&) { r.name = "_abc"; }, "Invalid name or namespace"},
        {"namespace without a dot", [](auto& r, auto&) { r.nameSpace = "ext"; }, "Invalid name or namespace"},
        {"upper-case namespace", [](auto& r, auto&) { r.nameSpace = "ext.Ref"; }, "Invalid name or namespace"},
        {"namespace over 48 characters", [&](auto& r, auto&) { r.nameSpace = longNameSpace; },
         "Invalid name or namespace"},
        {"name before root", [](auto& r, auto&) { r.name = "9"; r.sourceRoot = "relative"; },
         "Invalid name or namespace"},
        {"relative root", [](auto& r, auto&) { r.sourceRoot = "relative/root"; },
         "Existing absolute source root required"},
        {"missing root", [](auto& r, const QString& root) { r.sourceRoot = root + "/absent"; },
         "Existing absolute source root required"},
        {"existing file", [](auto&, const QString& root) { QFile f(root + "/VEK_Ref"); f.open(QIODevice::WriteOnly); },
         "Directory exists: no overwrite"},
        {"existing folder", [](auto&, const QString& root) { QDir(root).mkdir("VEK_Ref"); },
         "Directory exists: no overwrite"},
        {"dangling link", [](auto&, const QString& root) { QFile::link(root + "/nowhere", root + "/VEK_Ref"); },
         "Directory exists: no overwrite"},
        {"percent in include", [](auto& r, auto&) { r.include = "%EIGEN%"; }, "MSBuild macros not allowed in paths"},
        {"dollar in include", [](auto& r, auto&) { r.include = "$(Eigen)"; }, "MSBuild macros not allowed in paths"},
        {"dollar in destination", [](auto& r, auto&) { r.applicationFolder = "/opt/$app"; },
         "MSBuild macros not allowed in paths"},
        {"Eigen without include",
         [](auto& r, auto&) { r.preset = LibraryPreset::Eigen; r.include = "  "; }, "Specify Eigen include directory"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.label);
        QTemporaryDir caseRoot;
        LibraryProjectRequest r = request();
        r.sourceRoot = caseRoot.path();
        refusal.change(r, caseRoot.path());
        const QStringList before = QDir(caseRoot.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const LibraryProjectResult result = generateLibraryProject(r);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message.toStdString(), refusal.english);
        EXPECT_EQ(QDir(caseRoot.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    }
}

TEST_F(LibraryProjectGeneratorTest, AcceptsTheLongestNameAndADottedNamespaceAndAnswersInItalian)
{
    LibraryProjectRequest r = request();
    r.name = QStringLiteral("A") + QString(47, QLatin1Char('b'));
    r.nameSpace = QStringLiteral("a.b_c.d9");
    EXPECT_TRUE(generateLibraryProject(r).ok);

    LibraryProjectRequest italian = request();
    italian.english = false;
    italian.name = QStringLiteral("_x");
    EXPECT_EQ(generateLibraryProject(italian).message, QStringLiteral("Nome o namespace non valido"));
    italian.name = QStringLiteral("Nuovo");
    italian.sourceRoot = QStringLiteral("rel");
    EXPECT_EQ(generateLibraryProject(italian).message, QStringLiteral("Radice assoluta esistente richiesta"));
}

TEST_F(LibraryProjectGeneratorTest, ReferencePresetWritesExactlyTheProjectFilesWithEveryPlaceholderFilled)
{
    LibraryProjectRequest r = request();
    r.name = QStringLiteral("  VEK_Ref ");
    const LibraryProjectResult result = generateLibraryProject(r);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.projectFolder, root.filePath(QStringLiteral("VEK_Ref")));
    EXPECT_EQ(projectFiles(QStringLiteral("VEK_Ref")),
              QStringList({"CMakeLists.txt", "README.txt", "library.vekmanifest.json", "plugin.cpp", "test.cpp",
                           "test_release.sh", "vek_plugin_api.h"}));
    const QRegularExpression placeholder(QStringLiteral("@[A-Z_]+@"));
    for (const QString& file : projectFiles(QStringLiteral("VEK_Ref"))) {
        QFile f(QDir(result.projectFolder).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(f.readAll());
        EXPECT_FALSE(placeholder.match(content).hasMatch()) << file.toStdString();
    }
    QFile header(QDir(result.projectFolder).filePath(QStringLiteral("vek_plugin_api.h")));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(header.readAll()), sdkTemplate(QStringLiteral("vek_plugin_api.h")));
    EXPECT_TRUE(QFileInfo(QDir(result.projectFolder).filePath(QStringLiteral("test_release.sh"))).isExecutable());
    EXPECT_FALSE(generateLibraryProject(r).ok) << "a second attempt with the same name is refused";
}

TEST_F(LibraryProjectGeneratorTest, MissingTemplateRefusesBeforeCreatingTheFolder)
{
    const SdkTemplateReader withoutManifest = [](const QString& name) {
        return name == QLatin1String("templates/manifest.json") ? QString() : sdkTemplate(name);
    };
    const LibraryProjectResult result = generateLibraryProject(request(), withoutManifest);
    EXPECT_EQ(result.message, QStringLiteral("Missing SDK resource"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("VEK_Ref"))));
}

// Configures, builds and runs the generated reference project: its test program
// prints only PASS lines and the Release build lands in the libraries folder.
TEST_F(LibraryProjectGeneratorTest, GeneratedReferenceProjectBuildsPassesItsChecksAndInstalls)
{
    const LibraryProjectResult result = generateLibraryProject(request());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString build = QDir(result.projectFolder).filePath(QStringLiteral("build"));
    QProcess cmake;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("VEK_SKIP_INSTALL"));
    cmake.setProcessEnvironment(environment);
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral("cmake"), {"-S", result.projectFolder, "-B", build, "-DCMAKE_BUILD_TYPE=Release"});
    ASSERT_TRUE(cmake.waitForFinished(120000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    cmake.start(QStringLiteral("cmake"), {"--build", build});
    ASSERT_TRUE(cmake.waitForFinished(240000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();

    QProcess script;
    script.start(QDir(result.projectFolder).filePath(QStringLiteral("test_release.sh")), QStringList());
    ASSERT_TRUE(script.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(script.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_EQ(lines.size(), 11);
    for (const QString& line : lines) EXPECT_TRUE(line.startsWith(QStringLiteral("PASS "))) << line.toStdString();

    const QDir installed(application.filePath(QStringLiteral("libraries/VEK_Ref")));
    EXPECT_TRUE(installed.exists(QStringLiteral("VEK_Ref.so")));
    EXPECT_TRUE(installed.exists(QStringLiteral("library.vekmanifest.json")));

    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {"-d", installed.filePath(QStringLiteral("VEK_Ref.so"))});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    EXPECT_TRUE(readelf.readAllStandardOutput().contains("RUNPATH")) << "the library finds its neighbours";
}

}  // namespace
}  // namespace vek
