// The Tools menu's register and remove commands for the .vek association,
// with the user's folders pointed at a temporary home.
#include "editor_test_support.h"

#include "platform/desktop_association.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace vek_test;

// Triggers the register and remove actions of a real editor and checks the message boxes and the
// desktop entry on disk. The fixture saves three environment variables, points them into a
// temporary directory and puts them back afterwards. The data folder exported in set-up is also
// the one the tests build the entry's path from, so both sides must keep using the same helper.
const char* const kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

class FileAssociationCommand : public RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        ASSERT_TRUE(home.isValid());
        // Saved in the order of kVariables, because TearDown pairs names and values by index.
        for (const char* variable : kVariables) saved << qgetenv(variable);
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    void TearDown() override
    {
        // Counts over the saved values, not the names: if SetUp stopped at its first assertion the
        // list is empty and nothing is overwritten.
        for (int index = 0; index < saved.size(); ++index) qputenv(kVariables[index], saved[index]);
        RecordedEditorTest::TearDown();
    }

    QString dataHome() const { return home.filePath(QStringLiteral("data")); }
    QString entryPath() const { return dataHome() + QStringLiteral("/applications/vek-program.desktop"); }

    // The boxes one trigger of `action` shows.
    std::vector<Box> boxesOf(QAction* action)
    {
        // Cleared first so that the result holds this trigger's boxes alone; the copy returned
        // survives the next call.
        dialogs->boxes.clear();
        action->trigger();
        return dialogs->boxes;
    }

    QTemporaryDir home;
    QList<QByteArray> saved;
};

TEST_F(FileAssociationCommand, RegistersAndRemovesInBothLanguages)
{
    auto& form = editor->form();
    const std::vector<Box> registered{{"VEK", "Registered. If necessary select VEK in Open with / Default apps."}};
    EXPECT_EQ(boxesOf(form.actionRegisterVek), registered);
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The trailing newline pins the end of the Exec line; %f is the desktop entry field for a
    // single file.
    EXPECT_TRUE(entry.readAll().contains(
        ("Exec=" + vek::desktopExecArgument(QCoreApplication::applicationFilePath()) + " --run %f\n").toUtf8()));
    entry.close();

    const std::vector<Box> removed{{"VEK", "VEK registration removed."}};
    EXPECT_EQ(boxesOf(form.actionUnregisterVek), removed);
    EXPECT_FALSE(QFile::exists(entryPath()));
    // Nothing left to remove is still a removal.
    EXPECT_EQ(boxesOf(form.actionUnregisterVek), removed);

    // Unchecking the English action switches the messages to Italian. The entry is gone by now, so
    // this registers from scratch again.
    form.actionEnglish->setChecked(false);
    const std::vector<Box> registeredItalian{
        {"VEK", "Registrazione completata. Se necessario seleziona VEK in Apri con / App predefinite."}};
    EXPECT_EQ(boxesOf(form.actionRegisterVek), registeredItalian);
    const std::vector<Box> removedItalian{{"VEK", "Registrazione VEK rimossa."}};
    EXPECT_EQ(boxesOf(form.actionUnregisterVek), removedItalian);
}

TEST_F(FileAssociationCommand, AnUnwritableFolderWarns)
{
    // A file where the data folder must be stops even root.
    QFile blocker(dataHome());
    // Opening for writing creates an empty file at the data path, so no applications folder can be
    // made below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto& form = editor->form();
    EXPECT_EQ(boxesOf(form.actionRegisterVek), (std::vector<Box>{{"VEK", "File association error"}}));
    form.actionEnglish->setChecked(false);
    EXPECT_EQ(boxesOf(form.actionRegisterVek), (std::vector<Box>{{"VEK", "Errore nell'associazione dei file"}}));
}

}  // namespace
