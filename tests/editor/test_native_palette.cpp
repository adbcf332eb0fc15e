// The native glyphs of the library folders in the Libraries palette: their
// items after the built-in ones, their escaped help cards, and the call a
// double click inserts.
#include "editor_test_support.h"
#include "glyphregistry/library_manifests.h"
#include "native/library_folders.h"

#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/library_glyphs.h"

#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vek {
namespace {

// The native items start at this row, because the list puts the built-in glyphs first.
constexpr int kBuiltInLibraryItems = 41;
const QString kMarkupLabel = QStringLiteral("<b>Sum</b>");

class NativePalette : public vek_test::RecordedEditorTest {
protected:
    void SetUp() override
    {
        // The base creates the editor and its lists, which the lines below then refill.
        RecordedEditorTest::SetUp();
        libraries.addEigen();
        // One glyph whose label contains HTML tags, for the escaping test.
        libraries.add(QStringLiteral("markup"), "present, never loaded",
                      testing::libraryManifest(QStringLiteral("test.markup"),
                                               {{QStringLiteral("test.markup.sum"),
                                                 {QStringLiteral("float64[][]")},
                                                 QStringLiteral("float64[][]"),
                                                 kMarkupLabel}}));
        // The folder is complete before the editor is pointed at it, and the rebuild comes last so
        // that the lists take up the new glyphs.
        editor->setLibrariesFolder(libraries.path());
        editor->rebuildPalettes();
    }
    void TearDown() override
    {
        // Both containers are reached through free functions and outlive the editor, so glyphs
        // left in them would reach later tests that count library items.
        nativeGlyphEntries().clear();
        nativeArgumentCounts().clear();
        RecordedEditorTest::TearDown();
    }

    QListWidget& libraryList() { return *editor->form().libraryList; }

    // Searches by the stored key, because the label changes with the language. Returns null when
    // no row has the key.
    QListWidgetItem* itemWithKey(const QString& key)
    {
        for (int row = 0; row < libraryList().count(); ++row)
            if (libraryList().item(row)->data(Qt::UserRole).toString() == key) return libraryList().item(row);
        return nullptr;
    }

    native::testing::LibrariesFolder libraries;
};

TEST_F(NativePalette, LibrariesEndWithTheNativeGlyphsByKey)
{
    const QStringList keys = nativeGlyphEntries().keys();
    // Ten glyphs come from the Eigen folder and one from the markup folder, so the list holds 41 +
    // 11 = 52 items. Both counts are asserted first because item() returns null past the last row,
    // here 51.
    ASSERT_EQ(keys.size(), 11);
    ASSERT_EQ(libraryList().count(), kBuiltInLibraryItems + keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const QListWidgetItem* item = libraryList().item(kBuiltInLibraryItems + i);
        SCOPED_TRACE(keys[i].toStdString());
        EXPECT_EQ(item->data(Qt::UserRole).toString(), keys[i]);
        EXPECT_EQ(item->text(), nativeGlyphEntries().value(keys[i]).value("label_en").toString());
        EXPECT_FALSE(item->icon().isNull());
        EXPECT_EQ(item->toolTip(), editor->glyphMaps().tips.value(keys[i]));
    }
    EXPECT_EQ(itemWithKey("ext.eigen.multiply")->text(), "Multiply matrices");
    EXPECT_TRUE(itemWithKey("ext.eigen.multiply")->toolTip().contains("Matrix product."));

    // A language switch rebuilds them too, without duplicates.
    editor->form().actionEnglish->setChecked(false);
    EXPECT_EQ(libraryList().count(), kBuiltInLibraryItems + keys.size());
    // The item is looked up again, since the rebuild replaced the earlier one.
    EXPECT_EQ(itemWithKey("ext.eigen.multiply")->text(), "Moltiplica matrici");
}

// Manifest texts are third-party input: the card shows markup as text.
TEST_F(NativePalette, ManifestMarkupShowsEscapedInTheCard)
{
    const QListWidgetItem* item = itemWithKey("test.markup.sum");
    ASSERT_TRUE(item);
    // The item text stays raw, while Qt renders a tool tip that looks like HTML as rich text, so
    // the label has to be escaped there.
    EXPECT_EQ(item->text(), kMarkupLabel);
    EXPECT_TRUE(item->toolTip().contains("&lt;b&gt;Sum&lt;/b&gt;"));
    EXPECT_FALSE(item->toolTip().contains("<b>Sum"));
}

// A double click inserts an "ext.call" with one argument slot per parameter.
TEST_F(NativePalette, DoubleClickInsertsACallWithOneArgumentPerParameter)
{
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // The Libraries tab has to be in front for its items to have a place that a click can hit.
    editor->form().glyphTabs->setCurrentIndex(1);
    QTreeWidget& tree = *editor->form().programTree;
    for (const auto& [key, arguments] : {std::pair{"ext.eigen.multiply", 2u}, std::pair{"ext.eigen.inverse", 1u}}) {
        SCOPED_TRACE(key);
        QListWidgetItem* item = itemWithKey(QString::fromLatin1(key));
        ASSERT_TRUE(item);
        // The native items sit at the end of the list. Without scrolling, the centre computed
        // below could lie outside the viewport.
        libraryList().scrollToItem(item);
        // Gives both passes the same starting point, not the call inserted by the pass before.
        tree.setCurrentItem(tree.topLevelItem(1));
        const QPoint centre = libraryList().visualItemRect(item).center();
        // Qt's item views accept a double click on the item that was pressed before, so a plain
        // click goes first.
        QTest::mouseClick(libraryList().viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(libraryList().viewport(), Qt::LeftButton, {}, centre);
        // The insertion makes the new statement current in the tree, which is how the test finds
        // it.
        const J* inserted = document().findById(vek_test::currentId(*editor));
        ASSERT_TRUE(inserted);
        EXPECT_EQ(J::memberText(*inserted, "kind"), "ext.call");
        EXPECT_EQ(J::memberText(*inserted, "operation"), QString::fromLatin1(key));
        EXPECT_EQ(inserted->member("args").items.size(), arguments);
    }
}

}  // namespace
}  // namespace vek
