// vek_run_document PROGRAM.vek [--input FILE] [--keys FILE] [--folder DIR] [--endpoint IP:PORT]
//                  [--libraries DIR] [--budget-millions N] [--frames] [--screen]
//
// Runs one program document through a run session as the stand-alone run
// does, without windows: stdout receives exactly what the console's output
// would show (program text and input echoes), and the last line of stderr is
// the run's final status. Exit code: 0 "Completed", 1 any other status,
// 2 bad arguments, an unreadable file, invalid JSON or a validation error,
// 3 a grant refused (as --run).
//
// The grants go through the same authorisation as a real run, answered from
// the command line: each --folder answers the next folder question (a second
// one is the report folder of a program that lists and writes), every Yes/No
// question is answered Yes, and --endpoint answers the address and the port.
// A question without an answer is cancelled. The native operations the
// program calls are bound to the libraries of --libraries (none without it),
// each library's trust question answered Yes like the others.
//
// --keys types the key codes of FILE (tools/run_views.h) into the key queue,
// in order, once the program has used a key statement; a program reading
// keys should end by itself after the last one. After the transcript,
// --frames prints what each scientific display shows at the end of the run
// and --screen the final character terminal.
#include "core/check_context.h"
#include "core/json_node.h"
#include "debugsession/run_session.h"
#include "glyphregistry/glyph_catalog.h"
#include "libraries/authorization.h"
#include "libraries/library_statements.h"
#include "native/run_binding.h"
#include "platform/regular_file_reader.h"
#include "tools/run_views.h"
#include "values/runtime_limits.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

enum ExitCode : int { kExitCompleted = 0, kExitNotCompleted = 1, kExitUnusable = 2, kExitRefused = 3 };

const char* const kCompleted = "Completed";
const char* const kUsage =
    "usage: vek_run_document PROGRAM.vek [--input FILE] [--keys FILE] [--folder DIR] [--endpoint IP:PORT]"
    " [--libraries DIR] [--budget-millions N] [--frames] [--screen]";
constexpr std::uint64_t kMaxBudgetMillions = 100000;
constexpr auto kPollInterval = std::chrono::milliseconds(1);

struct Options {
    QString programPath;
    QString inputPath;
    QString keysPath;
    QString librariesFolder;
    bool showFrames = false;
    bool showScreen = false;
    std::uint64_t budgetMillions = 0;  // 0: the document's budget, else the default setting
    QStringList folders;
    std::optional<QString> endpointAddress;
    std::optional<int> endpointPort;
};

// IP:PORT, with an IPv6 address in brackets; the address itself is judged by
// the authorisation.
bool parseEndpoint(const QString& text, Options& options)
{
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    if (colon < 1 || !ok || port < 1 || port > 65535)
        return false;
    QString address = text.left(colon);
    if (address.startsWith(QLatin1Char('[')) && address.endsWith(QLatin1Char(']')))
        address = address.mid(1, address.size() - 2);
    options.endpointAddress = address;
    options.endpointPort = port;
    return true;
}

// Answers the grant questions from the command line, as described above.
class CommandLineAnswers : public vek::library::AuthorizationQuestions {
public:
    explicit CommandLineAnswers(const Options& options) : options_(options) {}

    QString chooseFolder(const QString&) override
    {
        return nextFolder_ < options_.folders.size() ? options_.folders[nextFolder_++] : QString();
    }
    bool askYesNo(const QString&, const QString&) override { return true; }
    void warn(const QString&, const QString& text) override { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override
    {
        return options_.endpointAddress;
    }
    std::optional<int> askInteger(const QString&, const QString&, int, int, int) override
    {
        return options_.endpointPort;
    }

private:
    const Options& options_;
    int nextFolder_ = 0;
};

// Reads the command line into `options`; false with `problem` set when it is unusable.
bool parseArguments(const QStringList& words, Options& options, std::string& problem)
{
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == QLatin1String("--frames") || word == QLatin1String("--screen")) {
            (word == QLatin1String("--frames") ? options.showFrames : options.showScreen) = true;
            continue;
        }
        const bool takesValue = word == QLatin1String("--input") || word == QLatin1String("--keys")
            || word == QLatin1String("--folder") || word == QLatin1String("--endpoint")
            || word == QLatin1String("--libraries") || word == QLatin1String("--budget-millions");
        if (!takesValue) {
            if (word.startsWith(QLatin1String("--")) || !options.programPath.isEmpty()) {
                problem = "Unexpected argument: " + word.toStdString();
                return false;
            }
            options.programPath = word;
            continue;
        }
        if (i + 1 == words.size()) {
            problem = "Missing value after " + word.toStdString();
            return false;
        }
        const QString value = words[++i];
        if (word == QLatin1String("--input"))
            options.inputPath = value;
        if (word == QLatin1String("--keys"))
            options.keysPath = value;
        if (word == QLatin1String("--libraries"))
            options.librariesFolder = value;
        if (word == QLatin1String("--budget-millions")) {
            bool ok = false;
            options.budgetMillions = value.toULongLong(&ok);
            if (!ok || options.budgetMillions < 1 || options.budgetMillions > kMaxBudgetMillions) {
                problem = "--budget-millions must be 1..100000";
                return false;
            }
        }
        if (word == QLatin1String("--folder"))
            options.folders << value;
        if (word == QLatin1String("--endpoint") && !parseEndpoint(value, options)) {
            problem = "--endpoint must be IP:PORT with a port 1..65535";
            return false;
        }
    }
    if (options.programPath.isEmpty())
        problem = "Missing program";
    return problem.empty();
}

bool readFile(const QString& path, QByteArray& contents, std::string& problem)
{
    QString error;
    if (vek::platform::readRegularFile(path, contents, error))
        return true;
    problem = "Cannot read " + path.toStdString() + ": " + error.toStdString();
    return false;
}

// Reads, parses and validates the document; on failure `problem` is what the
// entry point would show (the first error as its code, ": " and its message).
bool loadValidatedProgram(const QString& path, vek::J& tree, std::string& problem)
{
    QByteArray text;
    if (!readFile(path, text, problem))
        return false;
    QJsonParseError parseError;
    const QJsonDocument document = vek::parseJsonText(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        problem = "Invalid JSON";
        return false;
    }
    tree = vek::readJson(QJsonValue(document.object()));
    const std::vector<vek::Diagnostic> errors = vek::CheckContext(vek::library::libraryRules()).validateProgram(tree);
    if (!errors.empty()) {
        problem = errors.front().code + ": " + errors.front().message;
        return false;
    }
    return true;
}

// The lines of the input file, each without its line feed.
std::deque<std::string> splitLines(const QByteArray& text)
{
    std::deque<std::string> lines;
    std::string line;
    for (const char byte : text) {
        if (byte != '\n') {
            line += byte;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The instruction budget of the run: the command line's, else the document's
// own, else that of a user setting left at its default.
std::uint64_t runBudget(const vek::J& tree, const Options& options)
{
    if (options.budgetMillions != 0)
        return options.budgetMillions * 1000000u;
    QTemporaryDir emptySettingsFolder;
    QSettings settings(emptySettingsFolder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const std::int64_t steps = vek::executionBudgetSteps(tree, settings);
    return steps == vek::kUnlimitedBudget ? UINT64_MAX : static_cast<std::uint64_t>(steps);
}

// Writes the transcript bytes not printed yet; returns how many are printed now.
std::size_t printNewOutput(const vek::TranscriptText& transcript, std::size_t printed)
{
    const std::string tail = transcript.bytes(printed);
    std::fwrite(tail.data(), 1, tail.size(), stdout);
    return printed + tail.size();
}

// Types the next lines of the input file into the console until one is
// accepted; a refused line is reported and the next one tried, as a user
// would retype it. With no line left the run is stopped.
void answerInput(vek::RunSession& session, std::uint64_t requestId, std::deque<std::string>& lines)
{
    while (!lines.empty()) {
        const std::string line = std::move(lines.front());
        lines.pop_front();
        if (session.submitInput(line, requestId))
            return;
        std::fprintf(stderr, "Input refused: %s\n", line.c_str());
    }
    session.requestStop();
}

// What the user types during the run: console input lines and key codes.
struct TypedInput {
    std::deque<std::string> lines;
    std::deque<std::int64_t> keys;
};

// Offers the waiting key codes in order while the queue takes them; the
// queue refuses every code until the program has used a key statement.
void typeKeys(vek::RunSession& session, std::deque<std::int64_t>& keys)
{
    while (!keys.empty() && session.queueKey(keys.front()))
        keys.pop_front();
}

// Runs the program exactly as the stand-alone run does, through a run
// session polled like the console; returns the final snapshot.
vek::RunSnapshot runProgram(const vek::J& tree, const vek::library::FileServices& services, std::uint64_t budget,
                            TypedInput typed)
{
    vek::RunSession session;
    vek::RunOptions options;
    options.budget = budget;
    session.startStandardRun(tree, services, options);
    std::size_t printed = 0;
    std::uint64_t answeredRequest = 0;
    for (;;) {
        const vek::RunSnapshot snapshot = session.snapshot();
        printed = printNewOutput(snapshot.transcript, printed);
        if (!snapshot.running) {
            std::fflush(stdout);
            return snapshot;
        }
        if (snapshot.awaitingInput && snapshot.inputRequestId != answeredRequest) {
            answeredRequest = snapshot.inputRequestId;
            answerInput(session, answeredRequest, typed.lines);
        }
        if (snapshot.keysUsed)
            typeKeys(session, typed.keys);
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The views asked for on the command line, after the transcript, each
// starting on a line of its own.
void printViews(const vek::RunSnapshot& snapshot, const Options& options)
{
    std::string text;
    if (options.showFrames)
        text += vek::tools::scientificFramesText(*snapshot.frames);
    if (options.showScreen && snapshot.terminal)
        text += vek::tools::terminalScreenText(*snapshot.terminal);
    const vek::TranscriptText& transcript = snapshot.transcript;
    if (!text.empty() && !transcript.empty() && transcript.bytes(transcript.size() - 1) != "\n")
        text.insert(text.begin(), '\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int failUnusable(const std::string& problem)
{
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kExitUnusable;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    Options options;
    std::string problem;
    if (!parseArguments(words, options, problem))
        return failUnusable(problem + "\n" + kUsage);
    vek::J tree;
    if (!loadValidatedProgram(options.programPath, tree, problem))
        return failUnusable(problem);
    QByteArray input;
    if (!options.inputPath.isEmpty() && !readFile(options.inputPath, input, problem))
        return failUnusable(problem);
    TypedInput typed{splitLines(input), {}};
    QByteArray keyText;
    if (!options.keysPath.isEmpty()) {
        if (!readFile(options.keysPath, keyText, problem))
            return failUnusable(problem);
        std::optional<std::deque<std::int64_t>> keys = vek::tools::parseKeyCodes(keyText, problem);
        if (!keys)
            return failUnusable(problem);
        typed.keys = std::move(*keys);
    }

    vek::library::FileServices services;
    CommandLineAnswers answers(options);
    const auto bindLibraries = [&] {
        if (!vek::native::callsNativeOperations(tree)) return true;
        const vek::native::LibraryScanSetup libraries{options.librariesFolder, vek::reservedGlyphIds()};
        return vek::native::bindNativeCalls(answers, tree, libraries, services);
    };
    if (!vek::library::authorizeFolders(answers, tree, services) || !bindLibraries()) {
        std::fprintf(stderr, "Authorization refused\n");
        return kExitRefused;
    }
    const vek::RunSnapshot snapshot = runProgram(tree, services, runBudget(tree, options), std::move(typed));
    printViews(snapshot, options);
    const std::string status = snapshot.status.toStdString();
    std::fprintf(stderr, "%s\n", status.c_str());
    return status == kCompleted ? kExitCompleted : kExitNotCompleted;
}
