// The palette search in the window: the search line, the object and action
// combos, the type line and its button, the count line, the tab titles and
// tab switching, over the real palette lists in both languages.
#include "editor_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Listed in palette row order, because the comparison with the visible items is ordered.
const QStringList kTerminalGlyphs{"term.size",  "term.clear", "term.cursor",  "term.colors", "term.attributes",
                                  "term.write", "term.line",  "term.visible", "term.reset"};

class PaletteSearchWindow : public vek_test::RecordedEditorTest {
protected:
    Ui_EditorWindow& form() { return editor->form(); }

    // The tokens or keys of the visible items of the three lists, in tab and row order.
    QStringList visibleItems()
    {
        QStringList items;
        for (QListWidget* list : {form().paletteList, form().libraryList, form().operatorsList}) {
            for (int row = 0; row < list->count(); ++row) {
                // The filter hides rows and does not remove them. isRowHidden() ignores which tab
                // is in front, so items of the background tabs count too.
                if (!list->isRowHidden(row)) items << list->item(row)->data(Qt::UserRole).toString();
            }
        }
        return items;
    }

    QStringList tabTitles()
    {
        QStringList titles;
        for (int tab = 0; tab < form().glyphTabs->count(); ++tab) titles << form().glyphTabs->tabText(tab);
        return titles;
    }

    QString countLine() { return form().semanticCount->text(); }

    // A change of state rebuilds the lists. Setting the state that already holds emits no signal
    // and does nothing.
    void setEnglish(bool english) { form().actionEnglish->setChecked(english); }

    // Selects the combo item with that Italian data; a failure when there is none.
    void selectData(QComboBox& combo, const QString& italian)
    {
        const int index = combo.findData(italian);
        // Index 0 is the "all" entry and findData() gives -1 for a missing value, so an index
        // above 0 proves a real entry.
        ASSERT_GT(index, 0) << italian.toStdString();
        combo.setCurrentIndex(index);
    }
};

TEST_F(PaletteSearchWindow, WordsAndTypeFindTheirItemsInBothLanguages)
{
    // The expected items are the same in both languages: "addition" finds "+" under Italian labels
    // and "uguale" finds "=" under English ones. Accents, letter case and surrounding spaces do
    // not matter, as "visibilita" and "MATRIX64 " show.
    const struct {
        const char* words;
        const char* type;
        QStringList items;
    } cases[] = {
        {"csv", "", {"csv_parse", "text_csv"}},
        {"addition", "", {"+"}},
        {"uguale", "", {"=", "<=", ">="}},
        {"visibilita", "", {"term.visible"}},
        {"Visibilità", "", {"term.visible"}},
        {"TERMINAL", "", kTerminalGlyphs},
        {"read file", "", {"io.read", "io.binary_read", "io.image_read"}},
        {"", "matrix64", {"data.matrix64", "matrixfill", "matrix64", "array64", "rows", "cols"}},
        {"", "MATRIX64 ", {"data.matrix64", "matrixfill", "matrix64", "array64", "rows", "cols"}},
        {"zzz-no-glyph", "", {}},
    };
    for (const bool english : {true, false}) {
        setEnglish(english);
        for (const auto& c : cases) {
            // Both lines are set for each case, so that nothing of the previous filter remains.
            // The words go through UTF-8 because of the accented letter.
            form().semanticSearch->setText(QString::fromUtf8(c.words));
            form().semanticType->setText(QString::fromUtf8(c.type));
            EXPECT_EQ(visibleItems(), c.items) << c.words << "|" << c.type << (english ? " en" : " it");
        }
    }
}

TEST_F(PaletteSearchWindow, TitlesAndCountLineTellWhatRemains)
{
    EXPECT_EQ(tabTitles(), (QStringList{"Core", "Libraries", "Operators"}));
    // The total is the sum of the three lists: 44 core, 41 library and 38 operator items.
    EXPECT_EQ(countLine(), "123 / 123 entries");

    QTest::keyClicks(form().semanticSearch, "csv");
    // The titles carry a count while a filter is active and lose it again after the reset.
    EXPECT_EQ(tabTitles(), (QStringList{"Core (0)", "Libraries (0)", "Operators (2)"}));
    EXPECT_EQ(countLine(), "2 / 123 entries");

    setEnglish(false);  // the rebuild keeps the filter
    EXPECT_EQ(visibleItems(), (QStringList{"csv_parse", "text_csv"}));
    EXPECT_EQ(tabTitles(), (QStringList{"Core (0)", "Librerie (0)", "Operatori (2)"}));
    EXPECT_EQ(countLine(), "2 / 123 voci");

    // The reset clears the filter but leaves the language, so the titles come back in Italian.
    QTest::mouseClick(form().semanticReset, Qt::LeftButton);
    EXPECT_EQ(form().semanticSearch->text(), "");
    EXPECT_EQ(visibleItems().size(), 123);
    EXPECT_EQ(tabTitles(), (QStringList{"Core", "Librerie", "Operatori"}));
    EXPECT_EQ(countLine(), "123 / 123 voci");
}

TEST_F(PaletteSearchWindow, TypingMovesFromAnEmptyTabAndResetNeverMoves)
{
    QTabWidget& tabs = *form().glyphTabs;
    ASSERT_EQ(tabs.currentIndex(), 0);
    QTest::keyClicks(form().semanticSearch, "csv");
    // The matches for "csv" are all operators, so the view leaves the empty Core tab for tab 2.
    EXPECT_EQ(tabs.currentIndex(), 2);

    // From an empty tab to the first one with matches; a tab that keeps
    // matches stays current even when an earlier one has some; no match
    // anywhere moves nowhere.
    form().semanticSearch->setText("read file");
    // The matches are the io glyphs of the Libraries tab, so the Operators tab is now empty and is
    // left for tab 1.
    EXPECT_EQ(tabs.currentIndex(), 1);
    form().semanticSearch->setText("int64");
    // Makes sure that Core has matches as well. Otherwise staying on tab 1 would prove nothing.
    ASSERT_NE(tabTitles().first(), "Core (0)");
    EXPECT_EQ(tabs.currentIndex(), 1);
    form().semanticSearch->setText("zzz-no-glyph");
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(countLine(), "0 / 123 entries");

    form().semanticSearch->setText("csv");
    // Core is empty under this filter and was chosen by hand. The reset must leave the user there.
    tabs.setCurrentIndex(0);
    QTest::mouseClick(form().semanticReset, Qt::LeftButton);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(tabTitles(), (QStringList{"Core", "Libraries", "Operators"}));
}

TEST_F(PaletteSearchWindow, ObjectAndActionCombosFilterByTheItalianReading)
{
    QComboBox& object = *form().semanticObject;
    QComboBox& action = *form().semanticAction;
    EXPECT_EQ(object.itemText(0), "All objects");
    EXPECT_EQ(object.itemData(0).toString(), "");
    EXPECT_EQ(action.itemText(0), "All actions");
    EXPECT_EQ(object.itemText(object.findData("Logica")), "Logic");
    // Starts at 2 because entry 0, "All objects", stays on top outside the sorted order, so the
    // first pair compared is 1 and 2.
    for (int index = 2; index < object.count(); ++index)
        EXPECT_LE(QString::localeAwareCompare(object.itemText(index - 1), object.itemText(index)), 0) << index;

    selectData(object, "Logica");
    // "<=" and ">=" are absent although they compare values too; the eight tokens are those whose
    // card is a "logic." glyph.
    EXPECT_EQ(visibleItems(), (QStringList{"AND", "OR", "XOR", "NOT", "=", "!=", "<", ">"}));
    // Choosing in a combo moves away from an empty tab just as typing does.
    EXPECT_EQ(form().glyphTabs->currentIndex(), 2);
    selectData(object, "Tastiera");
    // The two combos narrow each other: an item must match the object and the action.
    selectData(action, "Leggere");
    EXPECT_EQ(visibleItems(), (QStringList{"key.inkey", "key.getkey"}));
    EXPECT_FALSE(visibleItems().contains("+"));

    // The selection is kept by its Italian text across a language switch.
    setEnglish(false);
    // The item data stays Italian in both languages while the shown text changes, so it can
    // identify the entry after the combos are refilled.
    EXPECT_EQ(object.currentData().toString(), "Tastiera");
    EXPECT_EQ(object.currentText(), "Tastiera");
    EXPECT_EQ(object.itemText(0), "Tutti gli oggetti");
    EXPECT_EQ(action.itemText(0), "Tutte le azioni");
    EXPECT_EQ(visibleItems(), (QStringList{"key.inkey", "key.getkey"}));

    QTest::mouseClick(form().semanticReset, Qt::LeftButton);
    EXPECT_EQ(object.currentIndex(), 0);
    EXPECT_EQ(action.currentIndex(), 0);
    EXPECT_EQ(visibleItems().size(), 123);
}

TEST_F(PaletteSearchWindow, TypeButtonCopiesTheSelectedDeclarationsType)
{
    // "m" declares a variable with a type to copy. "f" has a loop variable but is not a
    // declaration.
    showProgram(R"({"schema":"vek.ast","version":1,"functions":[],"body":[
        {"kind":"declare","id":"m","name":"grid","type":"matrix64"},
        {"kind":"flow.for","id":"f","var":"i","from":{"kind":"literal","id":"f-a","type":"int64","value":"1"},
         "to":{"kind":"literal","id":"f-b","type":"int64","value":"3"},"body":[]}]})");

    // A preset value shows that the refused click leaves the line alone.
    form().semanticType->setText("int64");
    vek_test::setCurrent(*editor, "f");
    QTest::mouseClick(form().semanticSelectedType, Qt::LeftButton);
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Select a variable declaration.");
    EXPECT_EQ(form().semanticType->text(), "int64");

    vek_test::setCurrent(*editor, "m");
    QTest::mouseClick(form().semanticSelectedType, Qt::LeftButton);
    EXPECT_EQ(form().semanticType->text(), "matrix64");
    // The copied type filters the palettes at once, with the same result as typing it.
    EXPECT_EQ(visibleItems(), (QStringList{"data.matrix64", "matrixfill", "matrix64", "array64", "rows", "cols"}));

    setEnglish(false);
    // With nothing selected the button is refused in the same way, and the type copied before
    // stays.
    form().programTree->setCurrentItem(nullptr);
    QTest::mouseClick(form().semanticSelectedType, Qt::LeftButton);
    EXPECT_EQ(editor->statusBar()->currentMessage(), "Seleziona una dichiarazione di variabile.");
    EXPECT_EQ(form().semanticType->text(), "matrix64");
}

}  // namespace
