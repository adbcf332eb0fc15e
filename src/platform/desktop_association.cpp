/*
 * Registers or unregisters a program as the desktop's handler for one document type by editing
 * files in the user's data and configuration folders. updateDesktopAssociation drives everything:
 * the text builders produce the MIME package and desktop entry, withVekDefault edits the defaults
 * list as pure text, and small file helpers do the reading, writing and removing. Every helper
 * that can fail fills the caller's error string and returns false, which ends the chain of steps
 * at that point. The refresh tools run last, since they index what the earlier steps left on disk.
 */
#include "platform/desktop_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QSaveFile>

namespace vek {

namespace {

// Compared with whole trimmed lines, and also written out as it stands when the list has no such
// group.
const QByteArray kDefaultGroup = QByteArrayLiteral("[Default Applications]");

QString folderFromEnvironment(const char* variable, const char* fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // Relative values are invalid and ignored, as the base directory rules say.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    // cleanPath drops a trailing slash, so the paths built by appending "/..." to either result
    // get no doubled separator.
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome));
}

QString mimePackagePath(const DesktopAssociationFolders& folders)
{
    // update-mime-database reads its sources from the "packages" folder below the one it is given,
    // so this path and the "/mime" folder in refreshDatabases belong together.
    return folders.dataHome + QStringLiteral("/mime/packages/vek-program.xml");
}

QString applicationsFolder(const DesktopAssociationFolders& folders)
{
    return folders.dataHome + QStringLiteral("/applications");
}

QString desktopEntryPath(const DesktopAssociationFolders& folders)
{
    // The file name is the very id that withVekDefault puts in mimeapps.list; the desktop finds
    // the entry through that match, so both must come from kVekDesktopId.
    return applicationsFolder(folders) + QLatin1Char('/') + QLatin1String(kVekDesktopId);
}

QString mimeAppsPath(const DesktopAssociationFolders& folders)
{
    return folders.configHome + QStringLiteral("/mimeapps.list");
}

bool writeFile(const QString& path, const QByteArray& bytes, QString& error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary and replaces the target only in commit(), so a failed or
    // short write leaves an existing file, such as the user's mimeapps.list, as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

bool removeFile(const QString& path, QString& error)
{
    // A file that is already absent counts as removed, which lets unregistering be repeated.
    if (!QFileInfo::exists(path) || QFile::remove(path)) return true;
    error = QStringLiteral("cannot remove %1").arg(path);
    return false;
}

// Rewrites the mimeapps.list at `path` only when the default changes.
bool updateDefault(const QString& path, bool assign, QString& error)
{
    QFile file(path);
    // A missing list is treated as empty text: assigning then creates the file, while unassigning
    // changes nothing and so creates none.
    QByteArray text;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        text = file.readAll();
        file.close();
    }
    const QByteArray updated = withVekDefault(text, assign);
    return updated == text || writeFile(path, updated, error);
}

// Missing tools and failed refreshes are not errors: the files are in place
// and the desktop reads them on its next scan.
void runRefreshTool(const QString& program, const QString& folder)
{
    if (!QFileInfo(folder).isDir()) return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The bare program name is looked up through PATH; when it is not installed, waitForStarted
    // fails and the refresh is skipped.
    process.start(program, {folder});
    if (!process.waitForStarted()) return;
    // At most 30 seconds are spent on a tool that hangs. The wait after kill() lets the process
    // end before the QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
}

void refreshDatabases(const DesktopAssociationFolders& folders)
{
    runRefreshTool(QStringLiteral("update-mime-database"), folders.dataHome + QStringLiteral("/mime"));
    runRefreshTool(QStringLiteral("update-desktop-database"), applicationsFolder(folders));
}

// The line index of our type's key in the default group, or -1; `groupLine`
// gets the group header's index (-1 when absent).
int defaultLine(const QList<QByteArray>& lines, int& groupLine)
{
    groupLine = -1;
    bool inGroup = false;
    for (int index = 0; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        if (line.startsWith('[')) {
            // Every header line switches the state, so the same key in another group, such as
            // added associations, is not taken for the default.
            inGroup = line == kDefaultGroup;
            // The first matching header is kept for insertion, while the search for the key goes
            // on through later groups of the same name.
            if (inGroup && groupLine < 0) groupLine = index;
            continue;
        }
        const int equals = line.indexOf('=');
        if (inGroup && equals > 0 && line.left(equals).trimmed() == kVekMimeType) return index;
    }
    return -1;
}

QList<QByteArray> defaultEntries(const QByteArray& line)
{
    QList<QByteArray> entries;
    // Empty pieces are dropped, so "=a.desktop;;b.desktop;" gives two entries and a bare "=" gives
    // none.
    for (const QByteArray& entry : line.mid(line.indexOf('=') + 1).split(';')) {
        if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
    }
    return entries;
}

QByteArray defaultLineFor(const QList<QByteArray>& entries)
{
    QByteArray line = QByteArray(kVekMimeType) + '=';
    for (const QByteArray& entry : entries) line += entry + ';';
    return line;
}

}  // namespace

DesktopAssociationFolders userAssociationFolders()
{
    return {folderFromEnvironment("XDG_DATA_HOME", ".local/share"), folderFromEnvironment("XDG_CONFIG_HOME", ".config")};
}

QString desktopExecArgument(const QString& argument)
{
    QString quoted;
    // The escapes are undone in two passes, first by the entry's string syntax and then by the
    // Exec quoting. For a$b the result is "a\\$b": the first pass leaves a\$b, the second a$b.
    for (const QChar c : argument) {
        // Inside a quoted argument these take a backslash; the string syntax
        // then doubles every backslash, and '%' is a field code unless doubled.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) quoted += QStringLiteral("\\\\");
        // Three backslashes plus the character itself make four, which the two passes halve to two
        // and then to one.
        if (c == QLatin1Char('\\')) quoted += QStringLiteral("\\\\\\");
        if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray vekMimePackage()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"") +
           kVekMimeType +
           QByteArrayLiteral("\">\n"
                             "    <comment>VEK Program</comment>\n"
                             "    <sub-class-of type=\"application/json\"/>\n"
                             "    <glob pattern=\"*.vek\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n");
}

QByteArray vekDesktopEntry(const QString& executable)
{
    for (const QChar c : executable) {
        // A line break in the path, for instance, would end the Exec line early and let the rest
        // be read as further keys.
        if (c.category() == QChar::Other_Control) return {};
    }
    // The same quoted path serves all three Exec lines. The %f field code stays outside the
    // quotes, where the launcher replaces it with the chosen file.
    const QByteArray exe = desktopExecArgument(executable).toUtf8();
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=VEK\n"
                             "Comment=Run VEK program\n"
                             "Exec=") +
           exe + QByteArrayLiteral(" --run %f\n") + QByteArrayLiteral("MimeType=") + kVekMimeType +
           QByteArrayLiteral(";\n"
                             "NoDisplay=true\n"
                             "Terminal=false\n"
                             "Actions=edit;check;\n"
                             "\n"
                             "[Desktop Action edit]\n"
                             "Name=Edit with VEK IDE\n"
                             "Exec=") +
           exe +
           QByteArrayLiteral(" %f\n"
                             "\n"
                             "[Desktop Action check]\n"
                             "Name=Validate VEK program\n"
                             "Exec=") +
           exe + QByteArrayLiteral(" --check %f\n");
}

QByteArray withVekDefault(const QByteArray& text, bool assign)
{
    QList<QByteArray> lines = text.split('\n');
    // Text ending in a newline splits into a last empty piece; it is removed here because the
    // return below adds the newline back. Empty text becomes an empty list the same way.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    int groupLine = -1;
    const int line = defaultLine(lines, groupLine);
    const QList<QByteArray> entries = line < 0 ? QList<QByteArray>() : defaultEntries(lines[line]);
    const QByteArray ours(kVekDesktopId);
    if (assign) {
        // An existing default, ours or another program's, is kept, and returning the text
        // untouched tells updateDefault that no write is needed.
        if (!entries.isEmpty()) return text;
        const QByteArray assigned = defaultLineFor({ours});
        // Three cases: a key with an empty value is filled in place, a group without the key gets
        // it right below its header, and a list without the group gets both at its end.
        if (line >= 0)
            lines[line] = assigned;
        else if (groupLine >= 0)
            lines.insert(groupLine + 1, assigned);
        else
            lines << kDefaultGroup << assigned;
    } else {
        if (!entries.contains(ours)) return text;
        QList<QByteArray> others = entries;
        others.removeAll(ours);
        // With "a.desktop;vek-program.desktop;" the line becomes "a.desktop;"; when ours was the
        // only entry the whole line goes, so no empty key stays behind.
        if (others.isEmpty())
            lines.removeAt(line);
        else
            lines[line] = defaultLineFor(others);
    }
    return lines.join('\n') + '\n';
}

bool updateDesktopAssociation(bool registering, const QString& executable, const DesktopAssociationFolders& folders,
                              QString& error)
{
    bool written = false;
    if (registering) {
        // The entry is built before anything is written, so an unusable path fails with no file
        // touched and no refresh run.
        const QByteArray entry = vekDesktopEntry(executable);
        if (entry.isEmpty()) {
            error = QStringLiteral("the executable's path cannot be written into a desktop entry");
            return false;
        }
        // The default comes last, so it is assigned only once the type and the entry it refers to
        // are written.
        written = writeFile(mimePackagePath(folders), vekMimePackage(), error) &&
                  writeFile(desktopEntryPath(folders), entry, error) && updateDefault(mimeAppsPath(folders), true, error);
    } else {
        // The reverse order: the default is withdrawn before the entry it names is removed, and a
        // failure there leaves both files in place.
        written = updateDefault(mimeAppsPath(folders), false, error) && removeFile(desktopEntryPath(folders), error) &&
                  removeFile(mimePackagePath(folders), error);
    }
    // Runs after a failure too, because earlier steps may already have changed files that the
    // databases should reflect.
    refreshDatabases(folders);
    return written;
}

}  // namespace vek
