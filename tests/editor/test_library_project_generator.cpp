/*
 * Checks the library project generator first by its output, then by what its projects build into.
 * The LibraryProjectGeneratorTest cases alter a valid request, generate or compose a project from
 * it and compare messages, file names and contents, working in temporary folders. The
 * GeneratedLibraryBuildTest cases share two projects that the suite setup generates, configures,
 * builds and self-tests with real processes, recording the outcome for the tests to judge. The
 * last test binds those installed libraries and runs small programs that call them. Since the
 * builds install beside the test executable, setup and teardown both clear the two library
 * folders.
 */
#include "editor/window/library_project_generator.h"

#include "console/native_run_binding.h"
#include "core/json_node.h"
#include "native/library_scan.h"
#include "native/scripted_questions.h"
#include "runtime/runtime.h"
#include "values/runtime_error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vek {
namespace {

// GoogleTest makes a new fixture object for each test, so every test starts with two empty
// temporary folders, removed again by their destructors.
class LibraryProjectGeneratorTest : public ::testing::Test {
protected:
    // Returns a request that the generator accepts, so a test that changes one field knows that
    // field caused the refusal. The Eigen preset needs an include folder and gets a relative one,
    // which is allowed there although the source root must be absolute. The language is left at
    // its default, for which the tests expect English messages.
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

    QTemporaryDir root;
    QTemporaryDir application;
};

// One row of the refusal table: a label for the failure trace, the change that spoils a valid
// request, and the exact message expected.
struct Refusal {
    const char* label;
    // The second argument is the root of the running case. Some rows leave the request alone and
    // use it to put a file, folder or link where the project would go.
    std::function<void(LibraryProjectRequest&, const QString& root)> change;
    const char* english;
};

TEST_F(LibraryProjectGeneratorTest, RefusesEachFaultyRequestWithItsMessageAndWritesNothing)
{
    // 1 + 48 = 49 characters, one more than the longest name accepted by the next test.
    const QString name49 = QStringLiteral("A") + QString(48, QLatin1Char('b'));
    // 2 + 47 = 49 characters, lower case and with its dot, so nothing but the length can cause the
    // refusal.
    const QString longNameSpace = QStringLiteral("a.") + QString(47, QLatin1Char('b'));
    // The "name before root" row has two faults and expects the name message, which fixes the
    // order of the checks. The dangling link row matters because an existence test that follows
    // links reports such an entry as absent, although the name is already taken.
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
        // A root for each row: an entry planted by one row, such as the file VEK_Ref, would
        // otherwise make later rows fail with the overwrite message.
        QTemporaryDir caseRoot;
        LibraryProjectRequest r = request();
        r.sourceRoot = caseRoot.path();
        refusal.change(r, caseRoot.path());
        // Taken after the change, so a planted entry belongs to the expected state. QDir::System
        // is needed because Qt leaves links without a target out of the list otherwise.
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
    // 1 + 47 = 48 characters, the upper limit itself. The namespace below shows that more than one
    // dot, an underscore and a digit are accepted after the first letter.
    r.name = QStringLiteral("A") + QString(47, QLatin1Char('b'));
    r.nameSpace = QStringLiteral("a.b_c.d9");
    EXPECT_TRUE(generateLibraryProject(r).ok);

    LibraryProjectRequest italian = request();
    italian.english = false;
    italian.name = QStringLiteral("_x");
    EXPECT_EQ(generateLibraryProject(italian).message, QStringLiteral("Nome o namespace non valido"));
    // The name has to be valid again here, because it is checked before the root and its message
    // would hide the one expected next.
    italian.name = QStringLiteral("Nuovo");
    italian.sourceRoot = QStringLiteral("rel");
    EXPECT_EQ(generateLibraryProject(italian).message, QStringLiteral("Radice assoluta esistente richiesta"));
}

// Runs both presets through the same checks, as they must give the same set of file names and
// differ only in content.
TEST_F(LibraryProjectGeneratorTest, EachPresetWritesExactlyTheProjectFilesWithEveryPlaceholderFilled)
{
    for (const LibraryPreset preset : {LibraryPreset::Reference, LibraryPreset::Eigen}) {
        SCOPED_TRACE(preset == LibraryPreset::Eigen ? "Eigen" : "reference");
        QTemporaryDir presetRoot;
        LibraryProjectRequest r = request(preset);
        r.sourceRoot = presetRoot.path();
        // The blanks around the name must be trimmed: the folder expected below is plain VEK_Ref.
        r.name = QStringLiteral("  VEK_Ref ");
        const LibraryProjectResult result = generateLibraryProject(r);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(result.projectFolder, presetRoot.filePath(QStringLiteral("VEK_Ref")));
        // Hidden files are listed too, so a stray dot file would break the comparison. The sort by
        // name is case-sensitive, which puts CMakeLists.txt and README.txt ahead of the lower-case
        // names.
        const QStringList files =
            QDir(result.projectFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(files, QStringList({"CMakeLists.txt", "README.txt", "library.vekmanifest.json", "plugin.cpp",
                                      "test.cpp", "test_release.sh", "vek_plugin_api.h"}));
        // Matches capitals and underscores between two at signs, the form of an unfilled template
        // field. A lone at sign in the text does not match.
        const QRegularExpression placeholder(QStringLiteral("@[A-Z_]+@"));
        for (const QString& file : files) {
            QFile f(QDir(result.projectFolder).filePath(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString content = QString::fromUtf8(f.readAll());
            EXPECT_FALSE(placeholder.match(content).hasMatch()) << file.toStdString();
        }
        // The API header must be the template character for character, with nothing filled in.
        QFile header(QDir(result.projectFolder).filePath(QStringLiteral("vek_plugin_api.h")));
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(header.readAll()), sdkTemplate(QStringLiteral("vek_plugin_api.h")));
        // The build suite starts this script directly as a program, which needs the execute
        // permission.
        EXPECT_TRUE(QFileInfo(QDir(result.projectFolder).filePath(QStringLiteral("test_release.sh"))).isExecutable());
        EXPECT_FALSE(generateLibraryProject(r).ok) << "a second attempt with the same name is refused";
    }
}

// Hides one template at a time behind the reader argument. The rows share the fixture's root, so a
// folder left behind by one of them would also be there for the next.
TEST_F(LibraryProjectGeneratorTest, MissingTemplateRefusesBeforeCreatingTheFolder)
{
    const std::vector<std::pair<LibraryPreset, QString>> missing = {
        {LibraryPreset::Reference, QStringLiteral("templates/manifest.json")},
        {LibraryPreset::Eigen, QStringLiteral("templates/eigen_include.txt")},
        {LibraryPreset::Eigen, QStringLiteral("templates/eigen.inc")},
    };
    for (const auto& [preset, absent] : missing) {
        SCOPED_TRACE(absent.toStdString());
        // Passes each request on to the real templates except for the absent one, for which a null
        // string stands for a missing resource. The name is copied in the capture list because
        // C++17 lambdas cannot capture a structured binding directly.
        const SdkTemplateReader without = [absent = absent](const QString& name) {
            return name == absent ? QString() : sdkTemplate(name);
        };
        const LibraryProjectResult result = generateLibraryProject(request(preset), without);
        EXPECT_EQ(result.message, QStringLiteral("Missing SDK resource"));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("VEK_Ref"))));
    }
}

// Gives an empty array both for an empty file and for one that cannot be opened, so a caller that
// must tell a real match from two empty results has to check for emptiness first.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// VEK_Eigen is built from the Eigen templates: a project generated with its
// name and namespace has the very source it was compiled from and its manifest.
TEST_F(LibraryProjectGeneratorTest, EigenPresetWithTheDefaultNamesIsTheShippedMatrixLibrary)
{
    LibraryProjectRequest r = request(LibraryPreset::Eigen);
    r.name = QStringLiteral("VEK_Eigen");
    r.nameSpace = QStringLiteral("ext.eigen");
    // Gives the contents keyed by file name. The check for an empty map comes next because at()
    // throws on a missing key.
    const std::map<QString, QByteArray> files = composeLibraryProject(r, sdkTemplate);
    ASSERT_FALSE(files.empty());
    const QByteArray shippedSource = fileBytes(QStringLiteral(VEK_EIGEN_SOURCE));
    ASSERT_FALSE(shippedSource.isEmpty());
    EXPECT_EQ(files.at(QStringLiteral("plugin.cpp")), shippedSource);
    // The two branches serve two kinds of include path: the folder that holds Eigen/, and the
    // Eigen folder itself, where Dense lies directly inside.
    EXPECT_TRUE(shippedSource.contains("#if __has_include(<Eigen/Dense>)\n#include <Eigen/Dense>\n#else\n"
                                       "#include <Dense>\n#endif\n"));
    const QString manifest = QFileInfo(QStringLiteral(VEK_EIGEN_PLUGIN)).dir().filePath("library.vekmanifest.json");
    EXPECT_EQ(files.at(QStringLiteral("library.vekmanifest.json")), fileBytes(manifest));
}

// One project per preset, generated, configured, built and self-tested once
// for the whole suite (CMake builds are slow). The Release build installs into
// the libraries folder beside this program, where the run binding of --run
// looks; the suite removes what it installed.
struct BuiltProject {
    QString name;
    QString nameSpace;
    LibraryProjectResult generation;
    QString failure;  // the configure or build output when either failed
    // Stays -1 when generation or building failed before the script could run, and is set to -1
    // when the script crashes.
    int testExitCode = -1;
    QStringList testLines;

    // Worked out from the name alone, so it can be used before anything is built, to clear the
    // folder, and after a failed build, to clean up.
    QDir installed() const { return QDir(native::applicationLibrariesFolder() + QLatin1Char('/') + name); }
};

// Runs a program to its end and returns its standard output and error merged in the order they
// arrived, which keeps compiler errors beside the step they belong to. The exit code is -1 when
// the program cannot start, crashes or exceeds the time limit; in the last case the QProcess
// destructor kills it.
QString runCommand(const QString& program, const QStringList& arguments, int& exitCode, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Withheld from the child even if the shell running the tests has it set, since the tests need
    // the build to install.
    environment.remove(QStringLiteral("VEK_SKIP_INSTALL"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

class GeneratedLibraryBuildTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The temporary root must exist before build()
    // uses it, and the state of the libraries folder has to be noted before the builds create that
    // folder.
    static void SetUpTestSuite()
    {
        roots = std::make_unique<QTemporaryDir>();
        librariesExisted = QDir(native::applicationLibrariesFolder()).exists();
        reference = build(LibraryPreset::Reference, QStringLiteral("VEK_GenRef"), QStringLiteral("ext.genref"));
        eigen = build(LibraryPreset::Eigen, QStringLiteral("VEK_GenEigen"), QStringLiteral("ext.gen.eigen"));
    }

    // rmdir removes the libraries folder only when it is empty, so libraries of other origin
    // survive. Resetting roots deletes the generated sources with their build trees.
    static void TearDownTestSuite()
    {
        for (const BuiltProject* project : {&reference, &eigen}) project->installed().removeRecursively();
        if (!librariesExisted) QDir().rmdir(native::applicationLibrariesFolder());
        roots.reset();
    }

    // Goes through generation, configuration, build and self-test, returning at the first stage
    // that fails with the fields filled so far. It asserts nothing itself; the tests judge the
    // record.
    static BuiltProject build(LibraryPreset preset, const QString& name, const QString& nameSpace)
    {
        BuiltProject project{name, nameSpace, {}, {}, -1, {}};
        project.installed().removeRecursively();  // no stale install can pass for a new one
        LibraryProjectRequest request;
        request.name = name;
        request.nameSpace = nameSpace;
        request.sourceRoot = roots->path();
        request.include = preset == LibraryPreset::Eigen ? QStringLiteral("/usr/include/eigen3") : QString();
        request.preset = preset;
        // The folder of this executable is the install destination, which puts the result where
        // installed() looks.
        request.applicationFolder = QCoreApplication::applicationDirPath();
        project.generation = generateLibraryProject(request);
        if (!project.generation.ok) return project;

        const QString folder = project.generation.projectFolder;
        const QString buildFolder = QDir(folder).filePath(QStringLiteral("build"));
        int code = -1;
        QString log = runCommand(QStringLiteral("cmake"),
                                 {"-S", folder, "-B", buildFolder, "-DCMAKE_BUILD_TYPE=Release"}, code, 120000);
        // Builds only after a successful configuration. The log is replaced at this point, so it
        // holds the output of the last step that ran, the one that failed if code is not 0.
        if (code == 0) log = runCommand(QStringLiteral("cmake"), {"--build", buildFolder}, code, 300000);
        if (code != 0) {
            project.failure = log;
            return project;
        }
        // Not run through runCommand, which would mix error output into the lines that are counted
        // as checks.
        QProcess script;
        script.start(QDir(folder).filePath(QStringLiteral("test_release.sh")), QStringList());
        script.waitForFinished(60000);
        project.testExitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
        // Skipping empty parts drops the piece after the final newline, so the list size equals
        // the number of non-empty lines printed.
        project.testLines = QString::fromUtf8(script.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return project;
    }

    // The count catches a self-test that stops early or drops a check, which testing the PASS
    // prefix alone would miss. A failed ASSERT leaves this helper but not the calling test, whose
    // own expectations still run.
    static void expectBuiltPassingAndInstalled(const BuiltProject& project, int checks)
    {
        ASSERT_TRUE(project.generation.ok) << project.generation.message.toStdString();
        ASSERT_TRUE(project.failure.isEmpty()) << project.failure.toStdString();
        EXPECT_EQ(project.testExitCode, 0);
        EXPECT_EQ(project.testLines.size(), checks);
        for (const QString& line : project.testLines)
            EXPECT_TRUE(line.startsWith(QStringLiteral("PASS "))) << line.toStdString();

        const QDir installed = project.installed();
        EXPECT_TRUE(installed.exists(project.name + QStringLiteral(".so")));
        EXPECT_TRUE(installed.exists(QStringLiteral("library.vekmanifest.json")));
        int code = -1;
        // readelf -d prints the dynamic section. A RUNPATH entry there gives the loader folders in
        // which to look for the library's dependencies.
        const QString dynamic =
            runCommand(QStringLiteral("readelf"), {"-d", installed.filePath(project.name + ".so")}, code, 30000);
        EXPECT_TRUE(dynamic.contains(QStringLiteral("RUNPATH"))) << "the library finds its neighbours";
    }

    // Static because SetUpTestSuite fills them before any fixture object exists. The tests only
    // read them, so they do not depend on each other's order.
    static std::unique_ptr<QTemporaryDir> roots;
    static bool librariesExisted;
    static BuiltProject reference;
    static BuiltProject eigen;
};

std::unique_ptr<QTemporaryDir> GeneratedLibraryBuildTest::roots;
bool GeneratedLibraryBuildTest::librariesExisted = false;
BuiltProject GeneratedLibraryBuildTest::reference;
BuiltProject GeneratedLibraryBuildTest::eigen;

TEST_F(GeneratedLibraryBuildTest, ReferenceProjectBuildsPassesItsElevenChecksAndInstalls)
{
    expectBuiltPassingAndInstalled(reference, 11);
}

TEST_F(GeneratedLibraryBuildTest, EigenProjectBuildsPassesItsTwentyThreeChecksAndInstalls)
{
    expectBuiltPassingAndInstalled(eigen, 23);
    EXPECT_TRUE(eigen.testLines.contains(QStringLiteral("PASS rectangular SVD reconstruction")));
    EXPECT_TRUE(eigen.testLines.contains(QStringLiteral("PASS invalid identity order")));
}

// Text that is not valid JSON gives an empty object here rather than an error, so a typing mistake
// shows up later, when the program is bound or run.
J parseProgram(const std::string& text)
{
    return readJson(QJsonValue(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object()));
}

// Writes a fill expression for a 2 x 2 matrix with one value throughout. The suffixes keep the
// node ids apart: "a-init" gives a-init-r, a-init-c and a-init-v. Integer literals carry their
// value as a string, float literals as a number.
std::string filled(const std::string& id, double value)
{
    return R"({"kind":"fill","id":")" + id + R"(","type":"matrix64","dims":[{"kind":"literal","id":")" + id
           + R"(-r","type":"int64","value":"2"},{"kind":"literal","id":")" + id
           + R"(-c","type":"int64","value":"2"}],"value":{"kind":"literal","id":")" + id
           + R"(-v","type":"float64","value":)" + std::to_string(value) + "}}";
}

// p = operation(a, b) with a all 1.5 and b all 2 (both 2 x 2); prints p[0][0].
J binaryCallProgram(const std::string& operation)
{
    // p starts as a matrix of zeros, so a call that leaves its target untouched prints 0 and
    // cannot pass for any of the expected results.
    return parseProgram(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
      {"kind":"declare","id":"a","name":"a","type":"matrix64","init":)" + filled("a-init", 1.5) + R"(},
      {"kind":"declare","id":"b","name":"b","type":"matrix64","init":)" + filled("b-init", 2.0) + R"(},
      {"kind":"declare","id":"p","name":"p","type":"matrix64","init":)" + filled("p-init", 0.0) + R"(},
      {"kind":"ext.call","id":"call","operation":")" + operation + R"(",
       "args":[{"kind":"var","id":"call-a","name":"a"},{"kind":"var","id":"call-b","name":"b"}],
       "target":{"kind":"var","id":"call-p","name":"p"}},
      {"kind":"io.output","id":"out","expr":{"kind":"matrix.element","id":"e","base":{"kind":"var","id":"e-p","name":"p"},
       "row":{"kind":"literal","id":"e-r","type":"int64","value":"0"},
       "col":{"kind":"literal","id":"e-c","type":"int64","value":"0"}}}]})");
}

// The installed libraries are scanned, their manifests validated and the
// called operation bound, as for --run, after the trust question is answered
// Yes; the program then prints the library's result.
TEST_F(GeneratedLibraryBuildTest, InstalledLibrariesBindAndComputeInARun)
{
    ASSERT_TRUE(reference.failure.isEmpty() && reference.generation.ok);
    ASSERT_TRUE(eigen.failure.isEmpty() && eigen.generation.ok);
    struct Call {
        std::string operation;
        std::string printed;
    };
    // The values tell the operations apart: an element-by-element product would give 1.5 * 2 = 3
    // rather than 6, and the sum is 1.5 + 2 = 3.5.
    const std::vector<Call> calls = {
        {"ext.genref.multiply", "6"},  // 1.5 * 2 + 1.5 * 2
        {"ext.gen.eigen.add", "3.5"},
        {"ext.gen.eigen.multiply", "6"},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.operation);
        const J program = binaryCallProgram(call.operation);
        // New for each call, so the count of one question below is that of a single binding and
        // not a running total.
        native::testing::ScriptedQuestions questions;
        library::FileServices services;
        ASSERT_TRUE(bindNativeLibrariesForRun(questions, program, services)) << questions.warnings.join('\n').toStdString();
        EXPECT_EQ(questions.questions.size(), 1) << "one trust question, for the called library only";
        EXPECT_TRUE(questions.warnings.isEmpty()) << questions.warnings.join('\n').toStdString();
        Runtime runtime(~0ull);
        // The binding has to come first: it fills the services through which the run reaches the
        // library.
        runtime.services = services;
        std::string printed;
        try {
            // Output may arrive in several pieces, so they are joined before the comparison.
            runtime.run(program, [&](const std::string& text, bool) { printed += text; });
        } catch (const RuntimeError& error) {
            // Reported as a failure instead of leaving the test, so the remaining operations are
            // still tried.
            ADD_FAILURE() << error.what();
        }
        EXPECT_EQ(printed, call.printed);
    }
}

}  // namespace
}  // namespace vek
