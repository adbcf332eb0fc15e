#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <Qt>

namespace vek {

// Data roles of the program tree's items, all in column 0. An item is a
// statement item exactly when its BlockMemberRole text is empty.
enum ItemRole : int {
    // The statement's "id"; for a block item, the owner statement's id
    // (empty for the two root blocks).
    NodeIdRole = Qt::UserRole,
    // Block items only: "functions", "body", "then" or "else".
    BlockMemberRole,
    // Statement items only: the statement's "kind".
    KindRole,
    // Statement items only: the line the listing shows.
    ListingTextRole,
    // Statement items only: the key of the statement's glyph picture.
    GlyphKeyRole,
};

// The text of one of the roles above, empty for a missing item.
inline QString itemRoleText(const QTreeWidgetItem* item, int role)
{
    return item ? item->data(0, role).toString() : QString();
}

// A statement item has no block member; null is none.
inline bool isStatementItem(const QTreeWidgetItem* item)
{
    return item && item->data(0, BlockMemberRole).toString().isEmpty();
}

inline bool isCommentItem(const QTreeWidgetItem* item)
{
    return itemRoleText(item, KindRole) == QLatin1String("sys.comment");
}

}  // namespace vek
