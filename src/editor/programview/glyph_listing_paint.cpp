// Painting of the listing: rows, guides, gutter and the line routine shared
// with print and export.
#include "glyph_listing.h"

#include "item_roles.h"
#include "listing_tokens.h"

#include "glyphregistry/glyph_key_rules.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

// Offsets in unzoomed pixels from a row's x0: the 24-pixel icon leaves a gap of 9 before the text
// at 33, and the execution note, at 51 plus the text width, starts 18 past the end of the text.
constexpr int kGlyphSize = 24;
constexpr int kTextOffset = 33;
constexpr int kNoteOffset = 51;
const QChar kMinusSign(0x2212);

QString nodeId(const QTreeWidgetItem* item) { return item->data(0, NodeIdRole).toString(); }


// The rest of the line after a token, blanks skipped, opens a call.
bool opensCall(const QString& text, int from)
{
    // Decided by the first character that is not blank, so a name followed by blanks and a
    // parenthesis still counts; reaching the end of the line gives false.
    for (int i = from; i < text.size(); ++i) {
        if (text.at(i).isSpace()) continue;
        return text.at(i) == QLatin1Char('(');
    }
    return false;
}

QString iconKeyOfToken(const QString& text, const ListingToken& token)
{
    // A marker's key is built from its single character, because the token may have been matched
    // with or without the two blanks that the key contains.
    if (token.tokenClass == ListingTokenClass::Marker) return markerIconKey(text.at(token.start));
    return text.mid(token.start, token.length);
}

bool mayBeGlyphToken(const QString& text, const ListingToken& token, const QString& word)
{
    if (token.tokenClass == ListingTokenClass::Marker) return true;
    if (token.tokenClass != ListingTokenClass::Identifier) return false;
    // A name that is neither a logic word nor followed by a parenthesis stays text, even if an
    // icon exists under the same key.
    return isLogicWord(word) || opensCall(text, token.start + token.length);
}

struct GlyphToken {
    int start = 0;
    int length = 0;
    QString iconKey;
};

// The colour ranges of a line's tokens. Tokens that have an icon become glyph
// tokens: listed, and drawn transparent even without syntax colours.
QVector<QTextLayout::FormatRange> tokenFormats(const QString& text, const QHash<QString, QIcon>& icons,
                                               bool syntaxColors, bool dark, std::vector<GlyphToken>& glyphTokens)
{
    QVector<QTextLayout::FormatRange> formats;
    for (const ListingToken& token : tokenizeListingLine(text)) {
        const QString word = text.mid(token.start, token.length);
        QColor color;
        if (mayBeGlyphToken(text, token, word)) {
            const QString key = iconKeyOfToken(text, token);
            const auto icon = icons.constFind(key);
            if (icon != icons.constEnd() && !icon->isNull()) {
                // The token stays in the layout and is only made transparent, so it still takes up
                // its width and the icon has room where the word would be.
                glyphTokens.push_back({token.start, token.length, key});
                color = Qt::transparent;
            }
        }
        // Transparent is a valid colour, so a glyph token skips this lookup. A marker without an
        // icon ends up with no valid colour and is drawn with the line's pen.
        if (!color.isValid()) color = tokenColor(token.tokenClass, word, dark);
        // Without syntax colours only the ranges with alpha 0 survive, which are those hidden
        // under icons.
        if (!color.isValid() || (!syntaxColors && color.alpha() != 0)) continue;
        QTextLayout::FormatRange range;
        range.start = token.start;
        range.length = token.length;
        range.format.setForeground(color);
        formats.push_back(range);
    }
    return formats;
}

// The square an icon covers over its token: at most rowHeight - 4 and at least
// one pixel wide, centred on the token and the row.
QRect glyphSquare(const QTextLine& line, const GlyphToken& token, double x, double y, int rowHeight)
{
    const double x1 = line.cursorToX(token.start);
    const double x2 = line.cursorToX(token.start + token.length);
    const int tokenWidth = std::max(1, int(std::floor(x2 - x1)));
    // With rowHeight 30, a token 60 wide gets a square of side 26, shifted 17 right and 2 down; a
    // token 10 wide gets side 10, shifted 0 right and 10 down.
    const int side = std::min(rowHeight - 4, tokenWidth);
    return QRect(int(std::lround(x + x1 + (tokenWidth - side) / 2.0)), int(std::lround(y + (rowHeight - side) / 2.0)),
                 side, side);
}

}  // namespace

bool GlyphListing::darkVariant() const
{
    // Lightness runs from 0 to 255. While printing, the light variant is used whatever the
    // widget's palette is.
    return !printing && palette().color(QPalette::Base).lightness() < 100;
}

QFont GlyphListing::rowFont(bool placeholder, bool italic) const
{
    // Placeholder rows keep the widget's own font family at 10 points; the fixed font applies to
    // statement rows alone, and only while fixedFont is set.
    const bool monospace = !placeholder && fixedFont;
    QFont font = monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : this->font();
    const int pointSize = placeholder ? 10 : 12;
    font.setPointSize(pointSize);
    if (monospace) {
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        font.setFixedPitch(true);
        font.setKerning(false);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.65);
    }
    // The pixel size replaces the point size and comes from the widget's resolution, not the
    // printer's, so text stays in proportion to rowHeight and the other pixel geometry. At 96 dpi,
    // 12 points become 16 pixels and 10 points become 13.
    if (printing) font.setPixelSize(std::max(1, int(std::lround(pointSize * logicalDpiY() / 72.0))));
    font.setItalic(italic);
    return font;
}

QFont GlyphListing::fontForRow(const ListingRow& row) const
{
    // Has to choose the same font as paintRow does, italic for comments and never for
    // placeholders, or widths measured with it would not fit the painted text.
    return rowFont(row.placeholder, !row.placeholder && isCommentItem(row.item));
}

QColor GlyphListing::guideColor(const QTreeWidgetItem* owner) const
{
    // A null owner yields an empty kind, which falls through to the default guide colour.
    const QString kind = owner ? owner->data(0, KindRole).toString() : QString();
    return guideColorForKind(kind, darkVariant());
}

// Works in three modes: with neither painter nor hits it only measures; with hits alone it lays
// the line out and reports the squares without painting; with a painter it draws, and also reports
// if hits is given. x is the left edge of the text, not of the row.
double GlyphListing::drawLine(QPainter* painter, const QString& text, const QFont& font, double x, double y,
                              bool comment, std::vector<GlyphTokenHit>* hits) const
{
    // Colours never change a line's width, so plain measuring skips the tokens.
    if (!painter && !hits) return QFontMetricsF(font, this).horizontalAdvance(text);

    std::vector<GlyphToken> glyphTokens;
    // Tied to the widget as its paint device, so that the layout uses the same resolution as the
    // plain measuring above, even when the painter draws elsewhere. The cast is needed because the
    // constructor takes a non-const device.
    QTextLayout layout(text, font, const_cast<GlyphListing*>(this));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Comments are not tokenized: they get no colours, and glyphTokens stays empty, so no icons or
    // hits either.
    if (!comment) layout.setFormats(tokenFormats(text, tokenIcons, syntaxColors, darkVariant(), glyphTokens));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Only one line is ever created, so the width is made far larger than any usual line and
    // wrapping is off; otherwise the rest of the text would be lost.
    if (line.isValid()) line.setLineWidth(1000000);
    layout.endLayout();
    if (!line.isValid()) return 0;

    if (painter) {
        const QColor pen = printing ? listing_colors::printedLinePen(comment)
                                    : palette().color(comment ? QPalette::Mid : QPalette::Text);
        // This pen colours the text that has no format range of its own.
        painter->setPen(pen);
        layout.draw(painter, QPointF(x, y + (rowHeight - line.height()) / 2));
    }
    // Icons go on after the text, into the gaps left by the transparent tokens.
    for (const GlyphToken& token : glyphTokens) {
        const QRect square = glyphSquare(line, token, x, y, rowHeight);
        // Two keys are in play: iconKey finds the icon in tokenIcons, while glyphKey finds the
        // picture in svgCache and is what hits receives.
        const QString glyphKey = tokenGlyphKey(token.iconKey);
        if (hits) hits->push_back({square, glyphKey});
        if (!painter) continue;
        const QIcon icon = tokenIcons.value(token.iconKey);
        if (printing)
            drawCachedGlyph(*this, *painter, glyphKey, square, icon);
        else
            icon.paint(painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    return line.naturalTextWidth();
}

QString GlyphListing::placeholderText(const ListingRow& row) const
{
    // The root test comes first, since a root shows its own title. An "else" block shows its title
    // whether or not it has statements; the remaining blocks show the insertion prompt.
    if (!row.item->parent()) return row.item->text(0);
    if (row.item->data(0, BlockMemberRole).toString() == QLatin1String("else"))
        return english ? QStringLiteral("Else") : QStringLiteral("Altrimenti");
    return english ? QStringLiteral("+ insert in block") : QStringLiteral("+ inserisci nel blocco");
}

void GlyphListing::paintGuides(QPainter& painter, int firstRow, int lastRow) const
{
    const QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    for (const ListingGuide& guide : guides) {
        // Both ranges are inclusive, so a guide that shares just one row with the painted range is
        // still drawn.
        if (guide.lastRow < firstRow || guide.firstRow > lastRow) continue;
        const bool isCurrent = guide.item == current;
        QColor color = guide.color;
        color.setAlpha(isCurrent ? 255 : 160);
        painter.setPen(QPen(color, isCurrent ? 4 : 2, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        // The guide runs 10 pixels left of its rows' x0. With the default sizes, depth 2 puts it
        // at 24 + 50 + 50 - 10 = 114, and rows 3 to 5 make it span y 116 to 202, two pixels inside
        // the rows at each end.
        const int x = margin + gutterWidth + guide.depth * indentStep - 10;
        painter.drawLine(x, margin + rowHeight * guide.firstRow + 2, x, margin + rowHeight * (guide.lastRow + 1) - 2);
    }
}

void GlyphListing::paintGutter(QPainter& painter, const ListingRow& row, int y, int line) const
{
    const auto marker = markers.find(line);
    // A line of 0 means the row's id has no number, so a marker stored under 0 must not colour it.
    const bool marked = line > 0 && marker != markers.end();
    painter.setFont(rowFont(false, false));
    painter.setPen(marked ? listing_colors::diagnosticStrip(marker->second) : palette().color(QPalette::Mid));
    painter.drawText(QRect(20, y, gutterWidth - 36, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(line));
    // Only items with children, that is statements owning blocks, get a fold mark: plus when the
    // id is in foldedIds, minus otherwise.
    if (row.item->childCount() == 0) return;
    painter.setPen(palette().color(QPalette::Mid));
    const QString mark = foldedIds.count(nodeId(row.item)) ? QStringLiteral("+") : QString(kMinusSign);
    painter.drawText(QRect(gutterWidth - 10, y, 20, rowHeight), Qt::AlignCenter, mark);
}

void GlyphListing::paintExecutionNote(QPainter& painter, double lineEnd, int y, int visibleWidth) const
{
    const int x = int(lineEnd);
    painter.setPen(listing_colors::executionNote(darkVariant()));
    painter.setFont(rowFont(false, false));
    // A line may end beyond the visible width; the width is then held at 0 instead of going
    // negative.
    painter.drawText(QRect(x, y, std::max(0, visibleWidth - x), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     executionNote);
}

// Expects a valid index and a painter already scaled by zoom. The backgrounds come first, then
// gutter, icon and text, so that no band covers the text.
void GlyphListing::paintRow(QPainter& painter, int index, int visibleWidth) const
{
    const ListingRow& row = rows[size_t(index)];
    const int y = margin + index * rowHeight;
    const int x0 = margin + gutterWidth + row.depth * indentStep;
    // A placeholder row gets its text alone: no number, fold mark, icon, marker or breakpoint.
    if (row.placeholder) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.setFont(rowFont(true, false));
        painter.drawText(QRect(x0, y, visibleWidth - x0, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         placeholderText(row));
        return;
    }

    const QString id = nodeId(row.item);
    const bool executing = !executionId.isEmpty() && executionId == id;
    // An id missing from lineOfId yields 0, which the check below treats as no line.
    const int line = lineOfId.value(id);
    const auto marker = markers.find(line);
    if (line > 0 && marker != markers.end()) {
        painter.fillRect(QRect(0, y, visibleWidth, rowHeight), listing_colors::diagnosticBand(marker->second));
        painter.fillRect(QRect(0, y, 3, rowHeight), listing_colors::diagnosticStrip(marker->second));
    }
    // The band is translucent, so a diagnostic band painted before it still shows through.
    if (executing) painter.fillRect(QRect(0, y, visibleWidth, rowHeight), listing_colors::executionBand());
    if (breakpoints.count(id)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(listing_colors::breakpointDot());
        painter.drawEllipse(QPoint(10, y + rowHeight / 2), 5, 5);
        painter.setBrush(Qt::NoBrush);
    }
    paintGutter(painter, row, y, line);

    row.item->icon(0).paint(&painter, QRect(x0, y + (rowHeight - kGlyphSize) / 2, kGlyphSize, kGlyphSize),
                            Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    const bool comment = isCommentItem(row.item);
    // The returned width places the execution note, so the note follows the text actually drawn.
    const double width = drawLine(&painter, rowText(row), rowFont(false, comment), x0 + kTextOffset, y, comment,
                                  nullptr);
    if (executing) paintExecutionNote(painter, x0 + kNoteOffset + std::ceil(width), y, visibleWidth);
}

void GlyphListing::paintEvent(QPaintEvent* event)
{
    const double scale = zoom / 100.0;
    // Converts the widget's width to unzoomed pixels, rounded up to reach the right edge: 900 at
    // zoom 150 gives 600.
    const int visibleWidth = int(std::ceil(width() / scale));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Must run before the painter is scaled, because the event's rectangle is in widget
    // coordinates.
    painter.fillRect(event->rect(), palette().base());
    painter.scale(scale, scale);
    // Also protects the clamp below, whose upper bound would be -1 without rows.
    if (rows.empty()) return;

    // Only the rows the exposed rectangle reaches are painted.
    const int count = int(rows.size());
    const QRect exposed = event->rect();
    const auto rowAt = [&](double widgetY) {
        // Undoes zoom and margin, then clamps so that points in the margins map to the first or
        // last row. With default sizes at zoom 100, an exposed y from 100 to 199 gives rows 2 to
        // 5.
        return std::clamp(int(std::floor((widgetY / scale - margin) / rowHeight)), 0, count - 1);
    };
    const int firstRow = rowAt(exposed.top());
    const int lastRow = rowAt(exposed.bottom() + 1);

    const QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    // Selection bands are painted for all exposed rows first, so the guides that cross them lie on
    // top.
    for (int i = firstRow; i <= lastRow; ++i) {
        const QTreeWidgetItem* item = rows[size_t(i)].item;
        if (item->isSelected() || item == current)
            painter.fillRect(QRect(0, margin + i * rowHeight, visibleWidth, rowHeight),
                             listing_colors::selectionBand());
    }
    paintGuides(painter, firstRow, lastRow);
    for (int i = firstRow; i <= lastRow; ++i) paintRow(painter, i, visibleWidth);
}

void drawCachedGlyph(const GlyphListing& listing, QPainter& painter, const QString& key, const QRectF& rect,
                     const QIcon& fallback)
{
    // A key without cached bytes gives empty data, which makes the renderer invalid and leads to
    // the fallback. The bytes are parsed anew on each call.
    QSvgRenderer renderer(listing.svgCache.value(key));
    if (renderer.isValid())
        renderer.render(&painter, rect);
    else
        fallback.paint(&painter, rect.toAlignedRect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

}  // namespace vek
