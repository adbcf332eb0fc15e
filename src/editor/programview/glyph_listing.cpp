/*
 * Shows the program tree as a flat list of rows and turns mouse and key input back into the tree's
 * current item and selection. rebuildRows walks the tree, numbers the statements, applies the
 * folds and measures the texts; it has to run after items are removed or the model is reset, since
 * both empty the rows. Rows and guides hold plain pointers to tree items, whereas folds are kept
 * as statement ids and so outlive the items. Layout is computed in unzoomed units, and zoom, a
 * percentage, is applied at the widget's edge.
 */
#include "glyph_listing.h"

#include "item_roles.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

QString nodeId(const QTreeWidgetItem* item) { return item->data(0, NodeIdRole).toString(); }

// Empty for a statement; collectRows tells blocks and statements apart by this.
QString blockMember(const QTreeWidgetItem* item) { return item->data(0, BlockMemberRole).toString(); }


// Whether a block item has a row of its own: root titles, "else" rows and
// empty blocks.
bool blockHasOwnRow(const QTreeWidgetItem* block, const QString& member)
{
    return member == QLatin1String("functions") || !block->parent() || block->childCount() == 0 ||
           member == QLatin1String("else");
}

}  // namespace

GlyphListing::GlyphListing(QTreeWidget* programTree, QWidget* parent) : QWidget(parent), tree(programTree)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(true);
    // Rows point at the tree's items: they go the moment items do, so nothing
    // between a tree rebuild and rebuildRows can reach a deleted item.
    if (tree) {
        QAbstractItemModel* model = tree->model();
        // The "about to" signals arrive while the items still exist. Removing even one row drops
        // the whole list, which stays empty until rebuildRows runs.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { forgetRows(); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { forgetRows(); });
    }
}

// Drops what points at tree items. Folds, line numbers and measured widths are keyed by id or text
// and are kept.
void GlyphListing::forgetRows()
{
    rows.clear();
    guides.clear();
    pressedItem = nullptr;
    update();
}

GlyphListing::~GlyphListing() = default;

// Walks depth first. A block passes its own depth to its children and a statement passes one more,
// so the statements in the body of a statement at depth 0 sit at depth 1, not 2.
void GlyphListing::collectRows(QTreeWidgetItem* item, int depth)
{
    const QString member = blockMember(item);
    if (!member.isEmpty()) {
        if (blockHasOwnRow(item, member)) rows.push_back({item, depth, true});
        // Taken after the block's own row, so the guide spans the contents only. A root block has
        // no parent and an empty block adds no further row, so neither gets a guide.
        const int first = int(rows.size());
        for (int i = 0; i < item->childCount(); ++i) collectRows(item->child(i), depth);
        if (item->parent() && int(rows.size()) > first)
            guides.push_back({item, depth, first, int(rows.size()) - 1, guideColor(item->parent())});
        return;
    }
    rows.push_back({item, depth, false});
    // A folded statement keeps its own row; only what lies below it is skipped.
    if (honourFolds && foldedIds.count(nodeId(item))) return;
    for (int i = 0; i < item->childCount(); ++i) collectRows(item->child(i), depth + 1);
}

void GlyphListing::walkTree()
{
    rows.clear();
    guides.clear();
    if (!tree) return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) collectRows(tree->topLevelItem(i), 0);
}

// Numbers the statements of the rows in order, from 1.
void GlyphListing::numberLines()
{
    lineOfId.clear();
    lineOfId.reserve(int(rows.size()));
    int line = 0;
    for (const ListingRow& row : rows)
        if (!row.placeholder) lineOfId.insert(nodeId(row.item), ++line);
}

// Finds the widest row, reusing text widths from the previous call. It reads gutterWidth, so that
// must be set first.
void GlyphListing::measureRows()
{
    const QFont fonts[3] = {rowFont(true, false), rowFont(false, false), rowFont(false, true)};
    const QFontMetricsF metrics[3] = {{fonts[0], this}, {fonts[1], this}, {fonts[2], this}};
    // Widths hold for one set of fonts and one screen resolution; if either changes, the old ones
    // are discarded.
    const QString fontsKey = fonts[0].key() + fonts[1].key() + fonts[2].key() + QString::number(logicalDpiY());
    // Old widths are moved aside and copied back only for texts still shown, so the cache does not
    // grow with every edit.
    MeasuredWidths previous = std::move(measured_);
    measured_ = MeasuredWidths();
    measured_.fontsKey = fontsKey;
    if (previous.fontsKey != fontsKey) previous = MeasuredWidths();

    int width = 480;
    for (const ListingRow& row : rows) {
        // The index must match the order of the fonts array above: placeholder, statement,
        // comment.
        const int font = row.placeholder ? 0 : isCommentItem(row.item) ? 2 : 1;
        const QString text = rowText(row);
        QHash<QString, double>& widths = measured_.byText[font];
        auto found = widths.constFind(text);
        if (found == widths.constEnd()) {
            // A width is not negative, so -1 can stand for a text not measured before.
            const double known = previous.byText[font].value(text, -1);
            found = widths.insert(text, known >= 0 ? known : metrics[font].horizontalAdvance(text));
        }
        width = std::max(width, row.depth * indentStep + gutterWidth + margin + int(std::ceil(*found)) + 64);
    }
    contentWidth = width;
}

void GlyphListing::rebuildRows()
{
    pressedItem = nullptr;
    // Without folds the numbering walk and the visible walk are the same one.
    honourFolds = false;
    walkTree();
    numberLines();
    // Counted while the rows still cover the whole tree, because the second walk leaves out folded
    // statements. Line numbers come from the same full walk: if statement 2 is folded over 3 to 5,
    // the next row still shows 6.
    const int statementCount = int(std::count_if(rows.begin(), rows.end(),
                                                  [](const ListingRow& row) { return !row.placeholder; }));
    if (!foldedIds.empty()) {
        honourFolds = true;
        walkTree();
    }
    honourFolds = true;

    const QFontMetrics statementMetrics(rowFont(false, false), this);
    // Sized for the full statement count, so folding does not change the gutter's width.
    gutterWidth = std::max(50, statementMetrics.horizontalAdvance(QString::number(statementCount)) + 44);
    rowHeight = std::max(30, statementMetrics.height() + 10);
    measureRows();
    updateMinimumSize();
}

void GlyphListing::foldAll(bool fold)
{
    foldedIds.clear();
    if (fold && tree) {
        // Goes through the tree rather than the rows, which lack statements hidden by an earlier
        // fold.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (isStatementItem(*it) && (*it)->childCount() > 0) foldedIds.insert(nodeId(*it));
    }
    rebuildRows();
}

void GlyphListing::toggleFold(QTreeWidgetItem* item)
{
    if (!item || item->childCount() == 0 || !isStatementItem(item)) return;
    const QString id = nodeId(item);
    // erase reports whether the id was there; if not, the statement was open and is now folded.
    if (!foldedIds.erase(id)) foldedIds.insert(id);
    rebuildRows();
}

// Opens what hides the item, in this listing and in the tree itself; a fold on the item is left
// alone. Rows are rebuilt only if a fold was removed.
void GlyphListing::unfoldAncestors(QTreeWidgetItem* item)
{
    if (!item) return;
    bool changed = false;
    for (QTreeWidgetItem* ancestor = item->parent(); ancestor; ancestor = ancestor->parent()) {
        if (isStatementItem(ancestor) && foldedIds.erase(nodeId(ancestor))) changed = true;
        ancestor->setExpanded(true);
    }
    if (changed) rebuildRows();
}

void GlyphListing::setExecutionState(const QString& id, const QString& note, const std::set<QString>& breakpointIds)
{
    executionId = id;
    executionNote = note;
    breakpoints = breakpointIds;
    if (!id.isEmpty()) {
        const auto executing = std::find_if(rows.begin(), rows.end(), [&](const ListingRow& row) {
            return !row.placeholder && nodeId(row.item) == id;
        });
        if (executing != rows.end()) {
            const double noteWidth = QFontMetricsF(rowFont(false, false), this).horizontalAdvance(note);
            const double textWidth = QFontMetricsF(fontForRow(*executing), this).horizontalAdvance(rowText(*executing));
            const int need = executing->depth * indentStep + gutterWidth + margin + int(std::ceil(textWidth)) +
                             int(std::ceil(noteWidth)) + 90;
            // The width only grows here, to make room for the note beside the executing row; the
            // next measureRows computes it afresh. A statement hidden by a fold has no row and
            // changes nothing.
            contentWidth = std::max(contentWidth, need);
            updateMinimumSize();
        }
    }
    update();
}

void GlyphListing::setMarkers(const std::map<int, int>& lineSeverities)
{
    markers = lineSeverities;
    update();
}

// Returns -1 for null and for items without a row, such as folded statements or blocks shown only
// by a guide.
int GlyphListing::rowOfItem(const QTreeWidgetItem* item) const
{
    if (!item) return -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item == item) return int(i);
    return -1;
}

QRect GlyphListing::currentRowRect() const
{
    const QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    int index = rowOfItem(current);
    // A selected block may have no row of its own; the first row of its guide then stands in for
    // it.
    if (index < 0 && current) {
        const auto guide = std::find_if(guides.begin(), guides.end(),
                                        [&](const ListingGuide& g) { return g.item == current; });
        if (guide != guides.end()) index = guide->firstRow;
    }
    if (index < 0) return QRect();
    const double scale = zoom / 100.0;
    // In widget coordinates, with the height rounded up: a row of 30 at zoom 125 is 37.5 high and
    // gives 38.
    return QRect(0, int(std::lround((index * rowHeight + margin) * scale)), width(),
                 int(std::ceil(rowHeight * scale)));
}

void GlyphListing::updateMinimumSize()
{
    const double scale = zoom / 100.0;
    setMinimumSize(int(std::ceil(contentWidth * scale)),
                   int(std::ceil((double(rows.size()) * rowHeight + 2 * margin) * scale)));
    updateGeometry();
    update();
}

QString GlyphListing::rowText(const ListingRow& row) const
{
    if (!row.placeholder) {
        // A valid but empty listing text is used as it is; only a missing one falls back to the
        // column text.
        const QVariant text = row.item->data(0, ListingTextRole);
        if (text.isValid()) return text.toString();
    }
    return row.item->text(0);
}

QTreeWidgetItem* GlyphListing::itemAtPoint(const QPoint& point) const
{
    // Checked before dividing, because integer division rounds towards zero: a point just above
    // the margin would otherwise land on row 0.
    if (point.y() < margin) return nullptr;
    const int row = (point.y() - margin) / rowHeight;
    if (row >= int(rows.size())) return nullptr;
    for (auto guide = guides.rbegin(); guide != guides.rend(); ++guide) {
        if (row < guide->firstRow || row > guide->lastRow) continue;
        const int lineX = margin + gutterWidth + guide->depth * indentStep - 10;
        // Up to 5 units either side of a guide line count as a hit on its block, which is how a
        // block without a row can be picked.
        if (std::abs(point.x() - lineX) < 6) return guide->item;
    }
    return rows[size_t(row)].item;
}

QPoint GlyphListing::logicalPoint(const QPoint& widgetPoint) const
{
    const double scale = zoom / 100.0;
    // floor rather than a plain cast, so points left of or above the widget stay negative: at zoom
    // 200, -1 becomes -1, not 0.
    return QPoint(int(std::floor(widgetPoint.x() / scale)), int(std::floor(widgetPoint.y() / scale)));
}

bool GlyphListing::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QTreeWidgetItem* item = itemAtPoint(logicalPoint(help->pos()));
    const QString tip = item ? item->toolTip(0) : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

// A press on the fold mark of a statement that owns blocks folds or unfolds it.
bool GlyphListing::pressFoldMark(const QPoint& point)
{
    // The mark sits at the gutter's right edge at every depth: with a gutter of 50, x from 40 to
    // 59 counts.
    if (point.x() < gutterWidth - 10 || point.x() >= gutterWidth + 10 || point.y() < margin) return false;
    const int row = (point.y() - margin) / rowHeight;
    if (row >= int(rows.size())) return false;
    const ListingRow& hit = rows[size_t(row)];
    if (hit.placeholder || hit.item->childCount() == 0) return false;
    // This rebuilds the rows, so the reference hit must not be used afterwards.
    toggleFold(hit.item);
    return true;
}

// Shift extends and Control toggles among sibling statements only; anything
// else selects the item alone.
void GlyphListing::selectFromPress(QTreeWidgetItem* item, Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem* current = tree->currentItem();
    QTreeWidgetItem* parent = item->parent();
    if ((modifiers & Qt::ShiftModifier) && current && parent && current->parent() == parent && isStatementItem(item) &&
        isStatementItem(current)) {
        const int a = parent->indexOfChild(current);
        const int b = parent->indexOfChild(item);
        tree->clearSelection();
        // NoUpdate moves the current item without touching the selection, which the loop then
        // sets. The pressed item becomes the next anchor: after extending from child 1 to 4, a
        // Shift press on 2 selects 2 to 4.
        tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        for (int i = std::min(a, b); i <= std::max(a, b); ++i) parent->child(i)->setSelected(true);
        return;
    }
    if ((modifiers & Qt::ControlModifier) && isStatementItem(item)) {
        const bool wasSelected = item->isSelected();
        tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(!wasSelected);
        return;
    }
    tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GlyphListing::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tree) return;
    const QPoint point = logicalPoint(event->pos());
    if (pressFoldMark(point)) return;
    QTreeWidgetItem* item = itemAtPoint(point);
    // Remembered so that a double-click counts only on the item its first press hit.
    pressedItem = item;
    if (item) {
        setFocus(Qt::MouseFocusReason);
        selectFromPress(item, event->modifiers());
    }
    update();
}

void GlyphListing::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!tree) return;
    QTreeWidgetItem* item = itemAtPoint(logicalPoint(event->pos()));
    // Folding clears pressedItem, so a quick second click on a fold mark is not reported as a
    // double-click on the statement.
    if (!item || item != pressedItem) return;
    tree->setCurrentItem(item);
    // Emitted as the tree's own signal, so whatever is connected to the tree also reacts to this
    // view.
    emit tree->itemDoubleClicked(item, 0);
}

void GlyphListing::keyPressEvent(QKeyEvent* event)
{
    const bool up = event->key() == Qt::Key_Up;
    if ((!up && event->key() != Qt::Key_Down) || !tree) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (rows.empty()) return;
    const int count = int(rows.size());
    const int current = rowOfItem(tree->currentItem());
    // With no current row, both keys lead to the last one: of 5 rows, Up gives 4 and Down gives 6,
    // which is cut back to 4.
    const int index = current < 0 ? count : current;
    const int target = std::max(0, std::min(up ? index - 1 : index + 1, count - 1));
    tree->setCurrentItem(rows[size_t(target)].item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    update();
}

}  // namespace vek
