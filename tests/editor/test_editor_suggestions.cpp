// The completion words the editor offers for a row of the property table.
#include "editor_test_support.h"

#include "editor/window/property_row_key.h"

#include <QFile>
#include <QTableWidget>

namespace {

using namespace vek_test;

class EditorSuggestions : public RecordedEditorTest {
protected:
    void SetUp() override
    {
        RecordedEditorTest::SetUp();
        QFile file(QStringLiteral(VEK_FIXTURES "/../../examples/hello.vek"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        showProgram(file.readAll().constData());
    }

    // The index of the row with that key; a test failure and -1 without one.
    int rowOf(const char* key)
    {
        QTableWidget& table = *editor->form().propertyTable;
        for (int row = 0; row < table.rowCount(); ++row)
            if (vek::propertyRowKey(table.item(row, 0)) == QLatin1String(key)) return row;
        ADD_FAILURE() << "no row " << key;
        return -1;
    }
};

TEST_F(EditorSuggestions, ARowOffersWhatItsFieldTakesAtTheSelectedStatement)
{
    setCurrent(*editor, "loop-call");
    const QStringList words = editor->suggestForPropertyRow(rowOf("result"), false);
    // The names visible in the loop body, then the language's words.
    ASSERT_EQ(words.size(), 3 + 29);
    EXPECT_EQ(words.mid(0, 4), QStringList({"i", "sq", "total", "true"}));
    // The whole field takes a writable int64, the called function's return type.
    EXPECT_EQ(editor->suggestForPropertyRow(rowOf("result"), true), QStringList({"sq", "total"}));
    // A name row is always completed whole.
    EXPECT_EQ(editor->suggestForPropertyRow(rowOf("name"), false), QStringList({"square"}));
    EXPECT_EQ(editor->suggestForPropertyRow(editor->form().propertyTable->rowCount(), false), QStringList());
}

TEST_F(EditorSuggestions, NothingIsOfferedWhileAProgramRunsOrWithoutAStatement)
{
    setCurrent(*editor, "main-total");
    const int init = rowOf("init");
    EXPECT_EQ(editor->suggestForPropertyRow(init, true), QStringList({"0"}));
    startWaitingRun(*editor);
    EXPECT_EQ(editor->suggestForPropertyRow(init, true), QStringList());
    EXPECT_EQ(editor->suggestForPropertyRow(init, false), QStringList());

    editor->runSession().requestStop();
    editor->runSession().joinWorker();
    setCurrent(*editor, "", "body");
    EXPECT_EQ(editor->suggestForPropertyRow(0, false), QStringList());
}

}  // namespace
