/*
 * Builds the two kinds of program tree items and answers for their roles. Each class maps the
 * roles it keeps itself to fields in ownRole, and data() and setData() both go through that lookup
 * before falling back to QTreeWidgetItem, so a role is read from the place it was written to.
 * Column texts stay in the base item. A statement item also holds back its tool tip as two strings
 * and joins them through tooltipHtml on request, until a tool tip is set from outside.
 */
#include "editor/programview/tree_items.h"

#include "editor/programview/item_roles.h"


namespace vek {
namespace {

constexpr int kTooltipCodePoints = 240;

// Counts a surrogate pair as one code point, so the cut never falls inside a pair. With "a", an
// emoji and "b" and a count of 2, end goes 0, 1, 3 and the result keeps the emoji whole.
QString cutToCodePoints(const QString& text, int count)
{
    int end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// Stores a role kept in a field as QTreeWidgetItem::setData would: an
// unchanged value changes nothing and tells nobody.
bool storeRole(QVariant& slot, const QVariant& value)
{
    // The result tells the caller whether to emit the change signal.
    if (slot == value) return false;
    slot = value;
    return true;
}

// Sets both column texts with one allocation of each of the item's lists:
// the second column first sizes them for two.
void setColumnTexts(QTreeWidgetItem& item, const QString& first, const QString& second)
{
    item.setText(1, second);
    item.setText(0, first);
}

// Clones an item's children below its copy, in order.
QTreeWidgetItem* withClonedChildren(const QTreeWidgetItem& original, QTreeWidgetItem* copy)
{
    // clone() is virtual, so each child keeps its own class and copies its own subtree in turn.
    for (int i = 0; i < original.childCount(); ++i) copy->addChild(original.child(i)->clone());
    return copy;
}

}  // namespace

QString tooltipHtml(const QString& card, const QString& text)
{
    // Wrapped in a paragraph so that the tool tip is always read as rich
    // text: an escaped "&" alone would otherwise show as "&amp;".
    if (card.isEmpty()) return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    // The cut comes before the escaping: done the other way round it could split an entity such as
    // "&lt;" and would count its letters as text.
    return card + QStringLiteral("<p>") + cutToCodePoints(text, kTooltipCodePoints).toHtmlEscaped()
        + QStringLiteral("</p>");
}

StatementItem::StatementItem(const StatementItemTexts& texts)
    : icon_(texts.icon),
      id_(texts.id),
      kind_(texts.kind),
      listingText_(texts.listingText),
      glyphKey_(texts.glyphKey),
      tipCard_(texts.card),
      tipText_(texts.columnText)
{
    setColumnTexts(*this, texts.columnText, texts.label);
}

// Returns null for columns other than 0, so the same roles set there live in the base item's list.
const QVariant* StatementItem::ownRole(int column, int role) const
{
    if (column != 0) return nullptr;
    switch (role) {
    case Qt::DecorationRole: return &icon_;
    case NodeIdRole: return &id_;
    case KindRole: return &kind_;
    case ListingTextRole: return &listingText_;
    case GlyphKeyRole: return &glyphKey_;
    default: return nullptr;
    }
}

QVariant StatementItem::data(int column, int role) const
{
    // Composed anew on each request and not stored.
    if (column == 0 && role == Qt::ToolTipRole && lazyTip_) return tooltipHtml(tipCard_, tipText_);
    if (const QVariant* own = ownRole(column, role)) return *own;
    return QTreeWidgetItem::data(column, role);
}

void StatementItem::setData(int column, int role, const QVariant& value)
{
    if (const QVariant* own = ownRole(column, role)) {
        // The cast only removes the const that ownRole adds for data(); the item itself is not
        // const here. Returning afterwards keeps the value out of the base list, where data()
        // would never look for it.
        if (storeRole(const_cast<QVariant&>(*own), value)) emitDataChanged();
        return;
    }
    // Any tool tip set, even an empty one, ends the composed one for good; from then on the base
    // item answers for the role.
    if (column == 0 && role == Qt::ToolTipRole && lazyTip_) {
        lazyTip_ = false;
        tipCard_.clear();
        tipText_.clear();
    }
    QTreeWidgetItem::setData(column, role, value);
}

// The copy constructor takes over the fields, including the fingerprint and the tool tip state,
// but no children, which is why they are cloned separately.
QTreeWidgetItem* StatementItem::clone() const { return withClonedChildren(*this, new StatementItem(*this)); }

BlockItem::BlockItem(const QString& title, const QString& blockLabel, const QString& ownerId, const QString& member)
    : ownerId_(ownerId), member_(member)
{
    setColumnTexts(*this, title, blockLabel);
}

const QVariant* BlockItem::ownRole(int column, int role) const
{
    if (column != 0) return nullptr;
    // A block answers with its owner's id, so the id alone does not tell a block from the
    // statement it belongs to; the member role does.
    if (role == NodeIdRole) return &ownerId_;
    if (role == BlockMemberRole) return &member_;
    return nullptr;
}

QVariant BlockItem::data(int column, int role) const
{
    if (const QVariant* own = ownRole(column, role)) return *own;
    return QTreeWidgetItem::data(column, role);
}

void BlockItem::setData(int column, int role, const QVariant& value)
{
    if (const QVariant* own = ownRole(column, role)) {
        if (storeRole(const_cast<QVariant&>(*own), value)) emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

QTreeWidgetItem* BlockItem::clone() const { return withClonedChildren(*this, new BlockItem(*this)); }

}  // namespace vek
