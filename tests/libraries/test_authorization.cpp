/*
 * Checks which services a program receives once its folders and network endpoint have been
 * authorized. A test builds a program from statement kinds, loads scripted answers, runs the
 * authorization, and then compares the recorded questions and the services that were filled in.
 * The scripted folders are handed out in order: the first is the data or scanned folder, the
 * second the report folder. Some tests go on to call the granted services, to see which folder or
 * endpoint they really reach.
 */
#include "core/json_node.h"
#include "libraries/authorization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vek::library::AuthorizationQuestions;
using vek::library::FileServices;

// Answers every question in code and records each one, in order.
class ScriptedQuestions : public AuthorizationQuestions {
public:
    // Consumed from the front, one per folder question. Once it is empty, chooseFolder answers
    // with an empty string, as for a cancelled dialog.
    std::deque<QString> folders;
    // The same answer goes to every confirmation of a run.
    bool yes = true;
    // No value stands for a cancelled dialog, here and for the port.
    std::optional<QString> address = QStringLiteral("127.0.0.1");
    std::optional<int> port = 5000;
    // Each record starts with the kind of question, and the tests compare the whole text, so a
    // change in the format below must be repeated in the expected texts.
    QStringList asked;

    QString chooseFolder(const QString& title) override
    {
        // Recorded before the queue is checked, so a cancelled choice still counts as a question
        // asked.
        asked << "folder: " + title;
        if (folders.empty())
            return QString();
        // Copied before the pop, which destroys the element that front() refers to.
        const QString folder = folders.front();
        folders.pop_front();
        return folder;
    }

    bool askYesNo(const QString& title, const QString& text) override
    {
        asked << "yes/no: " + title + " | " + text;
        return yes;
    }

    void warn(const QString& title, const QString& text) override { asked << "warning: " + title + " | " + text; }

    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override
    {
        // The suggested text is only recorded; the answer is always the scripted address.
        asked << "text: " + title + " | " + label + " | " + initial;
        return address;
    }

    std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                                  int maximum) override
    {
        // Gives, for example, "integer: VEK TCP | Authorize TCP port | 5000 1..65535". The
        // scripted port is returned without applying these limits, so that tests can pass 0 or
        // 65536 to the code behind the dialog.
        asked << QStringLiteral("integer: %1 | %2 | %3 %4..%5").arg(title, label).arg(initial).arg(minimum).arg(maximum);
        return port;
    }
};

// A program whose body holds one statement of each kind.
vek::J programWith(const QStringList& kinds)
{
    // The size is read before the new statement is appended, so ids count from zero: {"io.read",
    // "net.connect"} gives s0 and s1. The statements have no operands; their kind is all that
    // tells them apart for the authorization.
    QStringList statements;
    for (const QString& kind : kinds)
        statements << QStringLiteral(R"({"kind": "%1", "id": "s%2"})").arg(kind).arg(statements.size());
    const QString text =
        QStringLiteral(R"({"schema": "vek.ast", "version": 1, "functions": [], "body": [%1]})").arg(statements.join(','));
    return vek::readJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

// Names come out in the order of the table below, not in the order of granting, so expected lists
// must follow it: "network" before "textRaster", and "textRaster" before the file services.
QStringList grantedServices(const FileServices& services)
{
    QStringList names;
    const std::vector<std::pair<const char*, bool>> all{
        {"nativeCall", bool(services.nativeCall)},       {"network", bool(services.network)},
        {"textRaster", bool(services.textRaster)},       {"readText", bool(services.readText)},
        {"writeText", bool(services.writeText)},         {"listDirectory", bool(services.listDirectory)},
        {"readImage", bool(services.readImage)},         {"writeImage", bool(services.writeImage)}};
    for (const auto& [name, granted] : all) {
        if (granted)
            names << name;
    }
    return names;
}

class Authorization : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without its folders.
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("scan/sub"));
        ASSERT_TRUE(QDir(root.path()).mkpath("report"));
        // The temporary directory may be reached through a symbolic link, and the expected
        // questions contain these paths letter for letter, hence the canonical form. The folders
        // must exist by now, because canonicalFilePath returns an empty string for a missing one.
        scan = QFileInfo(root.filePath("scan")).canonicalFilePath();
        report = QFileInfo(root.filePath("report")).canonicalFilePath();
        questions.folders = {scan, report};
    }

    bool authorize(const QStringList& kinds)
    {
        // Works on the fixture's own questions and services, which keep their state between calls;
        // a test that authorizes repeatedly has to reset them.
        return vek::library::authorizeFolders(questions, programWith(kinds), services);
    }

    QTemporaryDir root;
    QString scan;
    QString report;
    ScriptedQuestions questions;
    FileServices services;
};

// Ends in a line break because the chosen folder's path is appended to it.
const QString kReadOnlyQuestion = QStringLiteral("Authorize read-only access to this directory?\n");
const QString kAddressQuestion = QStringLiteral("text: VEK TCP | Authorize numeric IP address | 127.0.0.1");
const QString kPortQuestion = QStringLiteral("integer: VEK TCP | Authorize TCP port | 5000 1..65535");

TEST_F(Authorization, AsksForWhatTheProgramUsesAndGrantsExactlyThat)
{
    // Any kind of reading opens all four of these, and "textRaster" is granted even when nothing
    // had to be asked.
    const QStringList readers{"textRaster", "readText", "listDirectory", "readImage"};
    const QStringList everything{"textRaster", "readText", "writeText", "listDirectory", "readImage", "writeImage"};
    struct Case {
        QStringList kinds;
        QStringList asked;
        QStringList granted;
    };
    // Sending, receiving and closing raise no network question by themselves; "net.connect" does.
    // Writing without listing uses one folder for everything, while listing together with writing
    // asks for a second folder and confirms each separately.
    const std::vector<Case> cases{
        {{"io.output", "net.send", "net.receive"}, {}, {"textRaster"}},
        {{"io.listdir"},
         {"folder: Select directory to analyze (read only)", "yes/no: VEK | " + kReadOnlyQuestion + scan},
         readers},
        {{"io.read", "io.binary_read", "io.image_read"},
         {"folder: Select dedicated data folder", "yes/no: VEK | " + kReadOnlyQuestion + scan},
         readers},
        {{"io.read", "io.write"},
         {"folder: Select dedicated data folder", "yes/no: VEK | Allow reads and overwrites in this folder?\n" + scan},
         everything},
        {{"io.image_write"},
         {"folder: Select dedicated data folder", "yes/no: VEK | Allow reads and overwrites in this folder?\n" + scan},
         everything},
        {{"io.listdir", "io.image_write"},
         {"folder: Select directory to analyze (read only)", "yes/no: VEK | " + kReadOnlyQuestion + scan,
          "folder: Select separate report output directory",
          "yes/no: VEK | Allow report files to be overwritten in this separate directory?\n" + report},
         everything},
        {{"net.connect", "net.close"}, {kAddressQuestion, kPortQuestion}, {"network", "textRaster"}},
        {{"io.read", "net.connect"},
         {"folder: Select dedicated data folder", "yes/no: VEK | " + kReadOnlyQuestion + scan, kAddressQuestion,
          kPortQuestion},
         QStringList{"network"} + readers},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kinds.join(' ').toStdString());
        ScriptedQuestions fresh;
        fresh.folders = {scan, report};
        // Each case needs a full set of answers, because the previous run took folders from the
        // queue and left its questions in the record.
        questions = fresh;
        // Clears the grants of the previous case, which would otherwise show up in this one.
        services = FileServices();
        EXPECT_TRUE(authorize(test.kinds));
        EXPECT_EQ(questions.asked, test.asked);
        EXPECT_EQ(grantedServices(services), test.granted);
    }
}

TEST_F(Authorization, ListingAndWritingProgramReadsTheScannedFolderAndWritesTheReportFolder)
{
    QFile scanned(scan + "/input.txt");
    ASSERT_TRUE(scanned.open(QIODevice::WriteOnly));
    scanned.write("scanned");
    // Closing flushes the buffered text to disk before the service reads it.
    scanned.close();

    // Listing together with writing is what splits the access: reads go to the first folder
    // chosen, writes to the second.
    ASSERT_TRUE(authorize({"io.listdir", "io.read", "io.write"}));
    EXPECT_EQ(services.readText("input.txt"), "scanned");
    services.writeText("out.txt", "report");
    EXPECT_TRUE(QFileInfo::exists(report + "/out.txt"));
    EXPECT_FALSE(QFileInfo::exists(scan + "/out.txt"));
    EXPECT_TRUE(services.listDirectory("").error.empty());
}

TEST_F(Authorization, EveryRefusalOrCancellationGivesFalseWithoutAMessage)
{
    struct Case {
        const char* name;
        QStringList kinds;
        std::function<void(ScriptedQuestions&)> answer;
        // Shows how far the authorization went before it stopped. With a network refusal after the
        // folder, the folder choice, its confirmation and the address make three, and the port is
        // no longer asked for.
        int questionsAsked;
    };
    // Never created, so it behaves like a folder that was deleted after being chosen.
    const QString vanished = root.filePath("gone");
    const std::vector<Case> cases{
        {"no folder chosen", {"io.read"}, [](ScriptedQuestions& q) { q.folders.clear(); }, 1},
        {"folder vanished", {"io.read"}, [&](ScriptedQuestions& q) { q.folders = {vanished}; }, 1},
        {"folder not confirmed", {"io.write"}, [](ScriptedQuestions& q) { q.yes = false; }, 2},
        {"no report folder", {"io.listdir", "io.write"}, [&](ScriptedQuestions& q) { q.folders = {scan}; }, 3},
        {"report folder vanished", {"io.listdir", "io.write"},
         [&](ScriptedQuestions& q) { q.folders = {scan, vanished}; }, 3},
        {"address cancelled", {"net.connect"}, [](ScriptedQuestions& q) { q.address.reset(); }, 1},
        {"host name", {"net.connect"}, [](ScriptedQuestions& q) { q.address = "localhost"; }, 1},
        {"empty address", {"net.connect"}, [](ScriptedQuestions& q) { q.address = ""; }, 1},
        {"address with port", {"net.connect"}, [](ScriptedQuestions& q) { q.address = "127.0.0.1:5000"; }, 1},
        {"port cancelled", {"net.connect"}, [](ScriptedQuestions& q) { q.port.reset(); }, 2},
        {"port 0", {"net.connect"}, [](ScriptedQuestions& q) { q.port = 0; }, 2},
        {"port 65536", {"net.connect"}, [](ScriptedQuestions& q) { q.port = 65536; }, 2},
        {"network refused after the folder", {"io.read", "net.connect"},
         [](ScriptedQuestions& q) { q.address.reset(); }, 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ScriptedQuestions fresh;
        fresh.folders = {scan, report};
        // Runs after the default folders are set, so that a case can clear or replace them; the
        // other way round, the defaults would undo its change.
        test.answer(fresh);
        questions = fresh;
        services = FileServices();
        EXPECT_FALSE(authorize(test.kinds));
        EXPECT_EQ(questions.asked.size(), test.questionsAsked) << questions.asked.join('\n').toStdString();
        EXPECT_TRUE(questions.asked.filter("warning:").isEmpty());
    }
}

TEST_F(Authorization, ReportFolderMustLieOutsideTheScannedFolderInAnyLetterCase)
{
    // Where letter case matters in file names this is a separate folder beside "scan"; elsewhere
    // it is "scan/sub" itself. The refusal is expected on both.
    ASSERT_TRUE(QDir(root.path()).mkpath("SCAN/Sub"));
    // Begins with the same letters as "scan" but lies beside it, so comparing paths by prefix
    // alone, without the separator, would wrongly refuse it.
    ASSERT_TRUE(QDir(root.path()).mkpath("scan-report"));
    const QString upperCase = QFileInfo(root.filePath("SCAN/Sub")).canonicalFilePath();
    const QString sibling = QFileInfo(root.filePath("scan-report")).canonicalFilePath();
    struct Case {
        QString scanned;
        QString reportFolder;
        bool refused;
    };
    const std::vector<Case> cases{
        {scan, scan, true},      {scan, scan + "/sub", true}, {scan, upperCase, true},
        {"/", report, true},     {scan, sibling, false},      {scan, report, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE((test.scanned + " -> " + test.reportFolder).toStdString());
        ScriptedQuestions fresh;
        fresh.folders = {test.scanned, test.reportFolder};
        questions = fresh;
        services = FileServices();
        EXPECT_EQ(authorize({"io.listdir", "io.image_write"}), !test.refused);
        EXPECT_EQ(questions.asked.contains(
                      "warning: VEK | Report output must be outside the scanned directory."),
                  test.refused);
        // Both outcomes come to four records: two folder choices and the first confirmation,
        // followed by either the second confirmation or the warning.
        EXPECT_EQ(questions.asked.size(), 4);
    }
}

TEST_F(Authorization, GrantsExactlyTheEnteredEndpoint)
{
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        questions.address = address;
        // Differs from the suggested 5000, so granting the suggestion instead of the entered port
        // would fail below.
        questions.port = 5001;
        services = FileServices();
        ASSERT_TRUE(vek::library::authorizeNetwork(questions, programWith({"net.connect"}), services));
        auto connect = [&](const std::string& host, std::int64_t port) {
            vek::library::NetRequest request;
            request.op = "net.connect";
            request.host = host;
            request.port = port;
            return services.network(request, {});
        };
        // The test starts no listener on this port; what counts is that the request is not refused
        // with an exception.
        EXPECT_NO_THROW(connect(address, 5001));
        // Each pair departs from the granted endpoint, by its port or by its host. Even
        // "localhost" is refused, although it commonly names the same machine.
        for (const auto& [host, port] : std::vector<std::pair<std::string, std::int64_t>>{
                 {address, 5000}, {"127.0.0.2", 5001}, {"localhost", 5001}, {"::2", 5001}}) {
            try {
                connect(host, port);
                // Reached only if connect returns. It records the failure without throwing, so the
                // remaining pairs are still tried.
                ADD_FAILURE() << host << ":" << port << " not refused";
            } catch (const std::runtime_error& error) {
                // The exact message tells a refusal by the authorization from any other runtime
                // error, such as a failed connection.
                EXPECT_STREQ(error.what(), "TCP endpoint not authorized");
            }
        }
    }
}

}  // namespace
