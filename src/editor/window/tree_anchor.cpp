/*
 * Reads a tree item's node id and block member, and those of its parent, into a PasteAnchor, where
 * hasParent tells nested items from roots.
 */
#include "editor/window/tree_anchor.h"

#include "editor/programview/item_roles.h"

namespace vek {

PasteAnchor anchorOfItem(const QTreeWidgetItem& item)
{
    PasteAnchor anchor;
    anchor.itemId = itemRoleText(&item, NodeIdRole);
    anchor.itemMember = itemRoleText(&item, BlockMemberRole);
    anchor.hasParent = item.parent() != nullptr;
    anchor.parentId = itemRoleText(item.parent(), NodeIdRole);
    anchor.parentMember = itemRoleText(item.parent(), BlockMemberRole);
    return anchor;
}

}  // namespace vek
