/*
 * Shows a popup with a picture and description of the glyph under the pointer. open starts a
 * timer, and at each tick update checks that the lens may stay open, finds the glyph key at the
 * cursor and then shows, hides or keeps the popup. glyphKeyAt picks the lookup by the widget under
 * the pointer: the listing's rows are computed from coordinates, while the tree and the lists are
 * asked for their items. hidePopup leaves the timer running, whereas close stops it.
 */
#include "editor/window/glyph_lens.h"

#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "glyphregistry/glyph_background.h"
#include "glyphregistry/glyph_catalog.h"
#include "glyphregistry/glyph_lens_text.h"
#include "glyphregistry/glyph_maps.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

constexpr int kRefreshMillis = 65;
constexpr int kPictureSize = 144;
constexpr int kTextWidth = 340;
constexpr int kContextLength = 240;
constexpr int kListingPictureSize = 24;
// From a row's indentation to its line text: the picture and the gap after it.
constexpr int kLineTextOffset = 33;
constexpr int kCursorDistance = 22;
// The role of a palette item's key or operator token.
constexpr int kPaletteKeyRole = Qt::UserRole;

QString cutContext(const QString& text)
{
    return text.left(kContextLength);
}

}  // namespace

GlyphLens::GlyphLens(LensViews views, QObject* parent)
    : QObject(parent), mouseButtons([] { return QGuiApplication::mouseButtons(); }), views_(std::move(views))
{
    createPopup();
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMillis);
    connect(timer_, &QTimer::timeout, this, [this] { update(); });
}

GlyphLens::~GlyphLens() = default;

void GlyphLens::createPopup()
{
    // The popup must take neither input nor activation: windowAvailable requires the lens's window
    // to stay active, so a popup that activated itself would end the lens at the next tick. That
    // window is its parent and deletes it.
    popup_ = new QFrame(views_.window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                                          Qt::WindowDoesNotAcceptFocus);
    popup_->setObjectName(QStringLiteral("glyphLensPopup"));
    popup_->setAttribute(Qt::WA_ShowWithoutActivating);
    popup_->setAttribute(Qt::WA_TransparentForMouseEvents);
    popup_->setAutoFillBackground(true);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(popup_);
    picture_ = new QLabel(popup_);
    picture_->setFixedSize(kPictureSize, kPictureSize);
    text_ = new QLabel(popup_);
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setFixedWidth(kTextWidth);
    layout->addWidget(picture_, 0, Qt::AlignTop);
    layout->addWidget(text_, 0, Qt::AlignTop);
}

QString GlyphLens::glyphKeyAt(QPoint global, QString* context, bool strict) const
{
    QWidget* widget = QApplication::widgetAt(global);
    if (!widget) return QString();
    if (widget == views_.listing) return listingGlyphKeyAt(*views_.listing, widget->mapFromGlobal(global), context);
    // Item views draw in a viewport, which is the widget found under the pointer, so their
    // viewports are compared; the listing is compared itself.
    if (widget == views_.programTree->viewport()) return treeGlyphKeyAt(global, context, strict);
    for (QListWidget* list : {views_.paletteList, views_.libraryList, views_.operatorsList}) {
        if (widget != list->viewport()) continue;
        const QString key = listGlyphKeyAt(list, global, strict);
        // Operator items carry a token, which is translated to a glyph key here.
        return list == views_.operatorsList && !key.isEmpty() ? operatorTokenGlyphKey(key) : key;
    }
    return QString();
}

QString GlyphLens::treeGlyphKeyAt(QPoint global, QString* context, bool strict) const
{
    QTreeWidget& tree = *views_.programTree;
    const QPoint point = tree.viewport()->mapFromGlobal(global);
    QTreeWidgetItem* item = tree.itemAt(point);
    if (!item) return QString();
    // When strict, the pointer must be on the icon, not just on the row; update asks for this
    // while the lens is held by the mouse.
    if (strict && !itemIconContains(tree, tree.visualItemRect(item), item->icon(0), item->text(0), point))
        return QString();
    if (context) *context = cutContext(item->text(0));
    return itemRoleText(item, GlyphKeyRole);
}

QString GlyphLens::listGlyphKeyAt(QListWidget* list, QPoint global, bool strict) const
{
    const QPoint point = list->viewport()->mapFromGlobal(global);
    QListWidgetItem* item = list->itemAt(point);
    if (!item) return QString();
    if (strict && !itemIconContains(*list, list->visualItemRect(item), item->icon(), item->text(), point))
        return QString();
    return item->data(kPaletteKeyRole).toString();
}

bool GlyphLens::canShow(const QString& key) const
{
    return !key.isEmpty() && !catalogEntry(key).isEmpty() && !views_.glyphMaps().icons.value(key).isNull();
}

void GlyphLens::open(bool heldByMouse)
{
    active_ = true;
    heldByMouse_ = heldByMouse;
    // The timer starts before update runs, because update may call close, which stops it; the
    // other order would leave it running on a closed lens.
    timer_->start();
    update();
}

bool GlyphLens::windowAvailable() const
{
    return QApplication::activeWindow() == views_.window && !QApplication::activeModalWidget() &&
           !QApplication::activePopupWidget();
}

void GlyphLens::update()
{
    const bool stillHeld = !heldByMouse_ || (mouseButtons() & Qt::RightButton);
    if (!stillHeld || !active_ || !windowAvailable()) {
        close();
        return;
    }
    const QPoint cursor = QCursor::pos();
    QString context;
    const QString key = glyphKeyAt(cursor, &context, heldByMouse_);
    if (!canShow(key)) {
        // Off a glyph only the popup goes; the timer runs on, so the lens returns over the next
        // glyph.
        hidePopup();
        return;
    }
    // The context is part of the comparison, so the same glyph on a row with other text is shown
    // anew. With both unchanged, the popup stays where it is and does not follow the pointer.
    const QString shown = key + QLatin1Char('\n') + context;
    if (shown == shownGlyph_ && popup_->isVisible()) return;
    shownGlyph_ = shown;
    show(key, context, cursor);
}

void GlyphLens::show(const QString& key, const QString& context, QPoint cursor)
{
    QToolTip::hideText();
    text_->setText(glyphLensHtml(catalogEntry(key), key, context, views_.english()));
    picture_->setPixmap(glyphLensPicture(views_.glyphMaps().icons.value(key), glyphBackgroundColor()));
    // The size must be settled for the new text before lensPosition uses it.
    popup_->adjustSize();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        hidePopup();
        return;
    }
    popup_->move(lensPosition(cursor, popup_->size(), screen->availableGeometry()));
    popup_->show();
}

void GlyphLens::hidePopup()
{
    popup_->hide();
    shownGlyph_.clear();
}

void GlyphLens::close()
{
    active_ = false;
    heldByMouse_ = false;
    timer_->stop();
    hidePopup();
}

QString listingGlyphKeyAt(const GlyphListing& listing, QPoint point, QString* context)
{
    // zoom is a percentage, and the layout below is in unzoomed pixels: at 200, x 101 becomes 50.
    // floor turns -1 into -1, where a plain cast of -0.5 would give 0.
    const double scale = listing.zoom / 100.0;
    const int px = static_cast<int>(std::floor(point.x() / scale));
    const int py = static_cast<int>(std::floor(point.y() / scale));
    if (py < listing.margin || listing.rowHeight <= 0) return QString();
    // The check above keeps the difference from being negative and the divisor positive. With
    // margin 10 and row height 30, py 75 gives row 2.
    const std::size_t index = static_cast<std::size_t>((py - listing.margin) / listing.rowHeight);
    if (index >= listing.rows.size()) return QString();
    const ListingRow& row = listing.rows[index];
    if (row.placeholder) return QString();
    const int x0 = row.depth * listing.indentStep + listing.gutterWidth + listing.margin;
    const int rowTop = listing.margin + static_cast<int>(index) * listing.rowHeight;
    const QString text = listing.rowText(row);
    if (context) *context = cutContext(text);
    const QRect picture(x0, rowTop + (listing.rowHeight - kListingPictureSize) / 2, kListingPictureSize,
                        kListingPictureSize);
    if (picture.contains(px, py)) return itemRoleText(row.item, GlyphKeyRole);
    // The picture covers 24 pixels from x0 and the text starts at 33, so the gap between them
    // yields no glyph.
    if (px < x0 + kLineTextOffset) return QString();
    std::vector<GlyphTokenHit> hits;
    // Called without a painter, just to collect the token squares; they are compared with px and
    // py, so they must be in unzoomed coordinates too.
    listing.drawLine(nullptr, text, listing.fontForRow(row), x0 + kLineTextOffset, rowTop, isCommentItem(row.item),
                     &hits);
    const auto hit = std::find_if(hits.begin(), hits.end(),
                                  [px, py](const GlyphTokenHit& token) { return token.square.contains(px, py); });
    return hit == hits.end() ? QString() : hit->glyphKey;
}

bool itemIconContains(const QAbstractItemView& view, const QRect& itemRect, const QIcon& icon, const QString& text,
                      QPoint point)
{
    if (icon.isNull()) return false;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = itemRect;
    option.icon = icon;
    option.text = text;
    option.decorationSize = view.iconSize();
    // Without HasDecoration the style would reserve no place for the icon.
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.decorationAlignment = Qt::AlignCenter;
    option.decorationPosition = QStyleOptionViewItem::Left;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, &view).contains(point);
}

QPoint lensPosition(QPoint cursor, QSize size, const QRect& available)
{
    int x = cursor.x() + kCursorDistance;
    int y = cursor.y() + kCursorDistance;
    // On an area of 1920 by 1080 at the origin, a popup 500 wide and a cursor at x 1800 give 1822;
    // that would pass the right edge, 1919, so x flips to 1278.
    if (x + size.width() > available.right()) x = cursor.x() - size.width() - kCursorDistance;
    if (y + size.height() > available.bottom()) y = cursor.y() - size.height() - kCursorDistance;
    // The left and top limits are applied last, so they win when the popup is larger than the
    // area.
    x = std::max(available.left(), std::min(x, available.right() - size.width() + 1));
    y = std::max(available.top(), std::min(y, available.bottom() - size.height() + 1));
    return {x, y};
}

}  // namespace vek
