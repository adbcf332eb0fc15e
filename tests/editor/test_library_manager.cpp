// The Library Manager over a temporary libraries folder holding copies of the
// matrix plug-in: loading, unloading, start-up approval, the self-tests, and
// a broken manifest, driven through its buttons and check boxes.
#include "editor_test_support.h"
#include "glyphregistry/library_manifests.h"
#include "native/library_folders.h"

#include "editor/window/library_manager.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/library_glyphs.h"
#include "native/library_trust.h"

#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace vek {
namespace {

using native::testing::LibrariesFolder;

// The name of the library's folder. It leads to the paths of the DLL and the manifest and to the
// approval key, and it starts the lines of the log.
const QString kEigen = QStringLiteral("VEK_Eigen");
// This status reads the same in both languages; the test with unknown operations checks it in an
// Italian dialog.
const QString kLoaded = QStringLiteral("Loaded / ABI 1");
const QString kMatrix = QStringLiteral("float64[][]");
// Ends in a line break because the full path of the DLL is appended to it.
const QString kLoadQuestion =
    QStringLiteral("The DLL has full access to the process and user files. Load trusted code only:\n");
const QString kTrustQuestion =
    QStringLiteral("Trust this DLL at every startup? It has full process and file access.\n");

// Reads the stored approval straight from the settings, without the dialog. A missing key gives an
// invalid QVariant, so isValid() tells whether an approval is stored, even an outdated one.
QVariant storedApproval(const QString& folder)
{
    return QSettings(native::kApprovalSettingsOrganization, native::kApprovalSettingsApplication)
        .value(native::autoloadApprovalKey(folder));
}

// Drops every module the registry keeps, so that each test starts unloaded.
void forgetAllLoadedModules()
{
    // keys() returns a list of its own, so entries can be dropped from the registry during the
    // loop.
    for (const QString& path : native::loadedModules().keys()) native::forgetLoadedModule(path);
}

class LibraryManagerTest : public vek_test::FreshEditorState<> {
protected:
    void SetUp() override
    {
        FreshEditorState::SetUp();
        forgetAllLoadedModules();
    }
    void TearDown() override
    {
        // The dialog goes first, while the registry and the editor state still exist. Members are
        // destroyed only after TearDown, so this has to be done by hand.
        manager.reset();
        forgetAllLoadedModules();
        FreshEditorState::TearDown();
    }

    // A new dialog over the folder, refreshed and shown, as if just opened.
    void open(bool english = true)
    {
        // A second call replaces the dialog. The new one is built before the old one is deleted,
        // and neither the registry nor the stored approvals are reset between them.
        manager = std::make_unique<LibraryManager>(nullptr, english, dialogs,
                                                   native::LibraryScanSetup{libraries.path(), reservedGlyphIds()});
        manager->libraryManagerRefresh();
        manager->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }

    // findChild() looks the widgets up by object name and gives null for an unknown one, so these
    // names must match those set in the dialog.
    QTableWidget& table() { return *manager->findChild<QTableWidget*>("libraryTable"); }
    QPushButton& button(const char* name) { return *manager->findChild<QPushButton*>(name); }
    // Sends real mouse events, which a disabled button ignores, unlike a direct call of the method
    // behind it.
    void click(const char* name) { QTest::mouseClick(&button(name), Qt::LeftButton); }
    QStringList logLines()
    {
        const QString log = manager->findChild<QPlainTextEdit*>("libraryLog")->toPlainText();
        // Splitting an empty text would give a list with one empty line. The special case lets
        // isEmpty() mean that nothing was logged.
        return log.isEmpty() ? QStringList() : log.split('\n');
    }
    QString status(int row) { return table().item(row, LibraryManager::StatusColumn)->text(); }
    QTableWidgetItem& autoloadBox(int row) { return *table().item(row, LibraryManager::AutoloadColumn); }
    // Load, Unload and Matrix tests, each 1 when enabled.
    QString enabledButtons()
    {
        // The digits follow the order of the names: "100" means that only loading is possible,
        // "011" that unloading and the tests are.
        QString flags;
        for (const char* name : {"loadButton", "unloadButton", "testsButton"})
            flags += button(name).isEnabled() ? '1' : '0';
        return flags;
    }
    void select(int row) { table().setCurrentCell(row, LibraryManager::FolderColumn); }
    // The registry is keyed by the path of the DLL, not by the folder name or the library's id.
    bool isRegistered(const QString& folder) { return native::loadedModules().contains(libraries.dllPath(folder)); }

    // The dialog is given a reference to this recorder, so the manager is declared last: members
    // are destroyed in reverse order, and the recorder outlives it.
    vek_test::RecordingDialogs dialogs;
    LibrariesFolder libraries;
    std::unique_ptr<LibraryManager> manager;
};

TEST_F(LibraryManagerTest, ShowsTheTextsAndColumnsOfEitherLanguage)
{
    libraries.addEigen();
    open(false);
    EXPECT_EQ(manager->windowTitle(), "Gestione librerie VEK");
    EXPECT_EQ(manager->size(), QSize(900, 570));
    QStringList headers;
    // Reads as many headers as the table has, so an additional column fails the comparison too.
    for (int column = 0; column < table().columnCount(); ++column)
        headers << table().horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, QStringList({"Cartella", "ID", "Versione", "Stato", "Avvio automatico"}));
    EXPECT_EQ(manager->findChild<QLabel*>("librariesPath")->text(), libraries.path());
    EXPECT_TRUE(manager->findChild<QLabel*>("trustNote")->text().startsWith(
        "Avvio automatico solo per librerie fidate. Una DLL modificata richiede nuova autorizzazione."));
    EXPECT_EQ(table().item(0, LibraryManager::FolderColumn)->text(), kEigen);
    EXPECT_EQ(table().item(0, LibraryManager::IdColumn)->text(), "ext.eigen");
    EXPECT_EQ(status(0), "Disponibile");
    EXPECT_EQ(table().editTriggers(), QAbstractItemView::NoEditTriggers);
    const QPlainTextEdit& log = *manager->findChild<QPlainTextEdit*>("libraryLog");
    EXPECT_TRUE(log.isReadOnly());
    // QFontInfo describes the font that is really used, while the font object itself only tells
    // what was asked for.
    EXPECT_TRUE(QFontInfo(log.font()).fixedPitch());
    EXPECT_EQ(table().selectionBehavior(), QAbstractItemView::SelectRows);
}

// No changes nothing; Yes loads without storing an approval; unloading and
// a refresh bring the row back to Available.
TEST_F(LibraryManagerTest, LoadUnloadAndRefreshCycle)
{
    libraries.addEigen();
    open();
    EXPECT_EQ(status(0), "Available");
    // No row is current yet, so no button has a library to work on.
    EXPECT_EQ(enabledButtons(), "000");
    select(0);
    EXPECT_EQ(enabledButtons(), "100");

    // The recorder answers No until its yes flag is set. The question is asked and recorded, but
    // the load must stop there, without a line in the log.
    click("loadButton");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], (vek_test::Box{"VEK", kLoadQuestion + libraries.dllPath(kEigen)}));
    EXPECT_EQ(status(0), "Available");
    EXPECT_FALSE(isRegistered(kEigen));
    EXPECT_TRUE(logLines().isEmpty());

    dialogs.yes = true;
    click("loadButton");
    EXPECT_EQ(status(0), kLoaded);
    EXPECT_EQ(logLines(), QStringList({"VEK_Eigen: Loaded / ABI 1"}));
    EXPECT_EQ(enabledButtons(), "011");
    EXPECT_TRUE(isRegistered(kEigen));
    // Loading by the button counts for this session only. The approval for start-up is a separate
    // step, so the box stays clear.
    EXPECT_FALSE(storedApproval(kEigen).isValid());
    EXPECT_EQ(autoloadBox(0).checkState(), Qt::Unchecked);

    click("unloadButton");
    // "Unloaded" stays in the row until a refresh reads the folder again and turns it into
    // "Available".
    EXPECT_EQ(status(0), "Unloaded");
    EXPECT_EQ(logLines().last(), "VEK_Eigen: Unloaded");
    EXPECT_EQ(enabledButtons(), "100");
    EXPECT_FALSE(isRegistered(kEigen));
    // The fingerprint kept for a loaded module has to go together with it.
    EXPECT_TRUE(native::loadedFingerprints().isEmpty());

    click("refreshButton");
    EXPECT_EQ(status(0), "Available");
}

// A library loaded earlier (at start-up, say) shows as loaded in a new dialog.
TEST_F(LibraryManagerTest, NewDialogShowsTheRegisteredModule)
{
    libraries.addEigen();
    open();
    dialogs.yes = true;
    select(0);
    click("loadButton");
    // Replaces the dialog but not the registry, so the new dialog can learn of the module only
    // from there.
    open();
    EXPECT_EQ(status(0), kLoaded);
    // The new dialog starts without a current row, so the row has to be chosen again before the
    // buttons mean anything.
    select(0);
    EXPECT_EQ(enabledButtons(), "011");
}

TEST_F(LibraryManagerTest, UnloadIsRefusedWhileARunHoldsTheModule)
{
    libraries.addEigen();
    open();
    dialogs.yes = true;
    select(0);
    click("loadButton");
    // value() copies the handle kept by the registry. This second owner plays the part of a
    // running program that still uses the module.
    auto held = native::loadedModules().value(libraries.dllPath(kEigen));

    click("unloadButton");
    // A refused unload changes only the status and the log. The module stays registered and the
    // buttons stay as they were for a loaded library.
    EXPECT_EQ(status(0), "Library still in use; retry when idle");
    EXPECT_EQ(logLines().last(), "VEK_Eigen: Library still in use; retry when idle");
    EXPECT_TRUE(isRegistered(kEigen));
    ASSERT_NE(held->api(), nullptr);  // still open for the run
    EXPECT_EQ(enabledButtons(), "011");

    // Gives up the second handle. The next click succeeds without a refresh, so the refusal leaves
    // no lasting mark.
    held.reset();
    click("unloadButton");
    EXPECT_EQ(status(0), "Unloaded");
    EXPECT_FALSE(isRegistered(kEigen));
}

// Ticking asks, loads and stores the fingerprint; clearing removes the key
// and keeps the library loaded; the box comes back ticked only while both
// files are unchanged.
TEST_F(LibraryManagerTest, AutoloadStoresTheApprovalUntilTheFilesChange)
{
    libraries.addEigen();
    open();
    // Changing the state in code makes the table report a changed item, just as a click would.
    // Exactly one question follows, so setting the box back after a No does not ask again.
    autoloadBox(0).setCheckState(Qt::Checked);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], (vek_test::Box{"VEK", kTrustQuestion + libraries.dllPath(kEigen)}));
    EXPECT_EQ(autoloadBox(0).checkState(), Qt::Unchecked);
    EXPECT_FALSE(storedApproval(kEigen).isValid());
    EXPECT_FALSE(isRegistered(kEigen));

    dialogs.yes = true;
    autoloadBox(0).setCheckState(Qt::Checked);
    // Computed over both the DLL and the manifest. The stored bytes must equal it, which ties the
    // approval to the content of the two files.
    const QByteArray fingerprint =
        native::libraryFingerprint(libraries.dllPath(kEigen), libraries.manifestPath(kEigen));
    EXPECT_EQ(storedApproval(kEigen).toByteArray(), fingerprint);
    // Ticking loads the library at once, without a click on the load button.
    EXPECT_EQ(status(0), kLoaded);
    EXPECT_EQ(logLines(), QStringList({"VEK_Eigen: Loaded / ABI 1"}));
    EXPECT_TRUE(isRegistered(kEigen));

    autoloadBox(0).setCheckState(Qt::Unchecked);
    EXPECT_FALSE(storedApproval(kEigen).isValid());
    EXPECT_TRUE(isRegistered(kEigen));

    // Stores the approval again, so that the reopened dialog has something to compare with the
    // files.
    autoloadBox(0).setCheckState(Qt::Checked);
    open();
    EXPECT_EQ(autoloadBox(0).checkState(), Qt::Checked);
    // One added space is enough: the fingerprint covers the bytes of the manifest, not their
    // meaning.
    native::testing::writeBytes(libraries.manifestPath(kEigen),
                                native::testing::fileBytes(libraries.manifestPath(kEigen)) + ' ');
    open();
    EXPECT_EQ(autoloadBox(0).checkState(), Qt::Unchecked);
    EXPECT_TRUE(storedApproval(kEigen).isValid());  // stale, not removed
}

// The loaded library's files changed on disk: the approval is refused with
// the library's message, and the box goes back to unticked.
TEST_F(LibraryManagerTest, AutoloadOfAChangedLoadedLibraryIsRefused)
{
    libraries.addEigen();
    open();
    dialogs.yes = true;
    select(0);
    click("loadButton");
    // The module in memory was loaded with the earlier manifest, so the files on disk no longer
    // belong to it.
    native::testing::writeBytes(libraries.manifestPath(kEigen),
                                native::testing::fileBytes(libraries.manifestPath(kEigen)) + ' ');
    // The recorder still answers Yes here, so the refusal comes from the changed file and not from
    // the user.
    autoloadBox(0).setCheckState(Qt::Checked);
    EXPECT_EQ(status(0), "Library changed; restart IDE");
    EXPECT_EQ(autoloadBox(0).checkState(), Qt::Unchecked);
    EXPECT_FALSE(storedApproval(kEigen).isValid());
}

TEST_F(LibraryManagerTest, MatrixTestsPassInManifestOrderWithoutFolderPrefix)
{
    libraries.addEigen();
    open();
    dialogs.yes = true;
    select(0);
    click("loadButton");
    click("testsButton");
    // The results are appended below the load line. They carry the operation's id alone, without
    // the "VEK_Eigen: " in front.
    EXPECT_EQ(logLines(),
              QStringList({"VEK_Eigen: Loaded / ABI 1", "PASS ext.eigen.transpose", "PASS ext.eigen.multiply"}));
}

// Named multiply but with one parameter, and a two-matrix add: neither is a
// known test.
TEST_F(LibraryManagerTest, MatrixTestsWithoutKnownOperations)
{
    // The plug-in binary is the usual one and only the manifest differs. A test therefore has to
    // be chosen by name and parameters together: multiply with one matrix does not count, nor does
    // add with two.
    libraries.addCopy(kEigen, QStringLiteral(VEK_EIGEN_PLUGIN),
                      testing::libraryManifest(QStringLiteral("ext.eigen"),
                                               {{QStringLiteral("ext.eigen.multiply"), {kMatrix}},
                                                {QStringLiteral("ext.eigen.add"), {kMatrix, kMatrix}}}));
    open(false);
    dialogs.yes = true;
    select(0);
    click("loadButton");
    // The tests button works only for a loaded library. Without this stop, a failed load would
    // show up below as a puzzling last line in the log.
    ASSERT_EQ(status(0), kLoaded);
    click("testsButton");
    EXPECT_EQ(logLines().last(), "Nessun test noto per questa libreria");
}

// The message names the operation by the manifest's own id, markup and all;
// it shows as typed.
TEST_F(LibraryManagerTest, BrokenManifestShowsItsMessageAndDisablesLoading)
{
    // A working library stands next to the broken one to show that its row stays usable.
    libraries.addEigen();
    // The DLL is just a few bytes of text. Nothing may try to load it, since the manifest is
    // already refused.
    libraries.add(QStringLiteral("broken"), "never loaded",
                  testing::libraryManifest(QStringLiteral("test.broken"),
                                           {{QStringLiteral("<b>test.broken.op</b>"), {kMatrix}}}));
    open();
    ASSERT_EQ(table().rowCount(), 2);
    EXPECT_EQ(table().item(1, LibraryManager::FolderColumn)->text(), "broken");
    EXPECT_EQ(status(1), "<b>test.broken.op</b>: Invalid or duplicate operation ID");
    // The whole set of flags is compared: the box can be selected but is neither enabled nor
    // checkable.
    EXPECT_EQ(autoloadBox(1).flags(), Qt::ItemIsSelectable);
    EXPECT_EQ(autoloadBox(0).flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    select(1);
    EXPECT_EQ(enabledButtons(), "000");
    dialogs.yes = true;
    // Calls the method directly, because a click on the disabled button would not reach it. The
    // method itself has to refuse the row.
    manager->libraryManagerLoad();
    // Setting the state in code ignores the item's flags, so the handler must refuse as well. The
    // recorder would answer Yes, yet no question may be asked.
    autoloadBox(1).setCheckState(Qt::Checked);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(native::loadedModules().isEmpty());
    EXPECT_FALSE(storedApproval("broken").isValid());
}

// The next modal message box, once it shows, goes to `answer`.
void answerNextBox(const std::function<void(QMessageBox&)>& answer)
{
    // A modal box blocks its caller in an event loop of its own, so the answer has to be queued
    // before the box opens. The timer then fires inside that loop, and it queues itself again for
    // as long as no message box is active. The lambda holds a copy of the answer, since this
    // function returns at once.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box)
            answer(*box);
        else
            answerNextBox(answer);
    });
}

// The real question box: a warning whose third-party text (a folder name
// with markup) stays plain, and whose default answer is No.
TEST(LibraryQuestionBox, IsAPlainWarningThatDefaultsToNo)
{
    vek::ModalDocumentDialogs dialogs;
    const QString text = QStringLiteral("Load trusted code only:\n/x/<b>lib</b>/<b>lib</b>.so");
    // The starting values differ from the expected ones, so the checks cannot pass if the answer
    // function never ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // Capturing by reference works because the question returns only after the box is closed,
    // while these variables still exist.
    answerNextBox([&](QMessageBox& box) {
        icon = box.icon();
        format = box.textFormat();
        shown = box.text();
        // Return presses the default button, so the false result below shows that this button is
        // No.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_FALSE(dialogs.askWarningYesNo(nullptr, QStringLiteral("VEK"), text));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);

    // The second round shows that Yes is reported as true, so the false above is not simply a
    // fixed result.
    answerNextBox([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_TRUE(dialogs.askWarningYesNo(nullptr, QStringLiteral("VEK"), text));
}

class LibraryCommands : public vek_test::RecordedEditorTest {
protected:
    void TearDown() override
    {
        // These tables outlive the editor of a single test. Entries left in them would show up in
        // the tests that follow.
        nativeGlyphEntries().clear();
        nativeArgumentCounts().clear();
        RecordedEditorTest::TearDown();
    }

    int libraryItemsWithPrefix(const QString& prefix)
    {
        int count = 0;
        const QListWidget& list = *editor->form().libraryList;
        // startsWith() gives a bool, which adds 1 for each row whose stored id has the prefix.
        for (int row = 0; row < list.count(); ++row)
            count += list.item(row)->data(Qt::UserRole).toString().startsWith(prefix);
        return count;
    }
};

// The manager opens over the window in its language; once it closes, the
// native glyphs are read from the libraries folder again.
TEST_F(LibraryCommands, LibraryManagerActionRebuildsTheNativeGlyphsAfterwards)
{
    LibrariesFolder libraries;
    libraries.addEigen();
    editor->setLibrariesFolder(libraries.path());
    editor->rebuildPalettes();
    // The glyphs must be there first, or the zero at the end would prove nothing.
    ASSERT_GT(libraryItemsWithPrefix("ext.eigen."), 0);

    QString title;
    QWidget* parent = nullptr;
    // Runs in place of showing the dialog. It copies what is checked later and deletes the
    // plug-in's folder, as if the user had changed the libraries while the manager was open.
    dialogs->dialogAnswer = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        parent = dialog.parentWidget();
        QDir(libraries.path() + QStringLiteral("/VEK_Eigen")).removeRecursively();
        return int(QDialog::Accepted);
    };
    editor->form().actionLibraryManager->trigger();
    EXPECT_EQ(dialogs->dialogsRun, 1);
    EXPECT_EQ(title, "VEK Library Manager");
    EXPECT_EQ(parent, editor.get());
    // The test does not call rebuildPalettes() again, so the entries can only have gone through
    // the action itself.
    EXPECT_EQ(libraryItemsWithPrefix("ext.eigen."), 0);
}

TEST_F(LibraryCommands, LibraryManagerActionDoesNothingWhileAProgramRuns)
{
    // Leaves a program waiting in the middle of its run, the state in which the action must not
    // open the manager.
    vek_test::startWaitingRun(*editor);
    editor->form().actionLibraryManager->trigger();
    EXPECT_EQ(dialogs->dialogsRun, 0);
}

TEST_F(LibraryCommands, UncreatableLibrariesFolderIsReported)
{
    QTemporaryDir root;
    const QString file = root.filePath("plain-file");
    // A plain file stands where the parent folder would have to be, so the folder below it cannot
    // be created, whatever rights the user has.
    native::testing::writeBytes(file, "not a folder");
    // The function is called directly, once in each language, and each call must end in a message
    // box of its own.
    openLibrariesFolder(editor.get(), true, *dialogs, file + "/libraries");
    openLibrariesFolder(editor.get(), false, *dialogs, file + "/libraries");
    EXPECT_EQ(dialogs->boxes,
              (std::vector<vek_test::Box>{{"VEK", "Directory unavailable"}, {"VEK", "Directory non accessibile"}}));
}

}  // namespace
}  // namespace vek
