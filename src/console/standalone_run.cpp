// The stand-alone run: a validated program runs in the Smart Console as the
// only window of the process.
#include "console/standalone_run.h"

#include "console/authorization_dialogs.h"
#include "console/console_settings.h"
#include "console/message_box.h"
#include "console/native_run_binding.h"
#include "console/run_echo.h"
#include "console/smart_console.h"
#include "console/window_modes.h"
#include "core/json_node.h"
#include "debugsession/run_session.h"
#include "libraries/authorization.h"
#include "values/runtime_limits.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace vek {
namespace {

enum StandaloneExit : int { kExitCompleted = 0, kExitNotCompleted = 1, kExitRefused = 3 };

constexpr int kCloseCheckMilliseconds = 80;
const QString kTitlePrefix = QStringLiteral("VEK Smart Console \u2014 ");

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor color;
};

// Order matters: QPalette::All writes the Disabled group too, so the two Disabled entries must
// come after the All entries for Text and ButtonText or they would be overwritten.
const PaletteEntry kDarkPalette[] = {
    {QPalette::All, QPalette::Window, QColor(0x10, 0x13, 0x1d)},
    {QPalette::All, QPalette::WindowText, QColor(0xe7, 0xed, 0xf7)},
    {QPalette::All, QPalette::Base, QColor(0x07, 0x0b, 0x14)},
    {QPalette::All, QPalette::Text, QColor(0xe7, 0xed, 0xf7)},
    {QPalette::All, QPalette::Button, QColor(0x17, 0x1e, 0x2d)},
    {QPalette::All, QPalette::ButtonText, QColor(0xe7, 0xed, 0xf7)},
    {QPalette::All, QPalette::Highlight, QColor(0x23, 0x44, 0x68)},
    {QPalette::All, QPalette::HighlightedText, QColor(Qt::white)},
    {QPalette::Disabled, QPalette::Text, QColor(0x63, 0x71, 0x87)},
    {QPalette::Disabled, QPalette::ButtonText, QColor(0x63, 0x71, 0x87)},
};

// Starts from the application's current palette, so roles missing from the table keep the colours
// they had.
void installDarkPalette()
{
    QPalette palette = QApplication::palette();
    for (const PaletteEntry& entry : kDarkPalette)
        palette.setBrush(entry.group, entry.role, QBrush(entry.color, Qt::SolidPattern));
    QApplication::setPalette(palette);
}

// A number's decimal text or a string, as a base-10 integer; 0 otherwise.
int memberInteger(const J& member)
{
    if (member.type != J::Type::Number && member.type != J::Type::String)
        return 0;
    bool isInteger = false;
    // The whole text must be an integer that fits an int: "800" gives 800, while "12.5" and
    // "3000000000" fail the conversion and give 0.
    const int value = QString::fromStdString(member.text).toInt(&isInteger, 10);
    return isInteger ? value : 0;
}

// Sizes are applied from weakest to strongest: the 760 x 480 default, then the stored geometry,
// then the document's or preferred size. Moving restoreGeometry to the end would let an old window
// size override the document's.
void applySettingsAndSize(SmartConsole& console, const J& tree, const QString& documentPath, QSettings& settings)
{
    console.setWindowTitle(kTitlePrefix + QFileInfo(documentPath).fileName());
    console.resize(760, 480);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (settings.value(kDarkPaletteKey, true).toBool())
        installDarkPalette();
    // On a first start the stored value is empty; restoreGeometry then fails and leaves the
    // default size in place.
    console.restoreGeometry(settings.value(kConsoleGeometryKey).toByteArray());
    if (const std::optional<QSize> size = standaloneConsoleSize(tree, settings))
        console.resize(*size);
}

std::uint64_t runBudget(const J& tree, QSettings& settings)
{
    return static_cast<std::uint64_t>(executionBudgetSteps(tree, settings));
}

// Any status other than completed maps to 1, including that of a run stopped because the window
// was closed.
int exitCodeOf(const RunSnapshot& snapshot)
{
    return snapshot.status == QLatin1String(kStatusCompleted) ? kExitCompleted : kExitNotCompleted;
}

}  // namespace

std::optional<QSize> standaloneConsoleSize(const J& root, QSettings& settings)
{
    // Both members are needed; one alone is ignored. Clamping also catches unreadable values: a
    // width of "abc" becomes 0 and then 320, and a height of 9000 becomes 4320.
    if (root.hasMember("console_width") && root.hasMember("console_height"))
        return QSize(std::clamp(memberInteger(root.member("console_width")), 320, 7680),
                     std::clamp(memberInteger(root.member("console_height")), 240, 4320));
    if (settings.contains(kConsolePreferredWidthKey))
        return QSize(settings.value(kConsolePreferredWidthKey).toInt(),
                     settings.value(kConsolePreferredHeightKey).toInt());
    return std::nullopt;
}

// Both permission steps fill or use the same services object, which is then handed to the run, so
// they must finish before the session starts. Afterwards the event loop drives everything until
// the window closes or the timer ends it.
int runStandaloneRun(const J& tree, const QString& documentPath, bool closeAtEnd)
{
    library::FileServices services;
    AuthorizationDialogs questions;
    if (!library::authorizeFolders(questions, tree, services))
        return kExitRefused;
    if (!bindNativeLibrariesForRun(questions, tree, services))
        return kExitRefused;

    // Declared so that they are destroyed timer first, then console, then session.
    RunSession session;
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    SmartConsole console(session);
    applySettingsAndSize(console, tree, documentPath, settings);
    console.show();
    RunOptions options;
    options.budget = runBudget(tree, settings);
    session.startStandardRun(J(tree), services, options);

    // Where no window can be seen, the run's output and status go to the
    // standard streams instead, so that scripts see them.
    std::optional<RunEcho> echo;
    if (!platformShowsWindows())
        echo.emplace(stdout, stderr);
    // Declared after echo, so it is destroyed before it: the callback holds references to session
    // and echo.
    QTimer closeCheck;
    QObject::connect(&closeCheck, &QTimer::timeout, [&session, &echo, closeAtEnd] {
        const RunSnapshot snapshot = session.snapshot();
        if (echo)
            echo->follow(snapshot);
        // Without closeAtEnd a finished run leaves the window open for reading. The code passed to
        // exit is not used further, since exec's result is dropped and the return value comes from
        // the last snapshot.
        if (!snapshot.running && closeAtEnd)
            QCoreApplication::exit(exitCodeOf(snapshot));
    });
    closeCheck.start(kCloseCheckMilliseconds);
    QApplication::exec();

    settings.setValue(kConsoleGeometryKey, console.saveGeometry());
    // The window may have been closed in mid-run. Asking for the stop first keeps joinWorker from
    // waiting for the program's natural end.
    session.requestStop();
    session.joinWorker();
    // Taken after the join, so it holds the final status and any output produced since the last
    // timer tick, which the echo still has to pass on.
    const RunSnapshot last = session.snapshot();
    if (echo)
        echo->follow(last);
    return exitCodeOf(last);
}

}  // namespace vek
