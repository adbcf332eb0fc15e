// The lens's parts that need no cursor: placement, the listing hit test and
// the Ctrl+wheel zoom steps of the application event filter.
#include "editor_test_support.h"
#include "listing_fixture.h"

#include "editor/window/application_event_filter.h"
#include "editor/window/glyph_lens.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QWheelEvent>

namespace {

using vek::lensPosition;

TEST(GlyphLensPlacement, OpensBelowRightAndFlipsAtTheEdges)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(300, 200);
    const struct {
        QPoint cursor;
        QPoint expected;
    } cases[] = {
        {{100, 100}, {122, 122}},  // room on both sides
        {{900, 100}, {578, 122}},  // right edge: to the left of the cursor
        {{100, 700}, {122, 478}},  // bottom edge: above the cursor
        {{999, 799}, {677, 577}},  // bottom right corner
        {{0, 0}, {22, 22}},        // top left corner
        {{677, 577}, {699, 599}},  // the last position that still fits below right
    };
    for (const auto& c : cases) EXPECT_EQ(lensPosition(c.cursor, size, screen), c.expected) << c.cursor.x();
}

TEST(GlyphLensPlacement, NeverLeavesTheAvailableArea)
{
    // An area that does not start at the origin (a second screen, a panel).
    const QRect area(1000, 30, 400, 300);
    const QSize size(300, 200);
    for (const QPoint cursor : {QPoint(1000, 30), QPoint(1399, 329), QPoint(1200, 180), QPoint(1010, 320)}) {
        const QRect placed(lensPosition(cursor, size, area), size);
        EXPECT_TRUE(area.contains(placed)) << cursor.x() << "," << cursor.y();
    }
    // Larger than the area: its top left corner stays visible.
    EXPECT_EQ(lensPosition({1200, 180}, {500, 400}, area), QPoint(1000, 30));
}

TEST(WheelSteps, PartialDeltasAccumulatePerObject)
{
    QObject listing;
    QObject palette;
    vek::WheelSteps wheel;
    EXPECT_EQ(wheel.add(&listing, 60), 0);
    EXPECT_EQ(wheel.add(&palette, 60), 0);
    EXPECT_EQ(wheel.add(&listing, 60), 1);
    EXPECT_EQ(wheel.remainder(&listing), 0);
    EXPECT_EQ(wheel.remainder(&palette), 60);
    EXPECT_EQ(wheel.add(&listing, -240), -2);
    EXPECT_EQ(wheel.add(&listing, 250), 2);
    EXPECT_EQ(wheel.remainder(&listing), 10);
    // The remainder keeps the sign of the sum: 10 - 150 = -140 is one step back, -20 left.
    EXPECT_EQ(wheel.add(&listing, -150), -1);
    EXPECT_EQ(wheel.remainder(&listing), -20);
    EXPECT_EQ(wheel.add(&listing, 20), 0);
    EXPECT_EQ(wheel.remainder(&listing), 0);
}

// A listing with one statement whose line holds a glyph token, an empty
// block (a placeholder row) and a statement with a long line.
struct LensListing : vek_test::ListingFixture {
    QTreeWidgetItem* assign = nullptr;
    LensListing()
    {
        assign = vek_test::addStatement(body, "a", "op.assign", "x AND y");
        vek_test::addLoop(body, "w");
        vek_test::addStatement(body, "long", "op.assign", QString(300, 'z'));
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::magenta);
        listing->tokenIcons = {{"AND", QIcon(pixmap)}};
        tree.expandAll();
        listing->rebuildRows();
    }
    int rowOf(const QString& id) const
    {
        for (std::size_t i = 0; i < listing->rows.size(); ++i) {
            if (!listing->rows[i].placeholder && vek::itemRoleText(listing->rows[i].item, vek::NodeIdRole) == id)
                return static_cast<int>(i);
        }
        return -1;
    }
    int x0(int row) const
    {
        return listing->rows[row].depth * listing->indentStep + listing->gutterWidth + listing->margin;
    }
    QPoint zoomed(QPoint point) const { return point * (listing->zoom / 100.0); }
};

TEST(ListingGlyphHit, PictureAndGlyphTokensAreHitsTheGapIsNot)
{
    for (const int zoom : {100, 200}) {
        LensListing fixture;
        vek::GlyphListing& listing = *fixture.listing;
        listing.zoom = zoom;
        const int row = fixture.rowOf("a");
        ASSERT_GE(row, 0);
        const int x0 = fixture.x0(row);
        const int middle = fixture.rowMiddle(row);
        std::vector<vek::GlyphTokenHit> hits;
        listing.drawLine(nullptr, "x AND y", listing.fontForRow(listing.rows[row]), x0 + 33, fixture.rowTop(row),
                         false, &hits);
        ASSERT_EQ(hits.size(), 1u);

        QString context;
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed({x0 + 12, middle}), &context), "op.assign") << zoom;
        EXPECT_EQ(context, "x AND y");
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed(hits[0].square.center()), nullptr), "logic.and");
        // Between the picture and the text, and on the line's plain text.
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed({x0 + 28, middle}), nullptr), "");
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed({x0 + 35, middle}), nullptr), "");
        // Above the first row, below the last and in the margin left of the picture.
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed({x0 + 12, 3}), nullptr), "");
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed({x0 + 12, fixture.rowMiddle(50)}), nullptr), "");
        EXPECT_EQ(vek::listingGlyphKeyAt(listing, fixture.zoomed({x0 - 3, middle}), nullptr), "");
    }
}

TEST(ListingGlyphHit, PlaceholderRowsNeverHitAndContextIsCut)
{
    LensListing fixture;
    vek::GlyphListing& listing = *fixture.listing;
    int placeholders = 0;
    for (std::size_t row = 0; row < listing.rows.size(); ++row) {
        if (!listing.rows[row].placeholder) continue;
        ++placeholders;
        const int x0 = fixture.x0(static_cast<int>(row));
        for (const int x : {x0 + 12, x0 + 40, x0 + 80})
            EXPECT_EQ(vek::listingGlyphKeyAt(listing, {x, fixture.rowMiddle(static_cast<int>(row))}, nullptr), "");
    }
    EXPECT_GE(placeholders, 2);  // the functions root and the loop's empty body at least

    const int row = fixture.rowOf("long");
    QString context;
    EXPECT_EQ(vek::listingGlyphKeyAt(listing, {fixture.x0(row) + 12, fixture.rowMiddle(row)}, &context), "op.assign");
    EXPECT_EQ(context, QString(240, 'z'));
}

QWheelEvent controlWheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    const QPointF local(widget.width() / 2.0, widget.height() / 2.0);
    return QWheelEvent(local, widget.mapToGlobal(local.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                       modifiers, Qt::NoScrollPhase, false);
}

// Sends the wheel event; true when it was consumed.
bool turnWheel(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWheelEvent event = controlWheel(widget, delta, modifiers);
    return QApplication::sendEvent(&widget, &event) && event.isAccepted();
}

class ControlWheel : public vek_test::FreshEditorState<> {};

TEST_F(ControlWheel, HalfStepsAddUpOverTheListingAndNegativeStepsZoomOut)
{
    vek::Editor editor;
    QWidget& listing = editor.listing();
    listing.resize(400, 300);
    EXPECT_TRUE(turnWheel(listing, 60));
    EXPECT_EQ(editor.sourceZoom(), 100);
    EXPECT_TRUE(turnWheel(listing, 60));
    EXPECT_EQ(editor.sourceZoom(), 110);
    EXPECT_TRUE(turnWheel(listing, -240));
    EXPECT_EQ(editor.sourceZoom(), 90);
    // The tree's viewport has a remainder of its own.
    QWidget& tree = *editor.form().programTree->viewport();
    EXPECT_TRUE(turnWheel(tree, 60));
    EXPECT_EQ(editor.sourceZoom(), 90);
    EXPECT_TRUE(turnWheel(tree, 60));
    EXPECT_EQ(editor.sourceZoom(), 100);
    EXPECT_EQ(editor.paletteZoom(), 100);
}

TEST_F(ControlWheel, PaletteListsZoomThePalettesOnly)
{
    vek::Editor editor;
    for (QListWidget* list : {editor.form().paletteList, editor.form().libraryList, editor.form().operatorsList}) {
        const int before = editor.paletteZoom();
        EXPECT_TRUE(turnWheel(*list->viewport(), 120));
        EXPECT_EQ(editor.paletteZoom(), before + 10) << list->objectName().toStdString();
    }
    EXPECT_EQ(editor.sourceZoom(), 100);
}

TEST_F(ControlWheel, OtherModifiersAndOtherWidgetsPassThrough)
{
    vek::Editor editor;
    QWidget& listing = editor.listing();
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::NoModifier)}) {
        QWheelEvent event = controlWheel(listing, 120, modifiers);
        QApplication::sendEvent(&listing, &event);
        EXPECT_EQ(editor.sourceZoom(), 100);
    }
    EXPECT_EQ(editor.applicationEventFilter().wheelSteps().remainder(&listing), 0);
    QWidget& properties = *editor.form().propertyTable->viewport();
    QWheelEvent onProperties = controlWheel(properties, 120);
    EXPECT_FALSE(editor.applicationEventFilter().eventFilter(&properties, &onProperties));
    EXPECT_EQ(editor.sourceZoom(), 100);
    EXPECT_EQ(editor.paletteZoom(), 100);
}

}  // namespace
