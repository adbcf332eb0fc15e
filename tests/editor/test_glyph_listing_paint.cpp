// The listing's line routine and what its rows look like when grabbed.
#include "editor/programview/listing_tokens.h"
#include "listing_fixture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vek {
namespace {

using vek_test::addStatement;
using vek_test::ListingFixture;

// The marker character with the two spaces after it. The tokenizer takes all three as one token,
// and the same string is the marker's key in tokenIcons.
const QString kReadonly = QString(QChar(0xE000)) + "  ";

QString tokensSignature(const QString& text)
{
    // Indexed by the token class's number, so the order here must follow the enumerators of
    // ListingTokenClass.
    static const char* const kNames[] = {"str", "id", "num", "op", "punct", "mark"};
    QStringList parts;
    for (const ListingToken& token : tokenizeListingLine(text))
        parts << QString(kNames[int(token.tokenClass)]) + ":" + text.mid(token.start, token.length);
    return parts.join(' ');
}

TEST(ListingTokens, SplitsLinesByClass)
{
    // Some edges in the cases: an exponent without digits is left out of the number, so "1e" is 1
    // and e; a trailing dot belongs to it, as in "3."; an escaped quote does not end a string, and
    // an open string runs to the end of the line. Characters of no known class yield no token.
    const struct {
        QString text;
        QString tokens;
    } cases[] = {
        {"x ← a <= 10", "id:x op:← id:a op:<= num:10"},
        {"f(1.5e-3, b_2)", "id:f punct:( num:1.5e-3 punct:, id:b_2 punct:)"},
        {"1e x", "num:1 id:e id:x"},
        {"3.x", "num:3. id:x"},
        {"s ← \"a \\\" b\" + t", "id:s op:← str:\"a \\\" b\" op:+ id:t"},
        {"s ← \"open (end", "id:s op:← str:\"open (end"},
        {"a != b × c − d ↔ e", "id:a op:!= id:b op:× id:c op:− id:d op:↔ id:e"},
        {"#; @ a", "id:a"},
        {kReadonly + "int64 x", "mark:" + kReadonly + " id:int64 id:x"},
        {QString(QChar(0xE008)), "mark:" + QString(QChar(0xE008))},
        {QString(QChar(0xE009)) + "x", "id:x"},
    };
    for (const auto& c : cases) EXPECT_EQ(tokensSignature(c.text), c.tokens) << c.text.toStdString();
}

TEST(ListingTokens, ColoursByVariant)
{
    EXPECT_EQ(tokenColor(ListingTokenClass::String, "\"a\"", true), QColor("#9ed5a5"));
    EXPECT_EQ(tokenColor(ListingTokenClass::String, "\"a\"", false), QColor("#246b32"));
    // A word such as div is read as an identifier but coloured as an operator.
    EXPECT_EQ(tokenColor(ListingTokenClass::Identifier, "div", true),
              tokenColor(ListingTokenClass::Operator, "+", true));
    EXPECT_EQ(tokenColor(ListingTokenClass::Identifier, "readonly", false), QColor("#075e91"));
    EXPECT_EQ(tokenColor(ListingTokenClass::Identifier, "false", true), QColor("#d1a6f2"));
    // Words are matched with their case, so "Div" is a plain name. An invalid colour means that
    // the token has no colour of its own.
    EXPECT_FALSE(tokenColor(ListingTokenClass::Identifier, "Div", true).isValid());
    EXPECT_FALSE(tokenColor(ListingTokenClass::Marker, kReadonly, true).isValid());
}

QIcon solidIcon(const QColor& color)
{
    // One flat colour that the listing itself does not use, so its pixels can be counted in a
    // grabbed picture.
    QPixmap pixmap(32, 32);
    pixmap.fill(color);
    return QIcon(pixmap);
}

std::vector<GlyphTokenHit> glyphHits(const GlyphListing& listing, const QString& text, bool comment = false)
{
    std::vector<GlyphTokenHit> hits;
    // There is no painter, but the hit list is still filled. The line starts at (100, 40), and the
    // checks on icon squares rely on these two numbers.
    listing.drawLine(nullptr, text, listing.rowFont(false, false), 100, 40, comment, &hits);
    return hits;
}

QStringList hitKeys(const std::vector<GlyphTokenHit>& hits)
{
    QStringList keys;
    for (const GlyphTokenHit& hit : hits) keys << hit.glyphKey;
    return keys;
}

TEST(GlyphListingLine, GlyphTokensNeedAnIconAndTheirContext)
{
    ListingFixture fixture;
    GlyphListing& listing = *fixture.listing;
    const QIcon icon = solidIcon(Qt::magenta);
    // Icons are keyed by the token's text. OR has an entry with a null icon, which must count the
    // same as having none.
    listing.tokenIcons = {{"AND", icon}, {"format", icon}, {kReadonly, icon}, {"OR", QIcon()}};
    const struct {
        QString text;
        QStringList keys;
    } cases[] = {
        {"x AND y", {"logic.and"}},
        {"x OR y", {}},
        {"format (x, 2)", {"expr.format"}},
        {"format x", {}},
        {"a div b", {}},
        {kReadonly + "int64 x ← 1", {"mod.readonly"}},
        {QString(QChar(0xE000)) + "int64 x", {"mod.readonly"}},
        {QString(QChar(0xE001)) + "  x", {}},
        {"\"AND\"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(hitKeys(glyphHits(listing, c.text)), c.keys) << c.text.toStdString();

    // In a comment line no token turns into a glyph, even if it has an icon.
    EXPECT_TRUE(glyphHits(listing, "x AND y", true).empty());
    // Glyphs do not depend on syntax colours, so switching those off keeps the hit.
    listing.syntaxColors = false;
    EXPECT_EQ(hitKeys(glyphHits(listing, "x AND y")), QStringList{"logic.and"});
}

// Measuring skips the layout; it must still agree with the laid-out width.
TEST(GlyphListingLine, MeasuringAgreesWithTheLaidOutLine)
{
    ListingFixture fixture;
    GlyphListing& listing = *fixture.listing;
    listing.tokenIcons = {{"AND", solidIcon(Qt::magenta)}, {kReadonly, solidIcon(Qt::magenta)}};
    // The texts mix icons, a marker, characters that the row font may not have, an empty line and
    // a very long one: the places where two ways of measuring could drift apart.
    const QString texts[] = {"x ← a AND (b <= 10)", kReadonly + "float64[][] M ← fill(2, 2, 0.5)",
                             "s ← \"città ✓ 漢字\"", "", QString(300, 'm')};
    const QFont fonts[] = {listing.rowFont(false, false), listing.rowFont(false, true), listing.rowFont(true, false)};
    for (const QFont& font : fonts) {
        for (const QString& text : texts) {
            // Asking for hits forces the layout even without a painter; the null pointer two lines
            // below takes the short way.
            std::vector<GlyphTokenHit> hits;
            const double laidOut = listing.drawLine(nullptr, text, font, 0, 0, false, &hits);
            const double measured = listing.drawLine(nullptr, text, font, 0, 0, false, nullptr);
            // Half a pixel is allowed for rounding between the two ways.
            EXPECT_NEAR(measured, laidOut, 0.5) << text.toStdString();
        }
    }
}

TEST(GlyphListingLine, IconSquaresStayInsideTheRow)
{
    ListingFixture fixture;
    GlyphListing& listing = *fixture.listing;
    const QIcon icon = solidIcon(Qt::magenta);
    // The third key is a token far wider than a row is high, which tests the upper limit of the
    // square.
    listing.tokenIcons = {{"NOT", icon}, {"f", icon}, {QString(200, 'w'), icon}};
    const QString wide = QString(200, 'w') + "(1)";
    for (const QString& text : {QString("NOT x"), QString("f(1)"), wide}) {
        const std::vector<GlyphTokenHit> hits = glyphHits(listing, text);
        // An assertion, because hits[0] is read next.
        ASSERT_EQ(hits.size(), 1u) << text.toStdString();
        const QRect square = hits[0].square;
        EXPECT_EQ(square.width(), square.height());
        EXPECT_GE(square.width(), 1);
        // The square cannot grow with the token's width beyond the row height less 4 pixels.
        EXPECT_LE(square.width(), listing.rowHeight - 4);
        // 40 and 100 are the line's origin from glyphHits, so the icon may not stick out above or
        // to the left of it.
        EXPECT_GE(square.top(), 40);
        EXPECT_LE(square.bottom(), 40 + listing.rowHeight);
        EXPECT_GE(square.left(), 100);
    }
}

bool near(QRgb pixel, const QColor& color, int tolerance)
{
    // Each channel is compared on its own; one that is off by more than the tolerance is enough to
    // fail.
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

int countNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 6)
{
    // bottom() and right() of a QRect are the last pixels inside it, hence the loops run up to and
    // including them.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixel(x, y), color, tolerance)) ++count;
    return count;
}

QColor over(const QColor& base, const QColor& tint)
{
    // Blends the tint over an opaque base by the tint's alpha, as the painter does for a band.
    // With an alpha of 0.25 a base channel of 200 under a tint of 0 becomes 150.
    const double a = tint.alphaF();
    return QColor::fromRgbF(base.redF() * (1 - a) + tint.redF() * a, base.greenF() * (1 - a) + tint.greenF() * a,
                            base.blueF() * (1 - a) + tint.blueF() * a);
}

// Rows 2 to 6: an error, a breakpoint, the executing statement, a string and
// a read-only declaration whose marker has an icon.
struct PaintedListing : ListingFixture {
    explicit PaintedListing(bool dark)
    {
        listing->setPalette(vek_test::listingPalette(dark));
        addStatement(body, "err", "io.print", "print x");
        addStatement(body, "bp", "io.print", "print y");
        addStatement(body, "run", "io.print", "print z");
        addStatement(body, "str", "io.print", "print \"hello world\"");
        addStatement(body, "ro", "declare", kReadonly + "int64 M ← 1");
        // The icon is in place before rebuildRows, so the widths are measured with it.
        listing->tokenIcons.insert(kReadonly, solidIcon(Qt::magenta));
        listing->rebuildRows();
        listing->setMarkers({{1, 2}});
        listing->setExecutionState("run", "paused", {"bp"});
        // Seven rows, 0 to 6, so the top of row 7 is the end of the last one; the margin closes
        // the picture.
        listing->resize(640, rowTop(7) + listing->margin);
    }
    QRect rowArea(int row) const { return QRect(0, rowTop(row), listing->width(), listing->rowHeight); }
};

// The parameter is true for the dark palette and false for the light one.
class ListingPicture : public ::testing::TestWithParam<bool> {};

TEST_P(ListingPicture, FixedColoursAndTokenColours)
{
    const bool dark = GetParam();
    PaintedListing fixture(dark);
    const QImage image = fixture.listing->grab().toImage();
    const QColor base = vek_test::listingPalette(dark).color(QPalette::Base);
    // Close to the right edge there is no text, so a pixel there shows only the row's background
    // and bands.
    const int right = fixture.listing->width() - 4;

    const QColor errorBand = over(base, listing_colors::diagnosticBand(2));
    // The left edge of an error row is a solid stripe, while the rest of the row has the band
    // blended over the base.
    EXPECT_TRUE(near(image.pixel(1, fixture.rowMiddle(2)), QColor("#e34e4e"), 1));
    EXPECT_TRUE(near(image.pixel(right, fixture.rowMiddle(2)), errorBand, 2));
    EXPECT_TRUE(near(image.pixel(10, fixture.rowMiddle(3)), QColor("#ef6464"), 1));
    // A breakpoint draws its mark in the gutter but does not tint the row, so the background must
    // match exactly.
    EXPECT_TRUE(near(image.pixel(right, fixture.rowMiddle(3)), base, 0));
    EXPECT_TRUE(near(image.pixel(right, fixture.rowMiddle(4)), over(base, listing_colors::executionBand()), 2));

    const QColor string = dark ? QColor("#9ed5a5") : QColor("#246b32");
    const QColor otherString = dark ? QColor("#246b32") : QColor("#9ed5a5");
    EXPECT_GT(countNear(image, fixture.rowArea(5), string), 0);
    // The other variant's colour must be absent; finding it would mean that the palette did not
    // choose the token colours.
    EXPECT_EQ(countNear(image, fixture.rowArea(5), otherString), 0);
    EXPECT_EQ(countNear(image, fixture.rowArea(2), string), 0);

    // Read while painting, so a new grab is enough and no rebuild is needed. The string loses its
    // colour but the marker keeps its icon.
    fixture.listing->syntaxColors = false;
    const QImage plain = fixture.listing->grab().toImage();
    EXPECT_EQ(countNear(plain, fixture.rowArea(5), string), 0);
    EXPECT_GT(countNear(plain, fixture.rowArea(6), Qt::magenta, 0), 0);
}

TEST_P(ListingPicture, ExecutionNoteFollowsTheLineAndBandsStack)
{
    const bool dark = GetParam();
    PaintedListing fixture(dark);
    GlyphListing& listing = *fixture.listing;
    const QColor base = vek_test::listingPalette(dark).color(QPalette::Base);
    const int x0 = listing.margin + listing.gutterWidth;
    const double lineWidth = listing.drawLine(nullptr, "print z", listing.rowFont(false, false), 0, 0, false, nullptr);
    const int noteStart = x0 + 33 + int(std::ceil(lineWidth)) + 18;

    const QImage image = listing.grab().toImage();
    const QColor note = dark ? QColor("#dcad55") : QColor("#855300");
    const QRect row = fixture.rowArea(4);
    EXPECT_GT(countNear(image, row, note, 4), 0);
    // Nothing in the note's colour may appear left of its start, so the note cannot overlap the
    // statement.
    EXPECT_EQ(countNear(image, QRect(0, row.top(), noteStart - 1, row.height()), note, 4), 0);

    // Child 2 is the run statement in row 4, which is then both selected and executing.
    fixture.tree.setCurrentItem(fixture.body->child(2));
    const QImage selected = listing.grab().toImage();
    // The selection band goes down first and the execution band over it. Both are translucent, so
    // the other order would give another colour.
    const QColor expected = over(over(base, listing_colors::selectionBand()), listing_colors::executionBand());
    EXPECT_TRUE(near(selected.pixel(listing.width() - 4, fixture.rowMiddle(4)), expected, 2));
}

TEST_P(ListingPicture, MarkerWithIconIsDrawnAsItsIcon)
{
    PaintedListing fixture(GetParam());
    const QImage withIcon = fixture.listing->grab().toImage();
    // Asking for more than 100 exact pixels shows that a filled icon was drawn and not a few stray
    // edge pixels.
    EXPECT_GT(countNear(withIcon, fixture.rowArea(6), Qt::magenta, 0), 100);

    // The icons are looked up while painting, so clearing them works without a rebuild.
    fixture.listing->tokenIcons.clear();
    const QImage withoutIcon = fixture.listing->grab().toImage();
    EXPECT_EQ(countNear(withoutIcon, fixture.rowArea(6), Qt::magenta, 0), 0);
}

TEST_P(ListingPicture, ExposedPartIsTheSamePicture)
{
    PaintedListing fixture(GetParam());
    // Selects the breakpoint statement in row 3, so the upper edge of the part cuts through a
    // selection band as well.
    fixture.tree.setCurrentItem(fixture.body->child(1));
    for (const int zoom : {100, 150}) {
        fixture.listing->zoom = zoom;
        fixture.listing->updateMinimumSize();
        fixture.listing->resize(fixture.listing->minimumSize().expandedTo(QSize(640, 0)));
        const QImage whole = fixture.listing->grab().toImage();
        // Cuts across rows on purpose, so that rows straddle both edges.
        const int height = fixture.listing->rowHeight * 2 * zoom / 100;
        // From the middle of row 3 to the middle of row 5, scaled by the zoom. The multiplication
        // comes before the division to keep the integer result exact: a row height of 30 at 150
        // percent gives a part 90 pixels high.
        const QRect part(0, fixture.rowMiddle(3) * zoom / 100, whole.width(), height);
        const QImage exposed = fixture.listing->grab(part).toImage();
        // Compared pixel for pixel: painting only an exposed part must not shift, skip or double
        // anything at its edges.
        EXPECT_EQ(exposed, whole.copy(part)) << zoom;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ListingPicture, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Used as the suffix of the test names, so that a failure names the
                             // palette.
                             return std::string(info.param ? "Dark" : "Light");
                         });

TEST(GlyphListingFonts, RowFontsFollowTheSettings)
{
    ListingFixture fixture;
    GlyphListing& listing = *fixture.listing;
    // The first flag picks the smaller 10 point font in the widget's own family even while
    // fixedFont is set; the second makes the font italic.
    EXPECT_EQ(listing.rowFont(false, false).pointSize(), 12);
    EXPECT_TRUE(listing.rowFont(false, false).fixedPitch());
    EXPECT_EQ(listing.rowFont(true, false).pointSize(), 10);
    EXPECT_EQ(listing.rowFont(true, false).family(), listing.font().family());
    EXPECT_TRUE(listing.rowFont(false, true).italic());
    listing.fixedFont = false;
    EXPECT_EQ(listing.rowFont(false, false).family(), listing.font().family());
    listing.printing = true;
    const QFont printed = listing.rowFont(false, false);
    // For printing the 12 points are turned into pixels by the widget's vertical resolution: at 96
    // dpi, 12 * 96 / 72 = 16. The size never drops below 1.
    EXPECT_EQ(printed.pixelSize(), std::max(1, int(std::lround(12 * listing.logicalDpiY() / 72.0))));
}

TEST(GlyphListingFonts, PrintingUsesTheLightVariant)
{
    ListingFixture fixture;
    fixture.listing->setPalette(vek_test::listingPalette(true));
    QTreeWidgetItem* loop = addStatement(fixture.body, "w", "flow.while", "while");
    EXPECT_EQ(fixture.listing->guideColor(loop), QColor("#499bd7"));
    fixture.listing->printing = true;
    // The palette is still dark, yet printing takes the light colour. guideColor works it out on
    // each call, so no rebuild is needed here, unlike for the colours stored in the guides.
    EXPECT_EQ(fixture.listing->guideColor(loop), QColor("#155b91"));
}

}  // namespace
}  // namespace vek
