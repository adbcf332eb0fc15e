/*
 * Writes statements as a small JSON document for the clipboard, reads such a document back and
 * inserts its nodes into a block. A paste reads the bytes, resolves the destination, checks that
 * the nodes fit and then inserts them; the insertion itself tests no placement rule, so the fit
 * check has to come before it. A destination holds an owner id, a member name and an index instead
 * of pointers, so the owner is looked up again when inserting.
 */
#include "editor/editing/fragment.h"

#include "editor/editing/placement_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

namespace vek {
namespace {

const QString kSchemaKey = QStringLiteral("schema");
const QString kVersionKey = QStringLiteral("version");
const QString kNodesKey = QStringLiteral("nodes");
const QString kFragmentSchema = QStringLiteral("vek.fragment");

bool isVersionOne(const QJsonValue& version)
{
    // JSON numbers arrive as doubles, so 1 and 1.0 both pass, while the string "1" does not.
    return version.isDouble() && version.toDouble() == 1.0;
}

// The owner of a destination: the root for an empty id, else the node.
J* ownerNode(J& document, const QString& ownerId)
{
    return ownerId.isEmpty() ? &document : document.findById(ownerId);
}

bool resolveBlockItem(J& document, const PasteAnchor& anchor, FragmentDestination& destination)
{
    J* owner = ownerNode(document, anchor.itemId);
    if (!owner) return false;
    const std::string member = anchor.itemMember.toStdString();
    const J& block = owner->member(member);
    // A member that is present must be an array; an absent one passes, because insertAtDestination
    // creates it.
    if (owner->hasMember(member) && block.type != J::Type::Array) return false;
    destination.ownerId = anchor.itemId;
    destination.ownerKind = owner->member("kind").text;
    destination.member = member;
    destination.index = static_cast<unsigned>(block.items.size());
    return true;
}

// The statement must be an element of the parent item's block, or the view
// and the document disagree.
bool resolveStatementItem(J& document, const PasteAnchor& anchor, FragmentDestination& destination)
{
    J* array = nullptr;
    unsigned index = 0;
    if (!anchor.hasParent || anchor.parentMember.isEmpty() || !document.locateById(anchor.itemId, array, index))
        return false;
    J* owner = ownerNode(document, anchor.parentId);
    if (!owner) return false;
    const std::string member = anchor.parentMember.toStdString();
    // This compares addresses, not contents: the array in which the statement was found must be
    // the very one the parent item names, so an equal array elsewhere does not match.
    if (&owner->member(member) != array) return false;
    destination.ownerId = anchor.parentId;
    destination.ownerKind = owner->member("kind").text;
    destination.member = member;
    // For a statement at index 2 the place is 3; after the last statement it equals the array's
    // size, which appends.
    destination.index = index + 1;
    return true;
}

// An object with a "kind" and an "id" that breaks no placement rule there.
bool nodeFits(const J& node, const PlacementContext& context)
{
    if (node.type != J::Type::Object) return false;
    const QString kind = J::memberText(node, "kind");
    // The id is required although insertAtDestination gives the node a new one.
    if (kind.isEmpty() || J::memberText(node, "id").isEmpty()) return false;
    return brokenPlacementRule(kind, context) == PlacementRule::None;
}

}  // namespace

QByteArray fragmentBytes(const J& nodes)
{
    QJsonObject fragment;
    fragment.insert(kSchemaKey, kFragmentSchema);
    fragment.insert(kVersionKey, 1);
    fragment.insert(kNodesKey, writeJson(nodes));
    return QJsonDocument(fragment).toJson(QJsonDocument::Compact);
}

bool readFragment(const QByteArray& bytes, J& nodes)
{
    // The size is tested before parsing, so an oversized payload costs no parse; one of exactly
    // the limit is still read.
    if (bytes.size() > kMaxFragmentBytes) return false;
    QJsonParseError error;
    const QJsonDocument parsed = parseJsonText(bytes, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isObject()) return false;
    const QJsonObject root = parsed.object();
    const QJsonValue schema = root.value(kSchemaKey);
    if (!schema.isString() || schema.toString() != kFragmentSchema || !isVersionOne(root.value(kVersionKey)))
        return false;
    const QJsonValue list = root.value(kNodesKey);
    if (!list.isArray() || list.toArray().isEmpty()) return false;
    nodes = readJson(list);
    return true;
}

bool resolveDestination(J& document, const PasteAnchor& anchor, FragmentDestination& destination)
{
    return anchor.itemMember.isEmpty() ? resolveStatementItem(document, anchor, destination)
                                       : resolveBlockItem(document, anchor, destination);
}

bool fitsDestination(const J& nodes, const FragmentDestination& destination)
{
    // std::all_of is true for an empty range, so an empty list has to be refused here.
    if (nodes.type != J::Type::Array || nodes.items.empty()) return false;
    const PlacementContext context = placementContextOf(destination.ownerKind, destination.member);
    // One misfit refuses the whole list, so a paste never inserts just some of its nodes.
    return std::all_of(nodes.items.begin(), nodes.items.end(),
                       [&](const J& node) { return nodeFits(node, context); });
}

// The nodes are taken by value, so fresh ids go to this copy and a caller that keeps its own can
// insert it again without repeating ids.
QString insertAtDestination(J& document, const FragmentDestination& destination, J nodes)
{
    J* owner = ownerNode(document, destination.ownerId);
    if (!owner || nodes.items.empty()) return QString();
    J& block = owner->memberRef(destination.member);
    // A member that was missing is Null at this point and becomes an empty array. The test for
    // empty nodes comes earlier, so inserting nothing creates no block.
    if (block.type == J::Type::Null) block.type = J::Type::Array;
    if (block.type != J::Type::Array) return QString();
    for (J& node : nodes.items) node.regenerateIds();
    // The index may be out of date if the block shrank since it was resolved: index 5 in a block
    // of 3 becomes 3, which appends.
    const std::size_t place = std::min<std::size_t>(destination.index, block.items.size());
    block.items.insert(block.items.begin() + place, nodes.items.begin(), nodes.items.end());
    return J::memberText(nodes.items.front(), "id");
}

}  // namespace vek
