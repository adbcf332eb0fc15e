// "Print / export source...": the dialog's choices, the export file and its
// questions, the refusals and failed writes, and the print preview painting
// the pages.
#include "editor_test_support.h"

#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "support/file_size_limit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSaveFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

using namespace vek_test;

// Runs the real print action against recorded dialogs. A test first sets the answers
// (dialogAnswer, saveFileNames, yes), triggers the action, then reads what was recorded: asked for
// file dialogs, questions for confirmations, boxes for messages.
class SourceExportCommand : public RecordedEditorTest {
protected:
    // Opens a copy of hello.vek in the temporary folder.
    QString openHello(const QString& name = QStringLiteral("hello.vek"))
    {
        const QString path = folder.filePath(name);
        // QFile::copy does not replace an existing file, so a test that opens two programs gives
        // them different names. Working on a copy keeps the example itself out of reach of the
        // exports.
        QFile::copy(QStringLiteral(VEK_FIXTURES "/../../examples/hello.vek"), path);
        editor->openProgram(path);
        return path;
    }

    // The export dialog accepted with the destination index and selection box.
    void answerDialog(int destination, bool selectionOnly = false)
    {
        // Captures by value because the handler runs later, when the action opens its dialog. It
        // stays installed for further triggers until replaced. Destination 0 is HTML, 1 is PDF and
        // 2 is the preview.
        dialogs->dialogAnswer = [destination, selectionOnly](QDialog& dialog) {
            // The widgets are looked up by object name and used without a null check, so these
            // names have to match those in the dialog.
            dialog.findChild<QComboBox*>("destination")->setCurrentIndex(destination);
            dialog.findChild<QCheckBox*>("selectionOnly")->setChecked(selectionOnly);
            return int(QDialog::Accepted);
        };
    }

    QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened gives an empty array, the same as an empty file, so tests
        // compare with expected content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An earlier file holding "old" at path.
    static bool writeOldFile(const QString& path)
    {
        QFile file(path);
        // Comparing with 3 catches a short write. The file is closed when the function returns,
        // before the export looks at it.
        return file.open(QIODevice::WriteOnly) && file.write("old") == 3;
    }

    // A new fixture object is built for each test, so each one starts with its own empty folder.
    QTemporaryDir folder;
};

TEST_F(SourceExportCommand, HtmlExportCompletesTheNameAsksBeforeReplacingAndKeepsTheFolds)
{
    const QString source = openHello();
    // Folding first makes the listing shorter than the program, so the image count below can show
    // that folded statements are exported as well.
    editor->form().actionFoldAll->trigger();
    const std::set<QString> folds = editor->listing().foldedIds;
    const size_t shownRows = editor->listing().rows.size();
    const QString target = folder.filePath("listing.html");
    ASSERT_TRUE(writeOldFile(target));

    answerDialog(0);
    // The name is given without an extension while the existing file is listing.html. The
    // overwrite question can therefore only come up if the name is completed before the check for
    // an existing file.
    dialogs->saveFileNames = {folder.filePath("listing")};
    dialogs->yes = true;
    editor->form().actionPrintSource->trigger();

    // The suggestion lies beside the program, with the extension changed from vek to html.
    EXPECT_EQ(dialogs->asked, QStringList({"Export source|" + folder.filePath("hello.html") + "|HTML (*.html)"}));
    EXPECT_EQ(dialogs->questions, std::vector<Box>({{"VEK", "Overwrite existing file?"}}));
    EXPECT_TRUE(dialogs->boxes.empty());
    const QByteArray html = contents(target);
    EXPECT_TRUE(html.contains("<title>hello.vek</title>"));
    // Every statement of the folded blocks is printed too.
    EXPECT_GT(html.count("<img class=\"row\""), int(shownRows));
    EXPECT_EQ(editor->listing().foldedIds, folds);
    EXPECT_EQ(editor->listing().rows.size(), shownRows);
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Source exported: " + target);
    // The program's own file still begins as JSON, so the export did not write over it.
    EXPECT_TRUE(contents(source).startsWith("{"));
}

TEST_F(SourceExportCommand, DecliningTheReplacementWritesNothing)
{
    openHello();
    const QString target = folder.filePath("listing.pdf");
    ASSERT_TRUE(writeOldFile(target));
    // PDF this time: the name is completed to listing.pdf. The answer to the question is left at
    // its default, which declines.
    answerDialog(1);
    dialogs->saveFileNames = {folder.filePath("listing")};
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(contents(target), QByteArray("old"));
}

TEST_F(SourceExportCommand, TheFileOfAnOpenTabIsNeverOverwritten)
{
    // A program stored under an html name, so the export path can match the file of a tab exactly.
    // It is opened before hello.vek, so the file at risk is not the one being exported.
    const QString other = openHello(QStringLiteral("other.html"));
    openHello();
    answerDialog(0);
    dialogs->saveFileNames = {other};
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->boxes, std::vector<Box>({{"VEK", "Cannot overwrite source."}}));
    EXPECT_TRUE(contents(other).startsWith("{"));
}

// The text a save file gives when it cannot be opened on `path`.
QString openErrorOf(const QString& path)
{
    // Asking a real QSaveFile gives the reason in the wording of the platform, so it need not be
    // spelled out. The path must still be unopenable at this point, otherwise the expectation
    // fails.
    QSaveFile probe(path);
    EXPECT_FALSE(probe.open(QIODevice::WriteOnly)) << path.toStdString();
    return probe.errorString();
}

TEST_F(SourceExportCommand, UnwritableTargetWarnsWithTheReasonAndLeavesNoFile)
{
    openHello();
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken.html"));
    // Folders and hidden entries are included so that a leftover of any such kind changes the
    // list. The same filter is used after each case.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const struct {
        const char* name;
        int destination;
        QString target;
        QString text;  // empty: the save file's own error text
        rlim_t sizeLimit;  // 0: none
    } cases[] = {
        {"folder in place of the file", 0, folder.filePath("taken.html"), {}, 0},
        {"missing folder", 1, folder.filePath("missing/listing.pdf"), {}, 0},
        {"html write fails", 0, folder.filePath("big.html"), "Export failed.", 512},
        // The PDF writer leaves the failed write to the commit, which reports it.
        {"pdf write fails", 1, folder.filePath("big.pdf"), QString::fromLocal8Bit(std::strerror(EFBIG)), 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->boxes.clear();
        // Opening the program or an earlier case may leave a message, while the check below needs
        // an empty status bar to show that no success was reported.
        editor->statusBar()->clearMessage();
        answerDialog(c.destination);
        dialogs->saveFileNames = {c.target};
        {
            // Optional, so that cases with size 0 run without a limit. The block ends it before
            // openErrorOf probes the target.
            std::optional<vek_test::FileSizeLimit> limit;
            if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
            editor->form().actionPrintSource->trigger();
        }
        // The two size cases carry their own text because a probe would not help: big.html and
        // big.pdf can be opened, and only writing them fails.
        const QString text = c.text.isEmpty() ? openErrorOf(c.target) : c.text;
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(dialogs->boxes, std::vector<Box>({{"VEK", text}}));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        EXPECT_TRUE(editor->statusBar()->currentMessage().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("taken.html")).isDir());
}

TEST_F(SourceExportCommand, SelectionOnlyWithoutSelectionSaysSoAndAsksForNoFile)
{
    openHello();
    editor->form().programTree->clearSelection();
    answerDialog(0, true);
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->boxes, std::vector<Box>({{"VEK", "No selected rows."}}));
    // The refusal has to come before the file dialog, so no name was asked for.
    EXPECT_TRUE(dialogs->asked.isEmpty());

    editor->form().actionEnglish->setChecked(false);
    // The language switch rebuilds the tree, which selects the current item again.
    editor->form().programTree->clearSelection();
    dialogs->boxes.clear();
    // The handler set by answerDialog is still installed, so selection only is chosen again and
    // the same refusal appears in Italian.
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->boxes, std::vector<Box>({{"VEK", "Nessuna riga selezionata."}}));
}

TEST_F(SourceExportCommand, UnsavedModifiedDocumentIsUntitledAndSuggestsSource)
{
    // No program is opened here, so the document has no path. The suggestion is then a bare
    // source.html without a folder, and the title falls back to the untitled text.
    editor->documents().markModified();
    answerDialog(0);
    const QString target = folder.filePath("source.html");
    dialogs->saveFileNames = {target};
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->asked, QStringList({"Export source|source.html|HTML (*.html)"}));
    EXPECT_TRUE(contents(target).contains("<title>Untitled (unsaved)</title>"));
}

TEST_F(SourceExportCommand, CancelledDialogDoesNothingAndPreviewPaintsPages)
{
    openHello();
    // No handler is set yet, so the dialog counts as cancelled: one dialog run and no file name
    // asked.
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->dialogsRun, 1);
    EXPECT_TRUE(dialogs->asked.isEmpty());

    int pages = 0;
    // One handler serves both dialogs of the second run: the export dialog is accepted with the
    // preview as destination, then the preview itself arrives and is recognised by the cast. With
    // the cancelled dialog that makes 1 + 2 = 3 runs.
    dialogs->dialogAnswer = [&pages](QDialog& dialog) {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            // Requests the painting explicitly, so that the pages exist when they are counted. If
            // the preview never opened, pages would keep its initial 0 and the check below would
            // fail.
            widget->updatePreview();
            pages = widget->pageCount();
            return int(QDialog::Rejected);
        }
        dialog.findChild<QComboBox*>("destination")->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    editor->form().actionPrintSource->trigger();
    EXPECT_EQ(dialogs->dialogsRun, 3);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(dialogs->boxes.empty());
}

}  // namespace
