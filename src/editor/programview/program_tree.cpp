#include "editor/programview/program_tree.h"

#include "core/json_node.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_builder.h"
#include "editor/programview/item_roles.h"
#include "editor/programview/tree_items.h"
#include "glyphregistry/glyph_maps.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QItemSelectionModel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vek {
namespace {


// findById over UTF-8 text: the node itself or any object below it.
bool holdsId(const J& node, const std::string& id)
{
    if (node.type == J::Type::Object && node.member("id").text == id) return true;
    for (const auto& entry : node.members) {
        if (holdsId(entry.second, id)) return true;
    }
    for (const J& item : node.items) {
        if (holdsId(item, id)) return true;
    }
    return false;
}

// True when the statement itself or one of its own fields (not its blocks)
// is an object with the id.
bool ownFieldsHold(const J& statement, const std::string& id)
{
    if (statement.member("id").text == id) return true;
    for (const auto& entry : statement.members) {
        if (isBlockMember(entry.first.text())) continue;
        if (holdsId(entry.second, id)) return true;
    }
    return false;
}

using NodeIndex = std::unordered_map<std::string, const J*>;

// Every object with an id, the first one in findById's order winning.
void indexNodes(const J& node, NodeIndex& index)
{
    if (node.type == J::Type::Object) {
        const std::string& id = node.member("id").text;
        if (!id.empty()) index.emplace(id, &node);
    }
    for (const auto& entry : node.members) indexNodes(entry.second, index);
    for (const J& item : node.items) indexNodes(item, index);
}

QTreeWidgetItem* statementItemWithId(const QTreeWidget& tree, const QString& id)
{
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        if (isStatementItem(*it) && (*it)->data(0, NodeIdRole).toString() == id) return *it;
    }
    return nullptr;
}

// The item becomes current and the only one selected, whatever keys are held
// (the tree's own command would toggle while Control is down).
void makeOnlyCurrent(QTreeWidget& tree, QTreeWidgetItem* item)
{
    tree.setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString kindOfItem(const QTreeWidgetItem* item)
{
    return item != nullptr ? item->data(0, KindRole).toString() : QString();
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash * 0xff51afd7ed558ccdULL;
}

std::uint64_t mixText(std::uint64_t hash, const std::string& text)
{
    return mix(mix(hash, text.size()), std::hash<std::string_view>()(text));
}

// A 64-bit fingerprint of a node and everything below it: equal nodes have
// equal fingerprints; two different ones practically never do.
std::uint64_t fingerprint(const J& node)
{
    std::uint64_t hash = mix(std::uint64_t(node.type) << 1 | std::uint64_t(node.boolValue), node.members.size());
    hash = mixText(hash, node.text);
    for (const auto& entry : node.members) hash = mix(mixText(hash, entry.first.text()), fingerprint(entry.second));
    hash = mix(hash, node.items.size());
    for (const J& item : node.items) hash = mix(hash, fingerprint(item));
    return hash;
}

// What every item of a build depends on besides its node. The maps are kept
// as shared copies: they are the same maps exactly when still shared.
struct BuildStamp {
    bool english = false;
    QHash<QString, QIcon> icons;
    QHash<QString, QString> labels;
    QHash<QString, QString> tips;
    QFont commentFont;
    QColor commentColor;

    bool sameAs(const BuildStamp& other) const
    {
        return english == other.english && icons.isSharedWith(other.icons) && labels.isSharedWith(other.labels)
            && tips.isSharedWith(other.tips) && commentFont == other.commentFont && commentColor == other.commentColor;
    }
};

// A root block item; it remembers what its build depended on.
class RootItem : public BlockItem {
public:
    RootItem(const QString& title, const QString& blockLabel, const QString& member, BuildStamp buildStamp)
        : BlockItem(title, blockLabel, QString(), member), stamp(std::move(buildStamp))
    {
    }

    const BuildStamp stamp;
};

// The statements of a root block, each with its fingerprint.
struct RootStatements {
    std::vector<const J*> nodes;
    std::vector<std::uint64_t> fingerprints;

    explicit RootStatements(const J& block)
    {
        if (block.type != J::Type::Array) return;
        for (const J& statement : block.items) {
            nodes.push_back(&statement);
            fingerprints.push_back(fingerprint(statement));
        }
    }
    int size() const { return int(nodes.size()); }
};

// The statement items of a root block that must be replaced after an edit:
// those between the longest unchanged head and tail.
struct ChangedRange {
    int first = 0;
    int oldEnd = 0;
    int newEnd = 0;

    ChangedRange(const QTreeWidgetItem& root, const RootStatements& statements)
    {
        const int oldCount = root.childCount();
        const int newCount = statements.size();
        const auto unchanged = [&](int oldIndex, int newIndex) {
            const auto* item = dynamic_cast<const StatementItem*>(root.child(oldIndex));
            return item != nullptr && item->nodeFingerprint == statements.fingerprints[std::size_t(newIndex)];
        };
        while (first < oldCount && first < newCount && unchanged(first, first)) ++first;
        int tail = 0;
        const int most = std::min(oldCount, newCount) - first;
        while (tail < most && unchanged(oldCount - 1 - tail, newCount - 1 - tail)) ++tail;
        oldEnd = oldCount - tail;
        newEnd = newCount - tail;
    }
    int replaced() const { return std::max(oldEnd, newEnd) - first; }
};

RootItem* rootItem(const QTreeWidget& tree, int index, const QString& member)
{
    auto* root = dynamic_cast<RootItem*>(tree.topLevelItem(index));
    return root != nullptr && root->data(0, BlockMemberRole).toString() == member ? root : nullptr;
}

StatementItem* rootStatementItem(const ItemBuilder& builder, const RootStatements& statements, int index)
{
    StatementItem* item = builder.statementItem(*statements.nodes[std::size_t(index)], QString(), index);
    item->nodeFingerprint = statements.fingerprints[std::size_t(index)];
    return item;
}

RootItem* newRoot(const ItemBuilder& builder, const BuildStamp& stamp, const QString& member, const QString& title,
                  const RootStatements& statements)
{
    auto* root = new RootItem(title, builder.blockLabel(), member, stamp);
    for (int i = 0; i < statements.size(); ++i) root->addChild(rootStatementItem(builder, statements, i));
    return root;
}

void replaceRange(QTreeWidgetItem& root, const ChangedRange& range, const ItemBuilder& builder,
                  const RootStatements& statements)
{
    QList<QTreeWidgetItem*> fresh;
    for (int i = range.first; i < range.newEnd; ++i) fresh << rootStatementItem(builder, statements, i);
    for (int i = range.first; i < range.oldEnd; ++i) delete root.takeChild(range.first);
    root.insertChildren(range.first, fresh);
}

// After a small edit only the changed statements of the roots are rebuilt;
// the items of the others are those a rebuild would make again, since their
// nodes and everything else they depend on are unchanged. Returns false, and
// changes nothing, when the tree is not one such build or the edit is large.
bool updateRoots(QTreeWidget& tree, const ItemBuilder& builder, const BuildStamp& stamp,
                 const RootStatements& functions, const RootStatements& body)
{
    RootItem* functionsRoot = rootItem(tree, 0, QStringLiteral("functions"));
    RootItem* bodyRoot = rootItem(tree, 1, QStringLiteral("body"));
    if (tree.topLevelItemCount() != 2 || functionsRoot == nullptr || bodyRoot == nullptr) return false;
    if (!functionsRoot->stamp.sameAs(stamp) || !bodyRoot->stamp.sameAs(stamp)) return false;
    const ChangedRange functionsRange(*functionsRoot, functions);
    const ChangedRange bodyRange(*bodyRoot, body);
    constexpr int kLargestEdit = 64;
    if (functionsRange.replaced() + bodyRange.replaced() > kLargestEdit) return false;
    replaceRange(*functionsRoot, functionsRange, builder, functions);
    replaceRange(*bodyRoot, bodyRange, builder, body);
    return true;
}

}  // namespace

QString listingTooltip(const QTreeWidgetItem* item, const QString& text, const GlyphMaps& maps)
{
    return tooltipHtml(maps.tips.value(item->data(0, GlyphKeyRole).toString()), text);
}

QTreeWidgetItem* addBlockItem(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& ownerId,
                              const QString& member, const QString& title, const J& statements,
                              const ProgramTreeContext& context)
{
    const ItemBuilder builder(context, &tree);
    QTreeWidgetItem* item = builder.blockItem(ownerId, kindOfItem(parent), member, title, statements);
    if (parent != nullptr)
        parent->addChild(item);
    else
        tree.addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* addStatementItem(QTreeWidgetItem* parent, const J& statement, const ProgramTreeContext& context)
{
    const ItemBuilder builder(context, parent->treeWidget());
    QTreeWidgetItem* item = builder.statementItem(statement, kindOfItem(parent->parent()), parent->childCount());
    parent->addChild(item);
    return item;
}

void refreshProgramTree(QTreeWidget& tree, const J& document, const GlyphMaps& maps, bool english,
                        GlyphListing* listing, const QString& keepSelectedId)
{
    const ProgramTreeContext context{maps, english};
    const ItemBuilder builder(context, &tree);
    const BuildStamp stamp{english, maps.icons, maps.labels, maps.tips, builder.commentFont(), builder.commentColor()};
    const RootStatements functions(document.member("functions"));
    const RootStatements body(document.member("body"));
    // As after clearing: no selection and no current item, whatever is kept.
    tree.selectionModel()->clear();
    if (!updateRoots(tree, builder, stamp, functions, body)) {
        tree.clear();
        tree.addTopLevelItems({newRoot(builder, stamp, QStringLiteral("functions"), builder.functionsTitle, functions),
                               newRoot(builder, stamp, QStringLiteral("body"), builder.mainTitle, body)});
    }
    tree.expandAll();
    makeOnlyCurrent(tree, tree.topLevelItem(1));
    if (!keepSelectedId.isEmpty()) selectTreePath(tree, document, listing, keepSelectedId);
}

QTreeWidgetItem* statementItemHolding(const QTreeWidget& tree, const J& document, const QString& id)
{
    if (id.isEmpty()) return nullptr;
    NodeIndex index;
    indexNodes(document, index);
    const std::string wanted = id.toStdString();
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
        if (!isStatementItem(*it)) continue;
        const auto found = index.find((*it)->data(0, NodeIdRole).toString().toStdString());
        if (found != index.end() && ownFieldsHold(*found->second, wanted)) return *it;
    }
    return nullptr;
}

bool selectTreePath(QTreeWidget& tree, const J& document, GlyphListing* listing, const QString& id)
{
    if (id.isEmpty()) return false;
    QTreeWidgetItem* target = statementItemWithId(tree, id);
    if (target == nullptr) target = statementItemHolding(tree, document, id);
    if (target == nullptr) return false;
    if (listing != nullptr) listing->unfoldAncestors(target);
    makeOnlyCurrent(tree, target);
    return true;
}

int listingLineOfNode(const GlyphListing& listing, const J& document, const QString& id)
{
    if (id.isEmpty()) return 0;
    const int line = listing.lineOfId.value(id);
    if (line != 0 || listing.tree == nullptr) return line;
    const QTreeWidgetItem* holder = statementItemHolding(*listing.tree, document, id);
    return holder != nullptr ? listing.lineOfId.value(holder->data(0, NodeIdRole).toString()) : 0;
}

}  // namespace vek
