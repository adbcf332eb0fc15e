// The listing's rows, guides, line numbers and folds over hand-built trees.
#include "listing_fixture.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vek {
namespace {

using vek_test::addBlock;
using vek_test::addIf;
using vek_test::addLoop;
using vek_test::addStatement;
using vek_test::ListingFixture;

// Rows as "P" (placeholder) or the statement id, each with its depth:
// "P0 P0 a0 P1".
QString rowsSignature(const GlyphListing& listing)
{
    // The depth follows the id with no separator, so "s10" is statement s1 at depth 0, not a
    // statement s10. Give test ids with that in mind when reading a signature.
    QStringList parts;
    for (const ListingRow& row : listing.rows)
        parts << (row.placeholder ? QStringLiteral("P") : row.item->data(0, NodeIdRole).toString()) +
                     QString::number(row.depth);
    return parts.join(' ');
}

// Guides as "member:depth:first-last", in stored order.
QString guidesSignature(const GlyphListing& listing)
{
    // Rows are counted from 0 and both ends are included: "body:1:3-4" is a guide for a body block
    // at depth 1 that covers rows 3 and 4.
    QStringList parts;
    for (const ListingGuide& guide : listing.guides)
        parts << QStringLiteral("%1:%2:%3-%4")
                     .arg(guide.item->data(0, BlockMemberRole).toString())
                     .arg(guide.depth)
                     .arg(guide.firstRow)
                     .arg(guide.lastRow);
    return parts.join(' ');
}

// One document shape with the signatures expected for it. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores, and each name must be unique in the
// list.
struct RowsCase {
    const char* name;
    // Fills the fixture's tree before the rows are built; it must not rely on rows being there.
    std::function<void(ListingFixture&)> build;
    const char* rows;
    const char* guides;
};

class ListingRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ListingRows, WalksBlocksIntoRowsAndGuides)
{
    ListingFixture fixture;
    // The tree has to be complete before rebuildRows, because rows and guides are computed from
    // the tree at that moment and not as statements are added.
    GetParam().build(fixture);
    fixture.listing->rebuildRows();
    EXPECT_EQ(rowsSignature(*fixture.listing), QString(GetParam().rows));
    EXPECT_EQ(guidesSignature(*fixture.listing), QString(GetParam().guides));
}

// Each signature starts with a P0 row for the functions root, and the main program's P0 follows
// after any functions. An empty block gets a placeholder one level deeper and no guide.
INSTANTIATE_TEST_SUITE_P(
    Documents, ListingRows,
    ::testing::Values(
        RowsCase{"Empty", [](ListingFixture&) {}, "P0 P0", ""},
        RowsCase{"RootStatementsAtRootDepth",
                 [](ListingFixture& f) {
                     // The function's row lands between the two root placeholders, which gives "P0
                     // f0 P0 a0". Root statements stay at depth 0 and their roots get no guide.
                     addStatement(f.functions, "f", "fn.function", "function f");
                     addStatement(f.body, "a", "io.print", "print 1");
                 },
                 "P0 f0 P0 a0", ""},
        RowsCase{"WhileWithEmptyBody", [](ListingFixture& f) { addLoop(f.body, "w"); }, "P0 P0 w0 P1", ""},
        RowsCase{"WhileWithBody",
                 [](ListingFixture& f) {
                     // Once the body holds statements its placeholder row goes away and a guide
                     // takes its place. Here w is row 2, a and b are rows 3 and 4, so the guide
                     // reads 3-4.
                     QTreeWidgetItem* body = addLoop(f.body, "w");
                     addStatement(body, "a", "io.print", "print 1");
                     addStatement(body, "b", "io.print", "print 2");
                 },
                 "P0 P0 w0 a1 b1", "body:1:3-4"},
        RowsCase{"IfWithThenAndElse",
                 [](ListingFixture& f) {
                     // An else block keeps its own row even when it is filled, unlike a then
                     // block. The rows are i at 2, t at 3, the else row at 4 and e at 5, and the
                     // else guide starts at 5, below its own row.
                     const vek_test::IfBlocks blocks = addIf(f.body, "i");
                     addStatement(blocks.thenBlock, "t", "io.print", "print 1");
                     addStatement(blocks.elseBlock, "e", "io.print", "print 2");
                 },
                 "P0 P0 i0 t1 P1 e1", "then:1:3-3 else:1:5-5"},
        RowsCase{"IfWithEmptyBlocks", [](ListingFixture& f) { addIf(f.body, "i"); }, "P0 P0 i0 P1 P1", ""},
        RowsCase{"NestedGuidesCloseInnerFirst",
                 [](ListingFixture& f) {
                     // addLoop returns the body block, so the second loop goes inside the first
                     // one's body. The guide of the inner block comes first in the list: rows 4-4
                     // at depth 2, then 3-4 at depth 1.
                     QTreeWidgetItem* outer = addLoop(f.body, "o");
                     QTreeWidgetItem* inner = addLoop(outer, "n");
                     addStatement(inner, "a", "io.print", "print 1");
                 },
                 "P0 P0 o0 n1 a2", "body:2:4-4 body:1:3-4"}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST(GlyphListing, EmptyDocumentKeepsDefaultSizes)
{
    ListingFixture fixture;
    fixture.listing->rebuildRows();
    // Placeholder rows carry no line number, so a document of placeholders alone maps no id.
    EXPECT_TRUE(fixture.listing->lineOfId.isEmpty());
    const QFontMetrics metrics(fixture.listing->rowFont(false, false), fixture.listing.get());
    // With no statements the gutter is sized for the number 0. A digit 8 pixels wide gives 8 + 44
    // = 52, while one of 6 or less falls back to the minimum of 50.
    EXPECT_EQ(fixture.listing->gutterWidth, std::max(50, metrics.horizontalAdvance("0") + 44));
    EXPECT_EQ(fixture.listing->contentWidth, 480);
    EXPECT_GE(fixture.listing->rowHeight, 30);
}

TEST(GlyphListing, GuidesTakeTheOwnerKindColour)
{
    ListingFixture fixture;
    // The guide stores its colour when the rows are built, so the palette must be set before
    // rebuildRows.
    fixture.listing->setPalette(vek_test::listingPalette(true));
    const vek_test::IfBlocks blocks = addIf(fixture.body, "i");
    addStatement(blocks.thenBlock, "t", "io.print", "print 1");
    // The function is added after the if but its guide comes first, because the functions root is
    // walked before the main program. The order is function body, then block, loop body.
    QTreeWidgetItem* function = addStatement(fixture.functions, "f", "fn.function", "function f");
    addStatement(addBlock(fixture.tree, function, "body", "Body"), "r", "fn.return", "return");
    addStatement(addLoop(fixture.body, "w"), "a", "io.print", "print 2");
    fixture.listing->rebuildRows();
    // The empty else block adds a row but no guide, which leaves three. The check is an assertion
    // because the lines below index into the list.
    ASSERT_EQ(fixture.listing->guides.size(), 3u);
    EXPECT_EQ(fixture.listing->guides[0].color, QColor("#a68bd4"));
    EXPECT_EQ(fixture.listing->guides[1].color, QColor("#d49b49"));
    EXPECT_EQ(fixture.listing->guides[2].color, QColor("#499bd7"));

    // Switching the palette shows in the stored guides after the next rebuild; guide 1 is still
    // the then block, now in the light variant's colour.
    fixture.listing->setPalette(vek_test::listingPalette(false));
    fixture.listing->rebuildRows();
    EXPECT_EQ(fixture.listing->guides[1].color, QColor("#854b00"));
}

// s1, loop w { a, b }, s2
struct FoldFixture : ListingFixture {
    // The while statement itself, which is what folding takes; its body block is loop->child(0).
    QTreeWidgetItem* loop = nullptr;
    QTreeWidgetItem* inner = nullptr;
    // Leaves the rows already built: two placeholders at 0 and 1, s1 at 2, w at 3, a at 4, b at 5
    // and s2 at 6.
    FoldFixture()
    {
        addStatement(body, "s1", "io.print", "print 1");
        QTreeWidgetItem* loopBody = addLoop(body, "w");
        // addLoop hands back the body block, so the statement is one step up.
        loop = loopBody->parent();
        inner = addStatement(loopBody, "a", "io.print", "print 2");
        addStatement(loopBody, "b", "io.print", "print 3");
        addStatement(body, "s2", "io.print", "print 4");
        listing->rebuildRows();
    }
};

TEST(GlyphListing, FoldingHidesBlocksButKeepsLineNumbers)
{
    FoldFixture fixture;
    GlyphListing& listing = *fixture.listing;
    EXPECT_EQ(rowsSignature(listing), "P0 P0 s10 w0 a1 b1 s20");
    // Line numbers count statements and skip placeholders: s1, w, a, b and s2 are 1 to 5, although
    // s2 sits in row 6.
    EXPECT_EQ(listing.lineOfId.value("s2"), 5);

    // toggleFold rebuilds the rows itself, so the signatures can be read straight after it.
    listing.toggleFold(fixture.loop);
    EXPECT_EQ(rowsSignature(listing), "P0 P0 s10 w0 s20");
    EXPECT_TRUE(listing.guides.empty());
    EXPECT_EQ(listing.lineOfId.value("w"), 2);
    // The numbers are given as if nothing were folded. s2 keeps 5 although it moved up to row 4,
    // and the hidden b can still be looked up as 4, so a line number stays valid whatever is
    // folded.
    EXPECT_EQ(listing.lineOfId.value("s2"), 5);
    EXPECT_EQ(listing.lineOfId.value("b"), 4);

    listing.toggleFold(fixture.loop);
    EXPECT_EQ(rowsSignature(listing), "P0 P0 s10 w0 a1 b1 s20");
}

TEST(GlyphListing, OnlyStatementsWithBlocksFold)
{
    FoldFixture fixture;
    GlyphListing& listing = *fixture.listing;
    // Three calls that must change nothing: a statement without blocks, a block item instead of
    // its statement, and null.
    listing.toggleFold(fixture.inner);
    listing.toggleFold(fixture.loop->child(0));
    listing.toggleFold(nullptr);
    EXPECT_TRUE(listing.foldedIds.empty());

    // A fold may be stored for an id that the tree does not hold. The rebuild has to ignore it and
    // show the rows as usual.
    listing.foldedIds.insert("gone");
    listing.rebuildRows();
    EXPECT_EQ(rowsSignature(listing), "P0 P0 s10 w0 a1 b1 s20");
}

TEST(GlyphListing, FoldAllAndUnfoldAncestors)
{
    FoldFixture fixture;
    GlyphListing& listing = *fixture.listing;
    listing.foldAll(true);
    // Only w has a block, so it is the one id that gets folded; s1, a, b and s2 are left out.
    EXPECT_EQ(listing.foldedIds, std::set<QString>{"w"});
    EXPECT_EQ(rowsSignature(listing), "P0 P0 s10 w0 s20");

    // The tree's own collapsed state is separate from the listing's folds. unfoldAncestors has to
    // open both, so both are closed here before the call.
    fixture.loop->setExpanded(false);
    listing.unfoldAncestors(fixture.inner);
    EXPECT_TRUE(listing.foldedIds.empty());
    EXPECT_TRUE(fixture.loop->isExpanded());
    EXPECT_EQ(rowsSignature(listing), "P0 P0 s10 w0 a1 b1 s20");

    listing.foldAll(true);
    listing.foldAll(false);
    EXPECT_TRUE(listing.foldedIds.empty());
    // Two placeholders and five statements.
    EXPECT_EQ(listing.rows.size(), 7u);
}

TEST(GlyphListing, GutterFitsTheLargestLineNumber)
{
    // A one-digit and a four-digit count, so that the gutter is checked for a short and a long
    // largest number.
    for (const int count : {9, 1000}) {
        ListingFixture fixture;
        for (int i = 0; i < count; ++i)
            addStatement(fixture.body, QString::number(i), "io.print", "print " + QString::number(i));
        fixture.listing->rebuildRows();
        const GlyphListing& listing = *fixture.listing;
        const QFontMetrics metrics(listing.rowFont(false, false), fixture.listing.get());
        const int numberWidth = metrics.horizontalAdvance(QString::number(count));
        EXPECT_EQ(listing.gutterWidth, std::max(50, numberWidth + 44)) << count;
        // Taking 36 pixels off must still leave room for the number. Where the minimum of 50
        // applies the number is at most 6 wide and 14 remain; otherwise the number's width plus 8
        // remains.
        EXPECT_GE(listing.gutterWidth - 36, numberWidth) << count;
        EXPECT_GE(listing.rowHeight, 30);
        EXPECT_GE(listing.rowHeight, metrics.height() + 10);
        // Ids count from 0 and lines from 1, so the last id, count - 1, is on line count.
        EXPECT_EQ(listing.lineOfId.value(QString::number(count - 1)), count);
    }
}

TEST(GlyphListing, ContentWidthAndMinimumSizeFollowTheRows)
{
    ListingFixture fixture;
    GlyphListing& listing = *fixture.listing;
    // Long enough to push the content past the default width of 480, which would otherwise hide
    // the sum checked below.
    const QString longText = QString("x ← ").append(QString(200, 'y'));
    QTreeWidgetItem* deep = addLoop(fixture.body, "w");
    addStatement(deep, "long", "io.print", longText);
    listing.rebuildRows();
    // With neither a painter nor a hit list the call only measures the text.
    const double textWidth = listing.drawLine(nullptr, longText, listing.rowFont(false, false), 0, 0, false, nullptr);
    // The widest row is at depth 1, so one indent step is added to the gutter, the margin, the
    // text width rounded up and 64 pixels more.
    EXPECT_EQ(listing.contentWidth, 1 * listing.indentStep + listing.gutterWidth + listing.margin +
                                        int(std::ceil(textWidth)) + 64);
    EXPECT_EQ(listing.minimumWidth(), listing.contentWidth);
    // Four rows, two placeholders, w and its statement, with a margin above and below.
    EXPECT_EQ(listing.minimumHeight(), 4 * listing.rowHeight + 2 * listing.margin);

    // Zoom is a percentage, and writing the field does nothing until updateMinimumSize runs.
    // contentWidth itself stays unscaled; a width of 1001 would give 1501.5 and so a minimum of
    // 1502.
    listing.zoom = 150;
    listing.updateMinimumSize();
    EXPECT_EQ(listing.minimumWidth(), int(std::ceil(listing.contentWidth * 1.5)));
    EXPECT_EQ(listing.minimumHeight(), int(std::ceil((4 * listing.rowHeight + 2 * listing.margin) * 1.5)));
}

// Widths a fresh listing over the same tree and settings computes.
int freshContentWidth(QTreeWidget& tree, bool fixedFont)
{
    // A new listing has no earlier measurements to fall back on, so its width is the reference for
    // a listing that has been rebuilt several times.
    GlyphListing fresh(&tree);
    fresh.fixedFont = fixedFont;
    fresh.rebuildRows();
    return fresh.contentWidth;
}

TEST(GlyphListing, RebuildsMeasureChangedTextsAndFonts)
{
    ListingFixture fixture;
    GlyphListing& listing = *fixture.listing;
    QTreeWidgetItem* statement = addStatement(fixture.body, "a", "io.print", QString(80, 'i'));
    listing.rebuildRows();
    const int narrow = listing.contentWidth;

    // The new text has the same 80 characters in number, so a rebuild that looked at the length
    // alone would keep the old width.
    statement->setData(0, ListingTextRole, QString(80, 'W'));
    listing.rebuildRows();
    EXPECT_GT(listing.contentWidth, narrow);
    EXPECT_EQ(listing.contentWidth, freshContentWidth(fixture.tree, true));

    // Without the fixed font the rows take the widget's own font family. The plain width is
    // measured after this switch, so the later comparison differs in weight only.
    listing.fixedFont = false;
    listing.rebuildRows();
    const int plainWidth = listing.contentWidth;
    QFont bold = listing.font();
    bold.setBold(true);
    listing.setFont(bold);
    listing.rebuildRows();
    // Built by hand because freshContentWidth does not set a font, and both listings need the same
    // bold one.
    GlyphListing fresh(&fixture.tree);
    fresh.setFont(bold);
    fresh.fixedFont = false;
    fresh.rebuildRows();
    EXPECT_EQ(listing.contentWidth, fresh.contentWidth);
    EXPECT_GT(listing.contentWidth, plainWidth);
}

TEST(GlyphListing, ExecutionNoteOnlyWidensTheContent)
{
    FoldFixture fixture;
    GlyphListing& listing = *fixture.listing;
    const int before = listing.contentWidth;
    listing.setExecutionState("a", QString(300, 'n'), {"b"});
    // The long note widens the content at once, with no rebuildRows in between.
    EXPECT_GT(listing.contentWidth, before);
    EXPECT_EQ(listing.executionId, "a");
    EXPECT_EQ(listing.breakpoints, std::set<QString>{"b"});

    const int widened = listing.contentWidth;
    listing.setExecutionState("a", "short", {});
    // A shorter note does not shrink the width again; it only grows between rebuilds, and the next
    // rebuildRows measures anew.
    EXPECT_EQ(listing.contentWidth, widened);
    listing.rebuildRows();
    EXPECT_EQ(listing.contentWidth, before);
}

TEST(GlyphListing, CurrentRowRectFindsRowsGuidesAndNothing)
{
    FoldFixture fixture;
    GlyphListing& listing = *fixture.listing;
    // The rectangle spans the whole widget, so this width of 600 is the one expected below.
    listing.resize(600, 400);
    QTreeWidgetItem* loopBody = fixture.loop->child(0);
    const struct {
        QTreeWidgetItem* current;
        int row;
    } cases[] = {{fixture.body, 1}, {fixture.inner, 4}, {loopBody, 4}};
    for (const auto& c : cases) {
        fixture.tree.setCurrentItem(c.current);
        EXPECT_EQ(listing.currentRowRect(), QRect(0, fixture.rowTop(c.row), 600, listing.rowHeight)) << c.row;
    }

    listing.zoom = 200;
    fixture.tree.setCurrentItem(fixture.body);
    // At 200 percent the top and the height double, but the width is the widget's and stays at
    // 600.
    EXPECT_EQ(listing.currentRowRect(), QRect(0, 2 * fixture.rowTop(1), 600, 2 * listing.rowHeight));
    listing.zoom = 100;

    listing.toggleFold(fixture.loop);
    // With w folded its body has neither a row nor a guide, so there is nothing to point at and
    // the rectangle is null.
    fixture.tree.setCurrentItem(loopBody);
    EXPECT_TRUE(listing.currentRowRect().isNull());
    fixture.tree.setCurrentItem(nullptr);
    EXPECT_TRUE(listing.currentRowRect().isNull());
}

TEST(GlyphListing, RowTextPrefersTheListingText)
{
    ListingFixture fixture;
    QTreeWidgetItem* statement = addStatement(fixture.body, "a", "io.print", "summary");
    statement->setData(0, ListingTextRole, "listing line");
    QTreeWidgetItem* plain = addStatement(fixture.body, "b", "io.print", "only summary");
    // An invalid variant clears the role, which makes the row fall back to the item's summary.
    plain->setData(0, ListingTextRole, QVariant());
    fixture.listing->rebuildRows();
    const auto& rows = fixture.listing->rows;
    // The statements start at row 2, after the two placeholders. A placeholder row shows the text
    // of its own item.
    EXPECT_EQ(fixture.listing->rowText(rows[2]), "listing line");
    EXPECT_EQ(fixture.listing->rowText(rows[3]), "only summary");
    EXPECT_EQ(fixture.listing->rowText(rows[1]), "Main program");
}

}  // namespace
}  // namespace vek
