/*
 * Drives the dialog that generates a library project, without a user. The recording dialogs object
 * hands the built dialog to the dialogAnswer callback, which fills fields by object name, presses
 * buttons and returns the dialog's result. Message boxes, questions and folder requests are
 * recorded on the way and compared after the call. A second call in the same test shows which
 * field values were carried over from the first.
 */
#include "editor/window/new_library_dialog.h"

#include "editor_test_support.h"
#include "fresh_editor_state.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vek_test::Box;

class NewLibraryDialogTest : public vek_test::FreshEditorState<> {
protected:
    // The name is the widget's object name. A name without a match gives null, and the callers use
    // the result unchecked.
    static QLineEdit* edit(QDialog& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name); }
    static void clickOk(QDialog& dialog)
    {
        // Pressing the real button runs the dialog's own checks, which calling accept() from here
        // would bypass.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    vek_test::RecordingDialogs dialogs;
    // Removed with its contents at the end of the test, including the generated project.
    QTemporaryDir root;
};

TEST_F(NewLibraryDialogTest, RefusalKeepsTheDialogOpenAndSuccessSavesTheSettingsAndAsksToOpen)
{
    QStringList startValues;
    bool stillOpenAfterRefusal = false;
    dialogs.dialogAnswer = [&](QDialog& dialog) {
        // Read before the first edit, in the order of the expected list below.
        startValues << edit(dialog, "nameEdit")->text() << edit(dialog, "namespaceEdit")->text()
                    << edit(dialog, "sourceRootEdit")->text() << edit(dialog, "includeEdit")->text();
        edit(dialog, "nameEdit")->setText("MyLib");
        edit(dialog, "namespaceEdit")->setText("ext.mine");
        // A path that is not absolute, so the first OK has to be refused.
        edit(dialog, "sourceRootEdit")->setText("relative");
        dialog.findChild<QComboBox*>("backendCombo")->setCurrentIndex(1);
        clickOk(dialog);
        // A dialog that has not been accepted still has the result Rejected.
        stillOpenAfterRefusal = dialog.result() != QDialog::Accepted;
        edit(dialog, "sourceRootEdit")->setText(root.path());
        // Checked before the second OK, so the labels must follow the fields while they are
        // edited.
        EXPECT_EQ(dialog.findChild<QLabel*>("newDirectoryLabel")->text(),
                  QDir::toNativeSeparators(root.filePath("MyLib")));
        EXPECT_EQ(dialog.findChild<QLabel*>("releaseDestinationLabel")->text(),
                  QDir::toNativeSeparators("/app/libraries/MyLib"));
        // The spaces test trimming: the next dialog starts with "inc".
        edit(dialog, "includeEdit")->setText("  inc  ");
        clickOk(dialog);
        return dialog.result();
    };
    vek::showNewLibraryDialog(nullptr, true, dialogs, "/app");

    EXPECT_EQ(startValues, QStringList({"VEK_Eigen", "ext.eigen", QDir::homePath(), "../_include/Eigen"}));
    EXPECT_TRUE(stillOpenAfterRefusal);
    // Exactly one box, so the second OK raised none.
    EXPECT_EQ(dialogs.boxes, std::vector<Box>({{"VEK SDK", "Existing absolute source root required"}}));
    EXPECT_EQ(dialogs.questions, std::vector<Box>({{"VEK SDK", "Project generated. Open solution?"}}));
    EXPECT_TRUE(QFileInfo::exists(root.filePath("MyLib/plugin.cpp")));

    QStringList nextStart;
    dialogs.dialogAnswer = [&](QDialog& dialog) {
        nextStart << edit(dialog, "sourceRootEdit")->text() << edit(dialog, "includeEdit")->text();
        return int(QDialog::Rejected);
    };
    vek::showNewLibraryDialog(nullptr, false, dialogs, "/app");
    EXPECT_EQ(nextStart, QStringList({root.path(), "inc"}));
    // The list still holds the question from the first call, hence one and not zero.
    EXPECT_EQ(dialogs.questions.size(), 1u) << "Cancel asks nothing";
}

TEST_F(NewLibraryDialogTest, BrowseReplacesTheSourceRootWithTheChosenFolderAndCancelKeepsIt)
{
    for (const bool english : {true, false}) {
        SCOPED_TRACE(english ? "English" : "Italian");
        // Both languages share one fixture, so the requests of the first pass are dropped and the
        // empty folder list makes the first Browse a cancel.
        dialogs.asked.clear();
        dialogs.folders = {};
        QStringList roots;
        QString directoryLabel;
        dialogs.dialogAnswer = [&](QDialog& dialog) {
            QLineEdit* field = edit(dialog, "sourceRootEdit");
            field->setText(QDir::rootPath());
            auto* browse = dialog.findChild<QPushButton*>("browseRootButton");
            QTest::mouseClick(browse, Qt::LeftButton);
            roots << field->text();
            dialogs.folders = {root.path()};
            QTest::mouseClick(browse, Qt::LeftButton);
            roots << field->text();
            directoryLabel = dialog.findChild<QLabel*>("newDirectoryLabel")->text();
            return int(QDialog::Rejected);
        };
        vek::showNewLibraryDialog(nullptr, english, dialogs, "/app");

        const QString caption = english ? "Source root" : "Radice sorgenti";
        // Both requests start at the same folder, because the cancelled one left the field as it
        // was.
        EXPECT_EQ(dialogs.asked, QStringList({caption + "|" + QDir::rootPath(), caption + "|" + QDir::rootPath()}));
        EXPECT_EQ(roots, QStringList({QDir::rootPath(), root.path()}));
        EXPECT_EQ(directoryLabel, QDir::toNativeSeparators(root.filePath("VEK_Eigen")));
    }
}

}  // namespace
