// The manifest laboratory: the demonstration manifest and imported files
// through the Libraries menu, the log lines of refused files, Clear, the
// search line, and that nothing reaches the libraries folder.
#include "editor_test_support.h"

#include "editor/window/manifest_lab.h"
#include "glyphregistry/glyph_catalog.h"
#include "native/library_scan.h"
#include "native/manifest_radicals.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace vek {
namespace {

// The number in brackets is the count of operations in the manifest, the same as the table rows it
// adds.
const QString kDemoPass = QStringLiteral("PASS: demo_science.vekmanifest.json (3)");

// The empty log is handled apart because splitting an empty string gives a list with one empty
// entry, which would look like a logged line.
QStringList logLines(QDialog& lab)
{
    const QString text = lab.findChild<QPlainTextEdit*>()->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QTableWidget& table(QDialog& lab) { return *lab.findChild<QTableWidget*>(); }

// Finds the button by its object name, so the tests do not depend on its caption, which may change
// with the language.
void click(QDialog& lab, const char* name)
{
    QTest::mouseClick(lab.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// The raw bytes of the built-in manifest, for tests that need a valid file under another name or
// padded to a given size.
QByteArray demoManifest()
{
    QFile demo(QString::fromLatin1(kDemoManifestResource));
    EXPECT_TRUE(demo.open(QIODevice::ReadOnly));
    return demo.readAll();
}

// An absent folder and an empty one both give an empty list, so a caller that cares about the
// difference must test for existence as well.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

class ManifestLabMenuTest : public vek_test::RecordedEditorTest {};

TEST_F(ManifestLabMenuTest, DemoPassesOnceUntilClearAndWritesNothing)
{
    const QString libraries = native::applicationLibrariesFolder();
    const bool existed = QDir(libraries).exists();
    const QStringList before = entriesOf(libraries);
    QStringList firstOpening;
    QStringList secondOpening;
    // Acts as the user each time the laboratory opens, so it must be in place before the menu
    // action is triggered.
    dialogs->dialogAnswer = [&](QDialog& lab) {
        EXPECT_EQ(lab.windowTitle(), QStringLiteral("QOV07 Manifest Laboratory"));
        // Chosen before anything is appended: the first opening finds its list empty, the second
        // finds it filled. Later code compares addresses, because by then emptiness no longer
        // tells the openings apart.
        QStringList& seen = firstOpening.isEmpty() ? firstOpening : secondOpening;
        click(lab, "manifestLabDemo");
        seen << logLines(lab).last();
        EXPECT_EQ(table(lab).rowCount(), 3);
        if (&seen == &firstOpening) {
            // The second load meets ids that are already registered and must be refused, leaving
            // the three rows as they were.
            click(lab, "manifestLabDemo");
            seen << logLines(lab).last();
            EXPECT_EQ(table(lab).rowCount(), 3);
            EXPECT_EQ(table(lab).item(0, 1)->text(), QStringLiteral("demo.science.fft_power"));
            EXPECT_EQ(table(lab).item(0, 2)->text(), QStringLiteral("FFT power spectrum"));
            EXPECT_FALSE(table(lab).item(0, 0)->icon().isNull());
            // Clear has to empty the registry along with the log and table. The load that follows
            // shows this, as it would otherwise be refused as a duplicate.
            click(lab, "manifestLabClear");
            EXPECT_TRUE(logLines(lab).isEmpty());
            EXPECT_EQ(table(lab).rowCount(), 0);
            click(lab, "manifestLabDemo");
            seen << logLines(lab).last();
        }
        return int(QDialog::Accepted);
    };
    editor->form().actionManifestLab->trigger();
    editor->form().actionManifestLab->trigger();

    // Stops here if the callback did not run as planned, since the list is indexed next.
    ASSERT_EQ(firstOpening.size(), 3);
    EXPECT_EQ(firstOpening[0], kDemoPass);
    EXPECT_TRUE(firstOpening[1].startsWith(QStringLiteral("ERROR: "))) << firstOpening[1].toStdString();
    EXPECT_TRUE(firstOpening[1].contains(QStringLiteral("demo.science"))) << firstOpening[1].toStdString();
    EXPECT_EQ(firstOpening[2], kDemoPass);
    // A new opening starts from an empty registry.
    EXPECT_EQ(secondOpening, QStringList{kDemoPass});
    EXPECT_EQ(QDir(libraries).exists(), existed);
    EXPECT_EQ(entriesOf(libraries), before);
}

TEST_F(ManifestLabMenuTest, ImportChecksTheChosenFileAndCancelDoesNothing)
{
    QTemporaryDir folder;
    const QString passing = folder.filePath(QStringLiteral("mine.json"));
    const QString refused = folder.filePath(QStringLiteral("list.json"));
    // The second file is valid JSON with an array at the top, so it gets past the parser and is
    // refused for its shape.
    for (const auto& [path, bytes] : {std::pair{passing, demoManifest()}, std::pair{refused, QByteArray("[]")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList afterCancel;
    QStringList afterImports;
    int rowsAfterCancel = -1;
    dialogs->dialogAnswer = [&](QDialog& lab) {
        // No file name has been prepared yet, so this click behaves like a cancelled file dialog.
        click(lab, "manifestLabImport");
        afterCancel = logLines(lab);
        rowsAfterCancel = table(lab).rowCount();
        // The names are used up one per click: the first import passes, the second is refused and
        // must not disturb the three rows already shown.
        dialogs->openFileNames = {passing, refused};
        click(lab, "manifestLabImport");
        click(lab, "manifestLabImport");
        afterImports = logLines(lab);
        EXPECT_EQ(table(lab).rowCount(), 3);
        return int(QDialog::Accepted);
    };
    editor->form().actionManifestLab->trigger();

    EXPECT_TRUE(afterCancel.isEmpty());
    EXPECT_EQ(rowsAfterCancel, 0);
    EXPECT_EQ(afterImports, QStringList({QStringLiteral("PASS: mine.json (3)"),
                                         QStringLiteral("ERROR: top level is not a JSON object")}));
    const QString request = QStringLiteral("Open manifest||VEK manifest (*.json)");
    // Three identical requests: the cancelled click asks as well.
    EXPECT_EQ(dialogs->asked, QStringList({request, request, request}));
    // Refusals go to the log and open no message box.
    EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(ManifestLabMenuTest, OpensAndAsksForImportsInItalian)
{
    // The language is switched before the laboratory opens, as its title and dialog texts are read
    // during that opening.
    editor->form().actionEnglish->setChecked(false);
    QString title;
    dialogs->dialogAnswer = [&](QDialog& lab) {
        title = lab.windowTitle();
        click(lab, "manifestLabImport");
        return int(QDialog::Rejected);
    };
    editor->form().actionManifestLab->trigger();
    EXPECT_EQ(title, QStringLiteral("Laboratorio manifesti QOV07"));
    EXPECT_EQ(dialogs->asked, QStringList{QStringLiteral("Apri manifesto||VEK manifest (*.json)")});
}

// Builds the laboratory directly, without an editor, which lets a test choose the reserved ids and
// hand over files by path.
class ManifestLabTest : public ::testing::Test {
protected:
    // The radicals are loaded first because each laboratory in these tests is constructed with
    // them; a failure here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(native::loadManifestRadicals(radicals));
    }

    // The QFile destructor closes the file on return, so the bytes are on disk before the caller
    // passes the path on.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir folder;
    J radicals;
    vek_test::RecordingDialogs dialogs;
};

TEST_F(ManifestLabTest, RefusedFilesLogOneLineEach)
{
    const QByteArray demo = demoManifest();
    // Pads the demonstration manifest with spaces, which JSON ignores after the closing brace, to
    // exactly 256 * 1024 = 262144 bytes. With one more space, 262145 bytes, it must be refused, so
    // the limit itself is still allowed.
    const QByteArray exactLimit = demo + QByteArray(262144 - demo.size(), ' ');
    ASSERT_EQ(exactLimit.size(), 262144);
    const struct {
        const char* name;
        QByteArray bytes;
        QString line;
    } cases[] = {
        {"limit.json", exactLimit, QStringLiteral("PASS: limit.json (3)")},
        {"over.json", exactLimit + ' ', QStringLiteral("ERROR: manifest > 256 KiB")},
        {"array.json", "[1, 2]", QStringLiteral("ERROR: top level is not a JSON object")},
        {"object_array.json", "[{}]", QStringLiteral("ERROR: top level is not a JSON object")},
    };
    for (const auto& c : cases) {
        // A new laboratory for each case keeps the log to one line and the registry empty.
        ManifestLab lab(nullptr, true, dialogs, radicals, reservedGlyphIds());
        lab.manifestLabCheckManifest(writeFile(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(logLines(lab), QStringList{c.line}) << c.name;
    }

    // The reasons for a broken or missing file are not fixed word for word here: the first needs
    // some text after its prefix, the second only a line that does not report a pass. Both go to
    // the same laboratory, to show that one refusal does not block the next check.
    ManifestLab lab(nullptr, true, dialogs, radicals, reservedGlyphIds());
    lab.manifestLabCheckManifest(writeFile(QStringLiteral("broken.json"), "{\"schema\":"));
    lab.manifestLabCheckManifest(folder.filePath(QStringLiteral("missing.json")));
    const QStringList lines = logLines(lab);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ERROR: "))) << lines[0].toStdString();
    EXPECT_NE(lines[0], QStringLiteral("ERROR: "));
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_FALSE(lines[1].startsWith(QStringLiteral("PASS")));
    EXPECT_EQ(table(lab).rowCount(), 0);
}

TEST_F(ManifestLabTest, ReservedOperationIdIsRefused)
{
    // One reserved id out of the manifest's three operations is enough: the whole manifest is
    // refused and no row appears for the other two.
    ManifestLab lab(nullptr, true, dialogs, radicals, {"demo.science.sort"});
    lab.manifestLabCheckManifest(QString::fromLatin1(kDemoManifestResource));
    const QStringList lines = logLines(lab);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ERROR: "))) << lines[0].toStdString();
    EXPECT_EQ(table(lab).rowCount(), 0);
}

TEST_F(ManifestLabTest, SearchNarrowsWithoutRegardToCase)
{
    ManifestLab lab(nullptr, true, dialogs, radicals, reservedGlyphIds());
    lab.manifestLabCheckManifest(QString::fromLatin1(kDemoManifestResource));
    QLineEdit& search = *lab.findChild<QLineEdit*>();
    // The rows search by part of a title, part of an id, a type and an Italian word, in mixed
    // case. The expected ids are in table order, so the sorting is checked too.
    const struct {
        const char* typed;
        QStringList ids;
    } cases[] = {
        {"POWER spectr", {"demo.science.fft_power"}},
        {"science.TRANSPOSE", {"demo.science.transpose"}},
        {"FLOAT64[][]", {"demo.science.transpose"}},
        {"campioni", {"demo.science.sort"}},
        {"nowhere", {}},
        {"", {"demo.science.fft_power", "demo.science.sort", "demo.science.transpose"}},
    };
    for (const auto& c : cases) {
        // Clearing first removes the previous search. For the last row nothing is typed
        // afterwards, so that case shows that an empty line brings all three operations back.
        search.clear();
        QTest::keyClicks(&search, QString::fromLatin1(c.typed));
        QStringList shown;
        for (int row = 0; row < table(lab).rowCount(); ++row) shown << table(lab).item(row, 1)->text();
        EXPECT_EQ(shown, c.ids) << c.typed;
    }
}

}  // namespace
}  // namespace vek
