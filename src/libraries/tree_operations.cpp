/*
 * Checks and runs the tree operations: creating a tree, adding a node and reading a node's value
 * or parent. A tree is one flat list of nodes, and a node is named by its index in it. Nodes are
 * only appended, under a parent that already exists, so a parent's index is lower than its
 * children's. The check functions work out types and report diagnostics through CheckContext,
 * while the run functions evaluate operands and raise errors through RuntimeCallbacks.
 */
#include "libraries/tree_operations.h"

#include "core/check_context.h"
#include "core/json_node.h"
#include "core/member_keys.h"
#include "core/type_strings.h"
#include "values/runtime_limits.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace vek::library {
namespace {

const std::string kTreeKind = "tree";
const std::string kTreeParent = "tree_parent";

// A tree node: its parent index (-1 for the root), then its value.
Value makeTreeNode(Value parent, Value value)
{
    std::vector<Value> members;
    members.reserve(2);
    members.push_back(std::move(parent));
    members.push_back(std::move(value));
    Value node;
    node.setElements(std::move(members));
    return node;
}

// Valid indexes run from 0 to the count minus 1. The -1 read as the root's parent is therefore
// refused when used as an index itself.
bool isNodeIndex(std::int64_t index, const Value& tree)
{
    return index >= 0 && static_cast<std::uint64_t>(index) < tree.elementCount();
}

Value newTree(const J& node, const RuntimeCallbacks& callbacks)
{
    Value root = callbacks.evaluate(node.member(keys::kValue));
    Value tree;
    // The type must be taken before root is moved into the node list below.
    tree.type = "tree<" + root.type + ">";
    std::vector<Value> nodes;
    nodes.push_back(makeTreeNode(makeInt64Value(-1), std::move(root)));
    tree.setElements(std::move(nodes));
    return tree;
}

// The evaluated tree shares its nodes with the variable it came from; only
// elements() is used, so reading one node never copies the tree.
Value readTreeNode(const J& node, const RuntimeCallbacks& callbacks)
{
    const Value tree = callbacks.evaluate(node.member(keys::kTree));
    const std::int64_t index = callbacks.evaluate(node.member(keys::kIndex)).intValue();
    if (!isNodeIndex(index, tree)) callbacks.raise("Invalid tree node");
    const Value& treeNode = tree.elements()[static_cast<std::size_t>(index)];
    // Follows the member order set by makeTreeNode: 0 is the parent index, 1 the value.
    return treeNode.elements()[node.member(keys::kKind).text == kTreeParent ? 0 : 1];
}

}  // namespace

void checkTreeAdd(CheckContext& context, const J& node)
{
    const ScopeEntry target = context.lvalueType(node.member(keys::kTarget));
    std::string element = treeElementType(target.type);
    if (element.empty()) {
        context.addDiagnostic(node, "E_TYPE", "Tree required");
        // The placeholder type lets the remaining operands still be checked after the diagnostic.
        element = kNoType;
    }
    if (!target.writable) context.addDiagnostic(node, "E_READONLY", "Tree not writable");
    context.expectType(node, "int64", context.expressionType(node.member(keys::kParent)));
    context.expectType(node, element, context.expressionType(node.member(keys::kValue)));
}

std::string inferTreeBuiltin(CheckContext& context, const J& node)
{
    const std::string& kind = node.member(keys::kKind).text;
    if (kind == kTreeKind) {
        const std::string type = "tree<" + context.expressionType(node.member(keys::kValue)) + ">";
        // The type string is built first and then parsed back: an empty element type means the
        // root's type cannot be held in a tree.
        if (treeElementType(type).empty()) context.addDiagnostic(node, "E_TYPE", "Tree root must be scalar");
        return type;
    }
    std::string element = treeElementType(context.expressionType(node.member(keys::kTree)));
    if (element.empty()) {
        context.addDiagnostic(node, "E_TYPE", "Tree required");
        element = kNoType;
    }
    context.expectType(node, "int64", context.expressionType(node.member(keys::kIndex)));
    // A parent is an index whatever the tree holds; the other kind reading a node has the element
    // type.
    return kind == kTreeParent ? std::string("int64") : element;
}

// Every check precedes the one change, so a refused add leaves the tree as it was.
void executeTreeAdd(const J& node, const RuntimeCallbacks& callbacks)
{
    const ValueReference target = callbacks.resolve(node.member(keys::kTarget));
    if (!target.writable) callbacks.raise("Read-only tree");
    Value parent = callbacks.evaluate(node.member(keys::kParent));
    Value value = callbacks.evaluate(node.member(keys::kValue));
    // Fetched only after both operands are evaluated, so no reference into the variable is held
    // while their expressions run.
    Value& tree = callbacks.element(target);
    // Compared with the count before the append, so a node cannot be its own parent: with 3 nodes,
    // parents 0 to 2 are accepted and the new node gets index 3.
    if (!isNodeIndex(parent.intValue(), tree)) callbacks.raise("Invalid tree parent");
    if (tree.elementCount() >= runtimeLimits().containerNodes) callbacks.raise("Tree limit exceeded");
    tree.mutableElements().push_back(makeTreeNode(std::move(parent), std::move(value)));
}

Value evalTreeBuiltin(const J& node, const RuntimeCallbacks& callbacks)
{
    if (node.member(keys::kKind).text == kTreeKind) return newTree(node, callbacks);
    return readTreeNode(node, callbacks);
}

}  // namespace vek::library
