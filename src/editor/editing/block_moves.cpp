/*
 * Turns the ids of selected statements into indices within one block array, and moves, removes,
 * copies or duplicates array elements by index. The document is walked first to find choices
 * nested in other choices, and only then is each remaining id located. A selection holds a pointer
 * into the document plus plain positions, so it has to be worked out again once that block has
 * changed.
 */
#include "editor/editing/block_moves.h"

#include <algorithm>
#include <set>
#include <string>

namespace vek {
namespace {

using IdSet = std::set<std::string>;

// Collects the chosen ids met below another chosen node. Ids compare by
// their text, as J::locateById does.
void collectNestedChoices(const J& node, const IdSet& chosen, bool insideChoice, IdSet& nested)
{
    bool inside = insideChoice;
    if (node.type == J::Type::Object) {
        const std::string& id = node.member("id").text;
        if (!id.empty() && chosen.count(id)) {
            // The flag stays set all the way down, so a chosen grandchild counts as nested even
            // when the node between the two is not chosen.
            if (insideChoice) nested.insert(id);
            inside = true;
        }
    }
    for (const auto& entry : node.members) collectNestedChoices(entry.second, chosen, inside, nested);
    for (const J& item : node.items) collectNestedChoices(item, chosen, inside, nested);
}

bool targetIndex(const J& array, unsigned index, int delta, unsigned& target)
{
    // The sum is signed and wider than the index, so index 0 with delta -1 gives -1 and is refused
    // instead of wrapping to a huge unsigned value.
    const long long place = static_cast<long long>(index) + delta;
    if (array.type != J::Type::Array || index >= array.items.size() || place < 0 ||
        place >= static_cast<long long>(array.items.size()))
        return false;
    target = static_cast<unsigned>(place);
    return true;
}

}  // namespace

BlockSelectionResult selectBlockStatements(J& document, const QStringList& ids, BlockSelection& selection)
{
    selection = BlockSelection();
    IdSet chosen;
    for (const QString& id : ids) {
        if (!id.isEmpty()) chosen.insert(id.toStdString());
    }
    IdSet nested;
    collectNestedChoices(document, chosen, false, nested);
    for (const QString& id : ids) {
        J* array = nullptr;
        unsigned index = 0;
        // Nested ids are skipped before their array is looked at; otherwise a loop chosen together
        // with a statement in its own body would count as two blocks.
        if (id.isEmpty() || nested.count(id.toStdString()) || !document.locateById(id, array, index)) continue;
        if (selection.array && selection.array != array) return BlockSelectionResult::SpansBlocks;
        selection.array = array;
        selection.indices.push_back(index);
    }
    // Ids may arrive in another order or twice, and std::unique drops only adjacent repeats, so
    // sorting comes first: 3, 1, 3 becomes 1, 3.
    std::sort(selection.indices.begin(), selection.indices.end());
    selection.indices.erase(std::unique(selection.indices.begin(), selection.indices.end()), selection.indices.end());
    return selection.indices.empty() ? BlockSelectionResult::Empty : BlockSelectionResult::Selected;
}

bool canMoveStatement(const J& array, unsigned index, int delta)
{
    unsigned target = 0;
    return targetIndex(array, index, delta, target);
}

bool moveStatement(J& array, unsigned index, int delta)
{
    unsigned target = 0;
    if (!targetIndex(array, index, delta, target)) return false;
    // The elements between the two places stay put: moving index 0 of a, b, c by 2 gives c, b, a.
    std::swap(array.items[index], array.items[target]);
    return true;
}

void removeStatements(J& array, const std::vector<unsigned>& indices)
{
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (*it < array.items.size()) array.items.erase(array.items.begin() + *it);
    }
}

J copyStatements(const J& array, const std::vector<unsigned>& indices)
{
    J copies;
    copies.type = J::Type::Array;
    for (const unsigned index : indices) {
        if (index < array.items.size()) copies.items.push_back(array.items[index]);
    }
    return copies;
}

QString duplicateStatements(J& array, const std::vector<unsigned>& indices)
{
    J copies = copyStatements(array, indices);
    if (copies.items.empty()) return QString();
    for (J& copy : copies.items) copy.regenerateIds();
    const QString firstId = J::memberText(copies.items.front(), "id");
    // The last index is the highest because the indices ascend: choosing 0 and 2 in a, b, c, d
    // inserts both copies at 3, before d. The minimum covers a last index past the end, which
    // copyStatements skipped.
    const std::size_t place = std::min<std::size_t>(std::size_t{indices.back()} + 1, array.items.size());
    array.items.insert(array.items.begin() + place, copies.items.begin(), copies.items.end());
    return firstId;
}

}  // namespace vek
