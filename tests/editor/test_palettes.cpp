// The three palette lists: their items, texts, tool tips and the keys their
// activation hands on, in both languages and from empty glyph maps.
#include "editor/programview/item_roles.h"
#include "editor/window/editor.h"
#include "glyphregistry/core_glyph_order.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphs/palette_lists.h"
#include "ui_editor_window.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "fresh_editor_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace vek {
namespace {

// The key or token an item hands on when activated, as opposed to its shown text. The item must
// not be null.
QString roleText(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toString();
}

// Compares the stored key exactly and returns null when no row has it. The pointer is good until
// the list is next rebuilt.
const QListWidgetItem* itemWithRole(const QListWidget& list, const QString& key)
{
    for (int row = 0; row < list.count(); ++row) {
        if (roleText(list.item(row)) == key) return list.item(row);
    }
    return nullptr;
}

// The keys of the core glyph order that go to one tab, in order.
QStringList orderKeys(bool library)
{
    // Keeps the relative order of the shared glyph list, so the result can be compared with a tab
    // row by row.
    QStringList keys;
    for (const CoreGlyphEntry& entry : coreGlyphOrder()) {
        if (entry.library == library) keys << QString::fromLatin1(entry.key);
    }
    return keys;
}

// Token, shown text, and the glyph whose card is the tooltip (the token
// itself when empty) of the operator items before the expression functions.
struct OperatorCase {
    const char* token;
    const char* text;
    const char* cardKey;
    // Independent of the card: "=" has a card but no icon, "AND" has both and "+" has neither.
    bool hasIcon;
};

// The position in this table is the row in the list. The token is plain ASCII, while the text may
// be a typographic sign: "*" is shown as a multiplication sign but still inserts "*".
const OperatorCase kOperatorCases[] = {
    {"AND", "AND", "logic.and", true},  {"OR", "OR", "logic.or", true},
    {"XOR", "XOR", "logic.xor", true},  {"NOT", "NOT", "logic.not", true},
    {"+", "+", "", false},              {"-", "\u2212", "", false},
    {"*", "\u00d7", "", false},         {"/", "\u00f7", "", false},
    {"%", "%", "", false},              {"div", "div", "", false},
    {"=", "=", "logic.eq", false},      {"!=", "\u2260", "logic.ne", false},
    {"<", "<", "logic.lt", false},      {">", ">", "logic.gt", false},
    {"<=", "\u2264", "", false},        {">=", "\u2265", "", false},
    {"format", "Formato", "expr.format", true},
};
// The length of the table above and the first row of the expression functions: 17 + 21 functions =
// 38 operator items.
constexpr int kFixedOperatorItems = 17;

class Palettes : public vek_test::FreshEditorState<> {
protected:
    void SetUp() override
    {
        // The base prepares the state first, since the editor is built on top of it.
        FreshEditorState::SetUp();
        editor = std::make_unique<Editor>();
    }
    void TearDown() override
    {
        // The editor goes before the base cleans up, because destroying it can still write
        // settings.
        editor.reset();
        FreshEditorState::TearDown();
    }

    QListWidget& core() { return *editor->form().paletteList; }
    QListWidget& libraries() { return *editor->form().libraryList; }
    QListWidget& operators() { return *editor->form().operatorsList; }

    std::unique_ptr<Editor> editor;
};

// Every built-in glyph in palette order, with its catalog label, icon and card.
TEST_F(Palettes, CoreAndLibrariesFollowTheGlyphOrderWithCatalogLabels)
{
    const struct {
        QListWidget* list;
        QStringList keys;
    } tabs[] = {{&core(), orderKeys(false)}, {&libraries(), orderKeys(true)}};
    // Fixed numbers notice a glyph lost from the order itself, which a comparison with the keys
    // taken from that order would miss.
    ASSERT_EQ(core().count(), 44);
    ASSERT_EQ(libraries().count(), 41);
    for (const auto& tab : tabs) {
        ASSERT_EQ(tab.list->count(), tab.keys.size());
        for (int row = 0; row < tab.list->count(); ++row) {
            const QListWidgetItem* item = tab.list->item(row);
            const QString key = tab.keys[row];
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(roleText(item), key);
            // A fresh editor starts in Italian, hence the Italian label.
            const QString label = catalogEntry(key).value(QStringLiteral("label_it")).toString();
            EXPECT_FALSE(label.isEmpty());
            EXPECT_EQ(item->text(), label);
            EXPECT_FALSE(item->icon().isNull());
            EXPECT_EQ(item->toolTip(), editor->glyphMaps().tips.value(key));
            // The card is HTML, so the label appears in it in escaped form.
            EXPECT_TRUE(item->toolTip().contains(label.toHtmlEscaped()));
        }
    }
    // These literal checks do not depend on the catalog or the order list, which supply the
    // expected values in the loop.
    EXPECT_EQ(core().item(5)->text(), QStringLiteral("Iterazione"));
    EXPECT_EQ(roleText(core().item(37)), QStringLiteral("data.matrix64"));
    EXPECT_EQ(core().item(37)->text(), QStringLiteral("Matrice numerica nativa"));
}

TEST_F(Palettes, OperatorsShowTheirDisplayFormsAndInsertTheirTokens)
{
    ASSERT_EQ(operators().count(), 38);
    const GlyphMaps& maps = editor->glyphMaps();
    for (int row = 0; row < kFixedOperatorItems; ++row) {
        const OperatorCase& expected = kOperatorCases[row];
        const QListWidgetItem* item = operators().item(row);
        SCOPED_TRACE(expected.token);
        EXPECT_EQ(roleText(item), QString::fromLatin1(expected.token));
        EXPECT_EQ(item->text(), QString::fromUtf8(expected.text));
        EXPECT_EQ(!item->icon().isNull(), expected.hasIcon);
        const QString card = maps.tips.value(QString::fromLatin1(expected.cardKey));
        // Tests the first character, which is the terminator for an empty card key. Such an item
        // shows its own token as tool tip.
        if (*expected.cardKey) {
            EXPECT_FALSE(card.isEmpty());
            EXPECT_EQ(item->toolTip(), card);
        } else {
            EXPECT_EQ(item->toolTip(), QString::fromLatin1(expected.token));
        }
    }
    const QStringList& functions = expressionFunctionNames();
    ASSERT_EQ(functions.size(), 21);
    for (int index = 0; index < functions.size(); ++index) {
        const QListWidgetItem* item = operators().item(kFixedOperatorItems + index);
        // The glyph key has a prefix that the inserted token lacks: "cols" is inserted, while its
        // label and card come from "expr.cols".
        const QString glyph = QStringLiteral("expr.") + functions[index];
        SCOPED_TRACE(glyph.toStdString());
        EXPECT_EQ(roleText(item), functions[index]);
        EXPECT_EQ(item->text(), catalogEntry(glyph).value(QStringLiteral("label_it")).toString());
        EXPECT_FALSE(item->icon().isNull());
        EXPECT_EQ(item->toolTip(), maps.tips.value(glyph));
        EXPECT_FALSE(item->toolTip().isEmpty());
    }
    // The last function, index 20, is at row 17 + 20 = 37.
    EXPECT_EQ(roleText(operators().item(37)), QStringLiteral("cols"));
}

// The lists are rebuilt, not appended to, and take the new language's labels
// and cards; the operator tokens stay what they insert.
TEST_F(Palettes, LanguageSwitchRelabelsEveryList)
{
    const QListWidgetItem* loop = itemWithRole(core(), QStringLiteral("flow.for"));
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->text(), QStringLiteral("Iterazione"));
    // Copied as text, because the item it comes from does not survive the rebuild.
    const QString italianCard = loop->toolTip();

    editor->form().actionEnglish->setChecked(true);
    EXPECT_EQ(core().count(), 44);
    EXPECT_EQ(libraries().count(), 41);
    EXPECT_EQ(operators().count(), 38);
    // The earlier pointer is stale after the switch, so the item has to be looked up again.
    loop = itemWithRole(core(), QStringLiteral("flow.for"));
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->text(), QStringLiteral("Iteration"));
    EXPECT_NE(loop->toolTip(), italianCard);
    EXPECT_EQ(loop->toolTip(), editor->glyphMaps().tips.value(QStringLiteral("flow.for")));
    const QListWidgetItem* format = itemWithRole(operators(), QStringLiteral("format"));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->text(), QStringLiteral("Format"));
    EXPECT_EQ(itemWithRole(operators(), QStringLiteral("csv_parse"))->text(), QStringLiteral("Decode CSV"));
    EXPECT_EQ(itemWithRole(libraries(), QStringLiteral("io.read"))->text(),
              catalogEntry(QStringLiteral("io.read")).value(QStringLiteral("label_en")).toString());

    editor->form().actionEnglish->setChecked(false);
    EXPECT_EQ(itemWithRole(operators(), QStringLiteral("format"))->text(), QStringLiteral("Formato"));
    // Going to English and back must give exactly the first Italian card.
    EXPECT_EQ(itemWithRole(core(), QStringLiteral("flow.for"))->toolTip(), italianCard);
}

// A double click on a Core or Libraries item inserts that glyph's statement
// into the new document's main program, where it becomes the current item.
TEST_F(Palettes, DoubleClickInsertsTheItemsGlyph)
{
    // Covers both lists that insert statements. The tab number also selects the list to search.
    const struct {
        int tab;
        const char* key;
    } cases[] = {{0, "data.matrix64"}, {0, "flow.for"}, {1, "term.clear"}};
    // The clicks are sent to positions in the viewport, which need a window that is really laid
    // out and shown.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    QTreeWidget& tree = *editor->form().programTree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        editor->form().glyphTabs->setCurrentIndex(c.tab);
        QListWidget& list = c.tab == 0 ? core() : libraries();
        QListWidgetItem* item = const_cast<QListWidgetItem*>(itemWithRole(list, QString::fromLatin1(c.key)));
        ASSERT_TRUE(item);
        // Comes before the rectangle is read, since that is relative to the visible part and
        // changes with scrolling.
        list.scrollToItem(item);
        // Top-level item 1 is the main program. It is selected again in each pass, so that the
        // insertion does not start from the statement of the pass before, such as the loop.
        tree.setCurrentItem(tree.topLevelItem(1));
        // Taken before the click, as the document keeps the statements of earlier passes.
        const int statements = tree.topLevelItem(1)->childCount();
        const QPoint centre = list.visualItemRect(item).center();
        // The single click makes the item the pressed one, which the view expects before it
        // reports a double click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(tree.topLevelItem(1)->childCount(), statements + 1);
        ASSERT_TRUE(tree.currentItem());
        // The inserted statement must be current and carry the key of the clicked glyph, which
        // rules out a neighbouring item.
        EXPECT_EQ(tree.currentItem()->data(0, GlyphKeyRole).toString(), QString::fromLatin1(c.key));
    }
}

// A theme change rebuilds the lists in place as well.
TEST_F(Palettes, ThemeChangeRebuildsWithoutDuplicates)
{
    // Flips whatever state the action has, so that a change is signalled under a light or a dark
    // default.
    const bool dark = editor->form().actionDark->isChecked();
    editor->form().actionDark->setChecked(!dark);
    EXPECT_EQ(core().count(), 44);
    EXPECT_EQ(libraries().count(), 41);
    EXPECT_EQ(operators().count(), 38);
    EXPECT_FALSE(core().item(0)->icon().isNull());
}

// Without any catalog entry the palettes still offer every glyph and
// operator, under bare keys and function names, without icons or cards.
TEST(PaletteLists, EmptyGlyphMapsGiveBareKeys)
{
    const GlyphMaps empty;
    QListWidget core;
    QListWidget libraries;
    QListWidget operators;
    // An item from an earlier fill. The total of 85 = 44 + 41 below holds only if the lists are
    // cleared before they are filled.
    core.addItem(QStringLiteral("stale"));
    fillGlyphPalettes(core, libraries, empty);
    // The last argument selects English, so "format" appears as "Format" at row 16 even without a
    // catalog entry.
    buildOperatorPalette(operators, empty, true);

    EXPECT_EQ(core.count() + libraries.count(), 85);
    for (QListWidget* list : {&core, &libraries}) {
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            // With no label to show, the item falls back to its key and stays usable.
            EXPECT_EQ(item->text(), roleText(item));
            EXPECT_TRUE(item->icon().isNull());
            EXPECT_TRUE(item->toolTip().isEmpty());
        }
    }
    // The first glyph has taken the place of the stale item.
    EXPECT_EQ(roleText(core.item(0)), QStringLiteral("sys.comment"));

    ASSERT_EQ(operators.count(), 38);
    EXPECT_EQ(operators.item(16)->text(), QStringLiteral("Format"));
    for (int row = 0; row < 38; ++row) {
        const QListWidgetItem* item = operators.item(row);
        EXPECT_TRUE(item->icon().isNull()) << row;
    }
    // Row 4 is "+", which has no card key and keeps its token as tool tip. Row 10 is "=", which
    // names a card that the empty maps lack, so its tool tip is empty.
    EXPECT_EQ(operators.item(4)->toolTip(), QStringLiteral("+"));
    EXPECT_TRUE(operators.item(10)->toolTip().isEmpty());
    for (int index = 0; index < 21; ++index) {
        const QListWidgetItem* item = operators.item(kFixedOperatorItems + index);
        // Without a catalog label the function name serves as both the shown text and the inserted
        // token.
        EXPECT_EQ(item->text(), expressionFunctionNames()[index]);
        EXPECT_EQ(roleText(item), expressionFunctionNames()[index]);
        EXPECT_TRUE(item->toolTip().isEmpty());
    }
}

}  // namespace
}  // namespace vek
