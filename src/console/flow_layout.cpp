/*
 * Wraps a row of items onto lines, using one routine, arrange(), both to measure the height for a
 * width and to place the items, so the two cannot disagree. The items sit in a single list, and
 * firstTrailing_ is the index in it where the right-aligned ones begin. Empty items, such as
 * hidden widgets, keep their index but take no space.
 */
#include "console/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace vek {
namespace {

// One line of items: [first, end), with the spacing between them counted.
struct Line {
    int first = 0;
    int end = 0;
    int width = 0;
    // Width of the line's trailing items alone, with the spacing between them; it tells where the
    // right-aligned block starts.
    int trailingWidth = 0;
    int height = 0;
};

// A width of 0 stands for a line without items, which gets no spacing: with spacing 6, items of 40
// and 30 give 40, then 76.
int addedWidth(int lineWidth, int itemWidth, int spacing)
{
    return lineWidth == 0 ? itemWidth : lineWidth + spacing + itemWidth;
}

}  // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, and takeAt(0) ends the loop by returning null once the list is
    // empty.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::startTrailingItems()
{
    firstTrailing_ = items_.size();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return items_.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // value() yields null for an index out of range, which Qt expects when it walks a layout.
    return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    // Keeps the mark on the same item: with the mark at 5, taking item 2 moves it to 4.
    if (firstTrailing_ > index)
        --firstTrailing_;
    return items_.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// As narrow as the widest item; as tall as one line of them. Items keep
// their preferred size, so that no text is cut.
QSize FlowLayout::minimumSize() const
{
    QSize size(0, 0);
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Every item on one line.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width = addedWidth(width, item->sizeHint().width(), spacingOrDefault());
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    // The base class stores the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::spacingOrDefault() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget* parent = parentWidget();
    return parent ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent) : 6;
}

int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int spacing = spacingOrDefault();
    const int trailingFrom = firstTrailing_ < 0 ? items_.size() : firstTrailing_;
    std::vector<Line> lines;
    Line line;
    for (int index = 0; index < items_.size(); ++index) {
        if (items_[index]->isEmpty())
            continue;
        const QSize size = items_[index]->sizeHint();
        // With 100 to fill, spacing 6 and three items of 40, the widths run 40, 86, 132, so the
        // third wraps. The first item of a line is accepted at any width, or an oversized one
        // would leave an empty line.
        if (line.width > 0 && addedWidth(line.width, size.width(), spacing) > area.width()) {
            lines.push_back(line);
            line = Line{index};
        }
        line.width = addedWidth(line.width, size.width(), spacing);
        if (index >= trailingFrom)
            line.trailingWidth = addedWidth(line.trailingWidth, size.width(), spacing);
        line.height = std::max(line.height, size.height());
        line.end = index + 1;
    }
    if (line.width > 0)
        lines.push_back(line);

    int top = area.top();
    for (const Line& placed : lines) {
        int left = area.left();
        bool trailing = false;
        for (int index = placed.first; index < placed.end; ++index) {
            QLayoutItem* item = items_[index];
            if (item->isEmpty())
                continue;
            if (index >= trailingFrom && !trailing) {
                // QRect::right() is the last pixel inside, hence the + 1. The maximum keeps the
                // trailing block from sliding over the items before it.
                left = std::max(left, area.right() + 1 - placed.trailingWidth);
                trailing = true;
            }
            const QSize size = item->sizeHint();
            if (place)
                item->setGeometry(QRect(QPoint(left, top + (placed.height - size.height()) / 2), size));
            left += size.width() + spacing;
        }
        top += placed.height + spacing;
    }
    // The loop adds one spacing too many after the last line: heights 20 and 30 with spacing 6
    // advance top by 62, but use 56.
    const int used = lines.empty() ? 0 : top - spacing - area.top();
    return used + margins.top() + margins.bottom();
}

}  // namespace vek
