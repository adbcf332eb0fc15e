// Clicks, keys and tool tips on the listing, as QTest events.
#include "listing_fixture.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace vek {
namespace {

using vek_test::addIf;
using vek_test::addLoop;
using vek_test::addStatement;
using vek_test::ListingFixture;

// Rows: 0 functions, 1 main program, 2..5 s1..s4, 6 w, 7 a (in w's body),
// 8 if, 9 then placeholder, 10 else row.
struct InputFixture : ListingFixture {
    // s1 to s4 in order, so row r holds statements[r - 2]: a click on row 3 is checked against
    // statements[1].
    std::vector<QTreeWidgetItem*> statements;
    QTreeWidgetItem* loop = nullptr;
    // The body block has no row, because it holds a statement. It can be reached only through its
    // guide.
    QTreeWidgetItem* loopBody = nullptr;
    QTreeWidgetItem* inner = nullptr;
    InputFixture()
    {
        for (int i = 1; i <= 4; ++i) {
            const QString n = QString::number(i);
            statements.push_back(addStatement(body, "s" + n, "io.print", "print " + n));
        }
        loopBody = addLoop(body, "w");
        loop = loopBody->parent();
        inner = addStatement(loopBody, "a", "io.print", "print 5");
        // Both blocks stay empty, so then and else each get a placeholder row, 9 and 10.
        addIf(body, "i");
        listing->rebuildRows();
        listing->resize(640, 480);
    }
    // The default x of 300 is meant to fall on the row itself, to the right of the fold mark and
    // of the guides; tests that aim at those pass their own x.
    QPoint rowPoint(int row, int x = 300) const { return QPoint(x, rowMiddle(row)); }
    // The guide of a depth 1 block, 10 pixels left of where that depth's indent ends. It holds for
    // w's body only, not for deeper blocks.
    int guideX() const { return listing->margin + listing->gutterWidth + listing->indentStep - 10; }
    QList<QTreeWidgetItem*> selected() const { return tree.selectedItems(); }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Goes through the widget's real press and release handling, so pressedItem is set as it
        // is for a user's click.
        QTest::mouseClick(listing.get(), Qt::LeftButton, modifiers, rowPoint(row));
    }
    void key(Qt::Key key) { QTest::keyClick(listing.get(), key); }
};

// The items and columns the tree's itemDoubleClicked signal carried.
struct DoubleClicks {
    std::vector<std::pair<QTreeWidgetItem*, int>> seen;
    explicit DoubleClicks(QTreeWidget& tree)
    {
        // The slot captures this, so the recorder must stay at one address for as long as the tree
        // can emit. Declaring it after the fixture makes it go first, with no clicks left to come.
        QObject::connect(&tree, &QTreeWidget::itemDoubleClicked,
                         [this](QTreeWidgetItem* item, int column) { seen.emplace_back(item, column); });
    }
};

TEST(GlyphListingInput, ClickSelectsTheRowItemAlone)
{
    InputFixture f;
    f.click(3);
    // The second plain click replaces the first selection instead of adding to it.
    f.click(4);
    EXPECT_EQ(f.tree.currentItem(), f.statements[2]);
    EXPECT_EQ(f.selected(), QList<QTreeWidgetItem*>{f.statements[2]});
    // A block's row selects the block item, not the if statement that owns it.
    f.click(10);
    EXPECT_EQ(f.tree.currentItem()->data(0, BlockMemberRole).toString(), "else");

    // A right click on another row leaves the current item alone.
    QTest::mouseClick(f.listing.get(), Qt::RightButton, Qt::NoModifier, f.rowPoint(2));
    EXPECT_EQ(f.tree.currentItem()->data(0, BlockMemberRole).toString(), "else");
    // Rows end at 10, so the top of row 11 plus 5 pixels lies just below the last one. A click
    // there keeps the current item too.
    QTest::mouseClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, f.rowTop(11) + 5));
    EXPECT_EQ(f.tree.currentItem()->data(0, BlockMemberRole).toString(), "else");
}

TEST(GlyphListingInput, ShiftSelectsARangeOfSiblingsOnly)
{
    InputFixture f;
    f.click(2);
    // The range runs from the current item to the clicked one, here rows 2 to 5.
    f.click(5, Qt::ShiftModifier);
    EXPECT_EQ(f.tree.currentItem(), f.statements[3]);
    EXPECT_EQ(f.selected().size(), 4);
    for (QTreeWidgetItem* statement : f.statements) EXPECT_TRUE(statement->isSelected());

    // The statement in row 7 has w's body as its parent and s4 has the main program, so no range
    // can join them. The click then acts like a plain one.
    f.click(7, Qt::ShiftModifier);
    EXPECT_EQ(f.tree.currentItem(), f.inner);
    EXPECT_EQ(f.selected(), QList<QTreeWidgetItem*>{f.inner});

    f.click(9, Qt::ShiftModifier);
    EXPECT_EQ(f.selected().size(), 1);
    EXPECT_EQ(f.selected().front()->data(0, BlockMemberRole).toString(), "then");
}

TEST(GlyphListingInput, ControlTogglesAStatementAndKeepsItCurrent)
{
    InputFixture f;
    f.click(2);
    f.click(3, Qt::ControlModifier);
    EXPECT_EQ(f.selected().size(), 2);
    f.click(3, Qt::ControlModifier);
    // The second Control click takes s2 out of the selection but leaves it current, so current and
    // selected can differ and code must not treat them as one.
    EXPECT_EQ(f.tree.currentItem(), f.statements[1]);
    EXPECT_FALSE(f.statements[1]->isSelected());
    EXPECT_TRUE(f.statements[0]->isSelected());
    f.click(3, Qt::ControlModifier);
    EXPECT_EQ(f.tree.currentItem(), f.statements[1]);
    EXPECT_TRUE(f.statements[1]->isSelected());

    // Control works on statements only; on a block's row it drops the selection and selects the
    // block alone.
    f.click(9, Qt::ControlModifier);
    EXPECT_EQ(f.selected().size(), 1);
}

TEST(GlyphListingInput, GuideHitsWithinFivePixels)
{
    InputFixture f;
    const struct {
        int dx;
        bool block;
    } cases[] = {{0, true}, {5, true}, {-5, true}, {6, false}, {-6, false}};
    for (const auto& c : cases) {
        QTest::mouseClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, f.rowPoint(7, f.guideX() + c.dx));
        EXPECT_EQ(f.tree.currentItem(), c.block ? f.loopBody : f.inner) << c.dx;
    }
    // The if in row 8 is at depth 0 and no guide runs past it, so the same x finds the row's item.
    // Above the top margin there is no item at all.
    EXPECT_EQ(f.listing->itemAtPoint(QPoint(f.guideX(), f.rowMiddle(8))), f.listing->rows[8].item);
    EXPECT_EQ(f.listing->itemAtPoint(QPoint(300, f.listing->margin - 1)), nullptr);
}

TEST(GlyphListingInput, FoldMarkTogglesOnlyStatementsWithBlocks)
{
    InputFixture f;
    const QPoint mark(f.listing->gutterWidth, f.rowMiddle(6));
    QTest::mouseClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, mark);
    EXPECT_EQ(f.listing->foldedIds, std::set<QString>{"w"});
    // Folding w removes the row of a, so the if moves up from row 8 to row 7.
    EXPECT_EQ(f.listing->rows[7].item->data(0, NodeIdRole).toString(), "i");
    // A click on the fold mark leaves no pressed item behind, so it cannot count as the first half
    // of a double click on a statement.
    EXPECT_EQ(f.listing->pressedItem, nullptr);
    QTest::mouseClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, mark);
    EXPECT_TRUE(f.listing->foldedIds.empty());

    // The mark's area does nothing special on a statement without blocks: the click selects the
    // row as it would elsewhere.
    const QPoint markOfPlainStatement(f.listing->gutterWidth - 10, f.rowMiddle(2));
    QTest::mouseClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, markOfPlainStatement);
    EXPECT_TRUE(f.listing->foldedIds.empty());
    EXPECT_EQ(f.tree.currentItem(), f.statements[0]);
}

TEST(GlyphListingInput, UpAndDownStayInsideTheRows)
{
    InputFixture f;
    const int last = int(f.listing->rows.size()) - 1;
    f.tree.setCurrentItem(nullptr);
    // With no current item Up starts from the last row; Down from there has nowhere to go and
    // stays.
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.tree.currentItem(), f.listing->rows[last].item);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.tree.currentItem(), f.listing->rows[last].item);
    f.click(0);
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.tree.currentItem(), f.functions);
    // The first step reaches the main program's placeholder in row 1, the second s1 in row 2, so
    // placeholders are stops like any other row.
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.tree.currentItem(), f.statements[0]);
    EXPECT_EQ(f.selected(), QList<QTreeWidgetItem*>{f.statements[0]});
}

TEST(GlyphListingInput, DoubleClickNeedsThePressOnTheSameItem)
{
    InputFixture f;
    DoubleClicks doubleClicked(f.tree);
    // A double click arrives as press, release, double click.
    f.click(3);
    QTest::mouseDClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, f.rowPoint(3));
    ASSERT_EQ(doubleClicked.seen.size(), 1u);
    // The listing passes the double click on as the tree's own signal, with column 0.
    EXPECT_EQ(doubleClicked.seen.front(), std::make_pair(f.statements[1], 0));
    EXPECT_EQ(f.tree.currentItem(), f.statements[1]);

    QTest::mousePress(f.listing.get(), Qt::LeftButton, Qt::NoModifier, f.rowPoint(2));
    QTest::mouseRelease(f.listing.get(), Qt::LeftButton, Qt::NoModifier, f.rowPoint(2));
    // Sent by hand so that the double click falls on row 4 while the last press was on row 2. The
    // items differ, so the count stays at 1.
    QMouseEvent elsewhere(QEvent::MouseButtonDblClick, f.rowPoint(4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.listing.get(), &elsewhere);
    EXPECT_EQ(doubleClicked.seen.size(), 1u);
}

TEST(GlyphListingInput, RebuildForgetsThePressedItem)
{
    InputFixture f;
    DoubleClicks doubleClicked(f.tree);
    QTest::mousePress(f.listing.get(), Qt::LeftButton, Qt::NoModifier, f.rowPoint(2));
    QTest::mouseRelease(f.listing.get(), Qt::LeftButton, Qt::NoModifier, f.rowPoint(2));
    // Replaces the tree's root items while the listing has not been rebuilt yet.
    f.resetRoots();
    // Between the tree's rebuild and the listing's, nothing points at old items.
    EXPECT_TRUE(f.listing->rows.empty());
    EXPECT_TRUE(f.listing->guides.empty());
    EXPECT_EQ(f.listing->pressedItem, nullptr);
    // Painting and clicking in this state must cope with an empty row list.
    f.listing->grab();
    f.click(2);
    addStatement(f.body, "s1", "io.print", "print 1");
    f.listing->rebuildRows();
    EXPECT_EQ(f.listing->pressedItem, nullptr);
    // The new statement has the same id and the same row as the pressed one, yet it is a different
    // item, so this double click has no press to match.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, f.rowPoint(2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.listing.get(), &doubleClick);
    EXPECT_TRUE(doubleClicked.seen.empty());
}

TEST(GlyphListingInput, ZoomDividesTheEventPoint)
{
    InputFixture f;
    f.listing->zoom = 200;
    f.listing->updateMinimumSize();
    // At the minimum size the widget holds the whole zoomed listing.
    f.listing->resize(f.listing->minimumSize());
    QTest::mouseClick(f.listing.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    // itemAtPoint takes unzoomed coordinates: the event at (200, 120) divided by 2 is (100, 60).
    EXPECT_EQ(f.tree.currentItem(), f.listing->itemAtPoint(QPoint(100, 60)));
    // Makes sure that the two points hit different items; otherwise the line above would pass
    // without any division.
    EXPECT_NE(f.tree.currentItem(), f.listing->itemAtPoint(QPoint(200, 120)));
}

TEST(GlyphListingInput, ToolTipShowsTheItemTipOrHides)
{
    InputFixture f;
    // The tool tip needs a window that is really on screen.
    f.listing->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.listing.get()));
    QHelpEvent onStatement(QEvent::ToolTip, f.rowPoint(2), f.listing->mapToGlobal(f.rowPoint(2)));
    EXPECT_TRUE(QApplication::sendEvent(f.listing.get(), &onStatement));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "tip of s1");

    QHelpEvent onPlaceholder(QEvent::ToolTip, f.rowPoint(1), f.listing->mapToGlobal(f.rowPoint(1)));
    EXPECT_TRUE(QApplication::sendEvent(f.listing.get(), &onPlaceholder));
    // Tool tips hide after a short delay.
    for (int wait = 0; wait < 40 && QToolTip::isVisible(); ++wait) QTest::qWait(25);
    // The wait above gives up after 40 rounds of 25 ms, about a second, so a tip that stays makes
    // this check fail and not hang.
    EXPECT_FALSE(QToolTip::isVisible());
    // Clears a tip left over from a failed check, so that it does not reach the next test.
    QToolTip::hideText();
}

}  // namespace
}  // namespace vek
