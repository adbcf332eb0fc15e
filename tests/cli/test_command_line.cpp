// Drives the real VEK_Editor program as a user's shell would, on a machine
// without a desktop session.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kHello = QStringLiteral(VEK_EXAMPLES "/hello.vek");

QString fixture(const char* name)
{
    return QStringLiteral(VEK_FIXTURES "/cli/") + QLatin1String(name);
}

const QString kHelpText = QStringLiteral(
    "VEK_Editor [program.vek]\n"
    "VEK_Editor --run program.vek [--close]\n"
    "VEK_Editor --check program.vek\n");

// What examples/hello.vek prints; a run no one can see writes it to standard
// output and its status to standard error.
const QString kHelloOutput = QStringLiteral("Hello from VEK!\n1\n4\n9\n16\n25\nSum: 55\n");

struct ProcessResult {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// The offscreen platform's note on a window whose size limits change; it says
// nothing about the program.
const QString kPlatformSizeHintNote = QStringLiteral("This plugin does not support propagateSizeHints()\n");

// Runs the program without any display; `platform` is the user's own
// QT_QPA_PLATFORM choice, empty for none. The private runtime folder keeps
// Qt's complaint about a missing one out of the compared output; the private
// configuration folder keeps the runs' settings out of the user's.
ProcessResult runEditor(const QStringList& arguments, const QString& platform = QString())
{
    static const QTemporaryDir runtimeFolder;
    static const QTemporaryDir configurationFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configurationFolder.path());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(QStringLiteral(VEK_EDITOR_BINARY));
    process.setArguments(arguments);
    process.start();
    ProcessResult result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.standardError = QStringLiteral("<did not exit normally>");
        return result;
    }
    result.exitCode = process.exitCode();
    result.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError()).remove(kPlatformSizeHintNote);
    return result;
}

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    QString standardOutput;
    QString standardError;
};

void PrintTo(const CommandLineCase& testCase, std::ostream* stream)
{
    *stream << testCase.arguments.join(QLatin1Char(' ')).toStdString();
}

void expectOutcome(const CommandLineCase& expected, const ProcessResult& actual)
{
    EXPECT_EQ(actual.exitCode, expected.exitCode);
    EXPECT_EQ(actual.standardOutput.toStdString(), expected.standardOutput.toStdString());
    EXPECT_EQ(actual.standardError.toStdString(), expected.standardError.toStdString());
}

// Help, rejected arguments and --check need no display at all.
class HeadlessCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(HeadlessCommandLine, ExitCodeAndMessage)
{
    expectOutcome(GetParam(), runEditor(GetParam().arguments));
}

const CommandLineCase kHeadlessCases[] = {
    {"help", {"--help"}, 0, kHelpText, ""},
    {"help_ignores_further_arguments", {"--help", "extra", "--close"}, 0, kHelpText, ""},
    {"options_are_case_sensitive", {"--Help"}, 2, "", ""},
    {"path_then_help", {"program.vek", "--help"}, 2, "", ""},
    {"lone_close", {"--close"}, 2, "", ""},
    {"two_paths", {"a.vek", "b.vek"}, 2, "", ""},
    {"check_alone", {"--check"}, 2, "", ""},
    {"check_with_close", {"--check", kHello, "--close"}, 2, "", ""},
    {"run_alone", {"--run"}, 2, "", ""},
    {"run_with_other_third_word", {"--run", kHello, "--quit"}, 2, "", ""},
    {"run_with_four_words", {"--run", kHello, "--close", "--close"}, 2, "", ""},
    {"check_missing_file", {"--check", fixture("missing.vek")}, 2, "", "No such file or directory\n"},
    {"check_json_array", {"--check", fixture("json_array.vek")}, 2, "", "Invalid JSON\n"},
    {"check_empty_file", {"--check", fixture("empty.vek")}, 2, "", "Invalid JSON\n"},
    {"check_wrong_schema", {"--check", fixture("wrong_schema.vek")}, 1, "", "E_SCHEMA: Expected vek.ast version 1\n"},
    {"check_reports_first_error", {"--check", fixture("two_errors.vek")}, 1, "", "E_TYPE: Expected int64, got float64\n"},
    {"check_message_stays_one_line", {"--check", fixture("line_break_in_name.vek")}, 1, "",
     "E_CALL: Unknown function: bad name\n"},
    {"check_warnings_only_passes", {"--check", fixture("warnings_only.vek")}, 0, "", ""},
    {"check_example_passes", {"--check", kHello}, 0, "", ""},
    {"run_that_closes_itself_needs_no_display", {"--run", kHello, "--close"}, 0, kHelloOutput, "Completed\n"},
    {"run_without_close_needs_a_display", {"--run", kHello}, 2, "",
     "The Smart Console needs a display; add --close to run the program without one\n"},
    {"run_without_close_checks_the_display_first", {"--run", fixture("missing.vek")}, 2, "",
     "The Smart Console needs a display; add --close to run the program without one\n"},
    {"editor_needs_a_display", {}, 2, "",
     "The editor needs a display; use --check, or --run with --close, without one\n"},
    {"editor_with_a_document_needs_a_display", {kHello}, 2, "",
     "The editor needs a display; use --check, or --run with --close, without one\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, HeadlessCommandLine, ::testing::ValuesIn(kHeadlessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor and --run open windows, so they keep the platform the user
// chose; these rows choose offscreen.
class WindowModeCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(WindowModeCommandLine, ExitCodeAndMessage)
{
    expectOutcome(GetParam(), runEditor(GetParam().arguments, QStringLiteral("offscreen")));
}

// --run without --close waits for the user to close the console, so every
// run row closes at the end.
const CommandLineCase kWindowModeCases[] = {
    {"run_validates_first", {"--run", fixture("two_errors.vek"), "--close"}, 1, "",
     "E_TYPE: Expected int64, got float64\n"},
    {"run_completes", {"--run", kHello, "--close"}, 0, kHelloOutput, "Completed\n"},
    {"run_output_reaches_standard_output_byte_for_byte",
     {"--run", fixture("prints_without_final_line_feed.vek"), "--close"}, 0,
     QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C\nno line feed"), "Completed\n"},
    {"run_ends_in_an_error", {"--run", fixture("run_error.vek"), "--close"}, 1, "before\n",
     "Error [bad-total]: Progress requires 0 <= current <= total and total > 0\n"},
    {"run_refuses_native_operations", {"--run", fixture("native_call.vek"), "--close"}, 3, "",
     "Unavailable, ambiguous or incompatible native operation: ext.alpha.invert\n"},
    {"run_cannot_ask_for_a_folder_offscreen", {"--run", fixture("reads_file.vek"), "--close"}, 3, "", ""},
    {"run_cannot_ask_to_load_a_native_library_offscreen",
     {"--run", QStringLiteral(VEK_EXAMPLES "/matrix_eigen.vek"), "--close"}, 3, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, WindowModeCommandLine, ::testing::ValuesIn(kWindowModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor mode opens its window and keeps it until the user closes it: the
// process is still running once its event loop has written the settings.
TEST(EditorMode, OpensItsWindowAndWaitsForTheUser)
{
    const QStringList cases[] = {{}, {kHello}, {QStringLiteral("-program.vek")}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const QTemporaryDir runtimeFolder;
        const QTemporaryDir configurationFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configurationFolder.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VEK_EDITOR_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted());
        const QString settingsFile = configurationFolder.path() + QStringLiteral("/Lumora Varnesi/VEK Editor.conf");
        for (int waited = 0; waited < 300 && !QFile::exists(settingsFile); ++waited)
            process.waitForFinished(100);
        EXPECT_TRUE(QFile::exists(settingsFile));
        EXPECT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        process.kill();
        process.waitForFinished();
    }
}

// A FIFO without a writer, a device that never ends and a folder are refused
// at once as unreadable files, in both document modes; a program that hung in
// open or read would end runEditor's wait as "did not exit normally".
TEST(DocumentPath, WhatIsNotARegularFileIsRefusedAtOnce)
{
    const QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("program.vek"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString refusal = QStringLiteral("Not a regular file\n");
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), folder.path()}) {
        SCOPED_TRACE(path.toStdString());
        expectOutcome({"check", {"--check", path}, 2, "", refusal}, runEditor({QStringLiteral("--check"), path}));
        expectOutcome({"run", {"--run", path, "--close"}, 2, "", refusal},
                      runEditor({QStringLiteral("--run"), path, QStringLiteral("--close")}, QStringLiteral("offscreen")));
    }
}

}  // namespace
