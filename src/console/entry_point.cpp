#include "console/entry_point.h"

#include "console/console_settings.h"
#include "console/message_box.h"
#include "console/window_modes.h"
#include "core/check_context.h"
#include "core/json_node.h"
#include "libraries/library_statements.h"
#include "platform/display.h"
#include "platform/regular_file_reader.h"
#include "values/runtime_limits.h"
#include "vek_version.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSettings>

namespace vek {
namespace {

enum ExitCode : int { kExitSuccess = 0, kExitInvalidProgram = 1, kExitBadInput = 2 };

const QString kHelpOption = QStringLiteral("--help");
const QString kCheckOption = QStringLiteral("--check");
const QString kRunOption = QStringLiteral("--run");
const QString kCloseOption = QStringLiteral("--close");

EntryCommand commandOf(EntryMode mode, const QString& path = QString(), bool closeAtEnd = false)
{
    return EntryCommand{mode, path, closeAtEnd};
}

// `words` are the arguments after the program, the first being --check or --run.
EntryCommand parseDocumentMode(const QStringList& words)
{
    const bool isRun = words.front() == kRunOption;
    if (words.size() == 2)
        return commandOf(isRun ? EntryMode::Run : EntryMode::Check, words[1]);
    if (isRun && words.size() == 3 && words[2] == kCloseOption)
        return commandOf(EntryMode::Run, words[1], true);
    return commandOf(EntryMode::Rejected);
}

EntryCommand parseEditorMode(const QStringList& words)
{
    if (words.isEmpty())
        return commandOf(EntryMode::Editor);
    if (words.size() == 1 && !words.front().startsWith(QLatin1String("--")))
        return commandOf(EntryMode::Editor, words.front());
    return commandOf(EntryMode::Rejected);
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

const QString kConsoleNeedsADisplay =
    QStringLiteral("The Smart Console needs a display; add --close to run the program without one");

bool hasScreenOrChosenPlatform()
{
    return platform::hasGraphicalSession() || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool waitsForTheUser(const EntryCommand& command)
{
    return command.mode == EntryMode::Editor || (command.mode == EntryMode::Run && !command.closeAtEnd);
}

const QString kEditorNeedsADisplay =
    QStringLiteral("The editor needs a display; use --check, or --run with --close, without one");

// A window that stays open until the user closes it cannot start where no
// one can see it; Qt would abort on the missing display. The refusal's
// text, or empty when the command can start.
QString missingDisplayRefusal(const EntryCommand& command)
{
    if (!waitsForTheUser(command) || hasScreenOrChosenPlatform())
        return QString();
    return command.mode == EntryMode::Editor ? kEditorNeedsADisplay : kConsoleNeedsADisplay;
}

// The help, --check, rejected arguments and a run that closes itself need no
// one at the screen, so on a machine without a desktop session they start on
// the offscreen platform instead of failing. A platform the user chose is kept.
void selectPlatformFor(const EntryCommand& command)
{
    if (waitsForTheUser(command) || hasScreenOrChosenPlatform())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Reads, parses and validates the document at `path` into `tree`. Returns
// kExitSuccess when it holds a program without errors; otherwise the failure
// has been reported and its exit code is returned.
int loadValidatedProgram(const QString& path, J& tree)
{
    QByteArray text;
    QString readError;
    if (!platform::readRegularFile(path, text, readError)) {
        showEntryWarning(readError);
        return kExitBadInput;
    }
    QJsonParseError parseError;
    const QJsonDocument document = parseJsonText(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        showEntryWarning(QStringLiteral("Invalid JSON"));
        return kExitBadInput;
    }
    tree = readJson(QJsonValue(document.object()));
    const std::vector<Diagnostic> errors = CheckContext(library::libraryRules()).validateProgram(tree);
    if (!errors.empty()) {
        const Diagnostic& first = errors.front();
        showEntryWarning(QString::fromStdString(first.code + ": " + first.message));
        return kExitInvalidProgram;
    }
    return kExitSuccess;
}

int runDocumentMode(const EntryCommand& command)
{
    J tree;
    const int loaded = loadValidatedProgram(command.documentPath, tree);
    if (loaded != kExitSuccess || command.mode == EntryMode::Check)
        return loaded;
    return runStandaloneRun(tree, command.documentPath, command.closeAtEnd);
}

}  // namespace

EntryCommand parseCommandLine(const QStringList& arguments)
{
    const QStringList words = arguments.mid(1);
    if (!words.isEmpty() && words.front() == kHelpOption)
        return commandOf(EntryMode::Help);
    if (!words.isEmpty() && (words.front() == kCheckOption || words.front() == kRunOption))
        return parseDocumentMode(words);
    return parseEditorMode(words);
}

QString commandLineHelp()
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("VEK_Editor.exe");
#else
    const QString program = QStringLiteral("VEK_Editor");
#endif
    return program + QStringLiteral(" [program.vek]\n") + program
        + QStringLiteral(" --run program.vek [--close]\n") + program + QStringLiteral(" --check program.vek");
}

int runEntryPoint(int& argc, char** argv)
{
    const EntryCommand beforeQt = parseCommandLine(argumentsOf(argc, argv));
    const QString refusal = missingDisplayRefusal(beforeQt);
    if (!refusal.isEmpty()) {
        writeMessageLine(stderr, refusal);
        return kExitBadInput;
    }
    selectPlatformFor(beforeQt);
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/vek_appicon_256.png")));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    loadRuntimeLimits(settings);

    // Qt has taken its own options (-platform, -style, ...) out of this list.
    const EntryCommand command = parseCommandLine(QCoreApplication::arguments());
    switch (command.mode) {
    case EntryMode::Help:
        showEntryInformation(commandLineHelp());
        return kExitSuccess;
    case EntryMode::Check:
    case EntryMode::Run:
        return runDocumentMode(command);
    case EntryMode::Editor:
        return runEditorMode(command.documentPath);
    case EntryMode::Rejected:
        break;
    }
    return kExitBadInput;
}

}  // namespace vek
