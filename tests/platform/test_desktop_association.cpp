/*
 * Tests the desktop registration in two layers. The first tests call the functions that build or
 * edit text: the quoted Exec argument, the desktop entry and the default in mimeapps.list. The
 * fixture tests then run updateDesktopAssociation on data and config folders below a temporary
 * home, so the associations of the user running them stay untouched. One of them also asks the
 * installed desktop tools whether they see the result.
 */
#include "platform/desktop_association.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vek {
namespace {

// A file that cannot be opened reads as empty, so tests that care whether a file is there ask
// QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, because the fixture starts without them. The ASSERT macros
// need a function returning void, and a failure leaves only this helper, not the test that called
// it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two layers of escaping apply. Quoting puts a backslash before a quote, backtick, dollar sign or
// backslash, and the string syntax of the entry then doubles every backslash. A quote therefore
// gets two backslashes before it, and a single backslash ends up as four. A percent sign is
// doubled because a single one starts a field code such as %f.
TEST(DesktopExecArgument, QuotesAndEscapesForTheEntrySyntax)
{
    const struct {
        const char* path;
        const char* written;
    } cases[] = {
        {"/opt/vek/vek", R"("/opt/vek/vek")"},
        {"/home/a b/vek", R"("/home/a b/vek")"},
        {R"(/x"y/vek)", R"("/x\\"y/vek")"},
        {"/x$HOME`id`/vek", R"("/x\\$HOME\\`id\\`/vek")"},
        {R"(/x\y/vek)", R"("/x\\\\y/vek")"},
        {"/100%f/vek", R"("/100%%f/vek")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.written)) << c.path;
    }
}

TEST(DesktopEntry, RunsEditsAndChecksTheDocument)
{
    const QByteArray entry = vekDesktopEntry(QStringLiteral("/opt/vek/vek"));
    // The newlines around the text make this match a whole line: opening a document runs it, while
    // editing and checking are separate actions with their own Exec lines.
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/vek/vek\" --run %f\n"));
    EXPECT_TRUE(entry.contains("[Desktop Action edit]\nName=Edit with VEK IDE\nExec=\"/opt/vek/vek\" %f\n"));
    EXPECT_TRUE(entry.contains("[Desktop Action check]\nName=Validate VEK program\nExec=\"/opt/vek/vek\" --check %f\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-vek-program;\n"));
    // A newline would start a new key of the entry.
    EXPECT_TRUE(vekDesktopEntry(QStringLiteral("/opt/vek\nExec=evil")).isEmpty());
}

// Each row gives the file's text before, whether the default is set or removed, and the text
// after. Setting puts the line right below the group header, adds the group at the end if it is
// absent, and counts an empty value as no default. Removing takes only our name out of the list:
// "vek-program.desktop;other.desktop;" becomes "other.desktop;", and the whole line goes when no
// name is left. Other lines keep their text and order.
TEST(MimeAppsDefault, SetOnlyWhenNoneAndRemovedOnlyWhenOurs)
{
    const struct {
        const char* before;
        bool assign;
        const char* after;
    } cases[] = {
        {"", true, "[Default Applications]\napplication/x-vek-program=vek-program.desktop;\n"},
        {"[Default Applications]\ntext/plain=gedit.desktop;\n", true,
         "[Default Applications]\napplication/x-vek-program=vek-program.desktop;\ntext/plain=gedit.desktop;\n"},
        {"[Added Associations]\na/b=c.desktop;", true,
         "[Added Associations]\na/b=c.desktop;\n[Default Applications]\napplication/x-vek-program=vek-program.desktop;\n"},
        {"[Default Applications]\napplication/x-vek-program=\n", true,
         "[Default Applications]\napplication/x-vek-program=vek-program.desktop;\n"},
        // A default in another group is not a default.
        {"[Added Associations]\napplication/x-vek-program=other.desktop;\n", true,
         "[Added Associations]\napplication/x-vek-program=other.desktop;\n[Default Applications]\n"
         "application/x-vek-program=vek-program.desktop;\n"},
        {"[Default Applications]\napplication/x-vek-program=other.desktop;\n", true,
         "[Default Applications]\napplication/x-vek-program=other.desktop;\n"},
        {"[Default Applications]\napplication/x-vek-program=other.desktop;\n", false,
         "[Default Applications]\napplication/x-vek-program=other.desktop;\n"},
        {"[Default Applications]\napplication/x-vek-program=vek-program.desktop;\ntext/plain=gedit.desktop;\n", false,
         "[Default Applications]\ntext/plain=gedit.desktop;\n"},
        {"[Default Applications]\napplication/x-vek-program=vek-program.desktop;other.desktop;\n", false,
         "[Default Applications]\napplication/x-vek-program=other.desktop;\n"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withVekDefault(c.before, c.assign), QByteArray(c.after)) << c.before << " assign " << c.assign;
    }
}

class DesktopAssociationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Only the paths are set here; neither folder exists yet, so registering has to create
        // what it needs.
        folders = {home.filePath(QStringLiteral("data")), home.filePath(QStringLiteral("config"))};
    }

    QString entryPath() const { return folders.dataHome + QStringLiteral("/applications/vek-program.desktop"); }
    QString packagePath() const { return folders.dataHome + QStringLiteral("/mime/packages/vek-program.xml"); }
    QString mimeAppsPath() const { return folders.configHome + QStringLiteral("/mimeapps.list"); }

    // Runs the update with a fixed program path and checks that the result and the error text
    // agree: success must leave the error empty, and failure must fill it.
    bool update(bool registering)
    {
        QString error;
        const bool done = updateDesktopAssociation(registering, QStringLiteral("/opt/vek/vek"), folders, error);
        EXPECT_EQ(done, error.isEmpty()) << qPrintable(error);
        return done;
    }

    // The output of xdg-mime with the desktop and XDG folders of this test.
    QString xdgMime(const QStringList& arguments)
    {
        QProcess process;
        // Starts from the real environment so that PATH still finds the tools, then redirects the
        // home and XDG folders to the temporary ones.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folders.dataHome);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.configHome);
        // A desktop whose file type query reads the shared MIME database.
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdg-mime"), QStringList{QStringLiteral("query")} + arguments);
        // Also false when the program could not be started, so a missing tool fails here and not
        // as a puzzling empty answer.
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir home;
    DesktopAssociationFolders folders;
};

TEST_F(DesktopAssociationFiles, RegisterWritesTheSameFilesEveryTime)
{
    ASSERT_TRUE(update(true));
    const QByteArray entry = readAll(entryPath());
    const QByteArray package = readAll(packagePath());
    const QByteArray mimeApps = readAll(mimeAppsPath());
    EXPECT_EQ(entry, vekDesktopEntry(QStringLiteral("/opt/vek/vek")));
    EXPECT_EQ(package, vekMimePackage());
    EXPECT_TRUE(mimeApps.contains("application/x-vek-program=vek-program.desktop;"));

    // Registering again must change no byte; a second default line or a reordered list would show
    // up here.
    ASSERT_TRUE(update(true));
    EXPECT_EQ(readAll(entryPath()), entry);
    EXPECT_EQ(readAll(packagePath()), package);
    EXPECT_EQ(readAll(mimeAppsPath()), mimeApps);
}

TEST_F(DesktopAssociationFiles, TheDesktopSeesTheTypeAndTheDefault)
{
    // The query depends on tools outside this program, so a machine without them skips the test
    // instead of failing it.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        GTEST_SKIP() << "xdg-mime, gio or update-mime-database is not installed";
    ASSERT_TRUE(update(true));
    writeAll(home.filePath(QStringLiteral("x.vek")), "{\"vek.ast\":1}\n");
    EXPECT_EQ(xdgMime({QStringLiteral("filetype"), home.filePath(QStringLiteral("x.vek"))}),
              QStringLiteral("application/x-vek-program"));
    EXPECT_EQ(xdgMime({QStringLiteral("default"), QStringLiteral("application/x-vek-program")}),
              QStringLiteral("vek-program.desktop"));

    ASSERT_TRUE(update(false));
    // With our default removed and no other one set, the query prints nothing.
    EXPECT_EQ(xdgMime({QStringLiteral("default"), QStringLiteral("application/x-vek-program")}), QString());
}

TEST_F(DesktopAssociationFiles, AForeignDefaultOutlivesRegisterAndRemove)
{
    const QByteArray foreign = "[Default Applications]\napplication/x-vek-program=other.desktop;\n";
    writeAll(mimeAppsPath(), foreign);
    // A neighbour in the same applications folder, to show that removing deletes our entry and not
    // the folder's other contents.
    writeAll(folders.dataHome + QStringLiteral("/applications/other.desktop"), "[Desktop Entry]\n");
    ASSERT_TRUE(update(true));
    // The default stays with the other program although our entry is now installed beside it.
    EXPECT_EQ(readAll(mimeAppsPath()), foreign);
    EXPECT_TRUE(QFile::exists(entryPath()));

    ASSERT_TRUE(update(false));
    EXPECT_EQ(readAll(mimeAppsPath()), foreign);
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_FALSE(QFile::exists(packagePath()));
    EXPECT_TRUE(QFile::exists(folders.dataHome + QStringLiteral("/applications/other.desktop")));
}

TEST_F(DesktopAssociationFiles, RemoveTakesOutOurDefaultAndSucceedsWhenNothingIsThere)
{
    // Removing with nothing registered counts as success and must not leave a new mimeapps.list
    // behind.
    EXPECT_TRUE(update(false));
    EXPECT_FALSE(QFile::exists(mimeAppsPath()));

    // A round trip: registering inserts our line above text/plain, and removing must bring back
    // exactly the bytes the file had before.
    writeAll(mimeAppsPath(), "[Default Applications]\ntext/plain=gedit.desktop;\n");
    ASSERT_TRUE(update(true));
    ASSERT_TRUE(update(false));
    EXPECT_EQ(readAll(mimeAppsPath()), QByteArray("[Default Applications]\ntext/plain=gedit.desktop;\n"));
}

TEST_F(DesktopAssociationFiles, AnUnwritableFolderFails)
{
    // A file where the data folder must be: no folder can be made under it,
    // even by root.
    writeAll(folders.dataHome, "not a folder");
    QString error;
    EXPECT_FALSE(updateDesktopAssociation(true, QStringLiteral("/opt/vek/vek"), folders, error));
    EXPECT_FALSE(error.isEmpty());
    // The config folder is not blocked, so a missing list shows that the failure came before the
    // default was set; otherwise the default would name an entry that was never written.
    EXPECT_FALSE(QFile::exists(mimeAppsPath()));
}

}  // namespace
}  // namespace vek
