#pragma once

#include "core/json_node.h"

#include <QStringList>

#include <vector>

namespace vek {

// Statements chosen in one block: the array that holds them and their
// indices in it, ascending.
struct BlockSelection {
    J* array = nullptr;
    std::vector<unsigned> indices;
};

enum class BlockSelectionResult { Empty, Selected, SpansBlocks };

// The statements of `document` with the given ids, in the order the view
// reports them. An id that lies inside another chosen statement is dropped,
// since that one carries it along; ids that name nothing are skipped. Only
// statements of one array are accepted: SpansBlocks as soon as a second
// array is met, and `selection` is then incomplete.
BlockSelectionResult selectBlockStatements(J& document, const QStringList& ids, BlockSelection& selection);

// Swaps the element at `index` with the one at index + delta; false and no
// change when that place is outside the array (a statement never leaves its
// block).
bool moveStatement(J& array, unsigned index, int delta);
// True when moveStatement would move.
bool canMoveStatement(const J& array, unsigned index, int delta);

// Removes the elements at the ascending indices, the highest first, so that
// no removal shifts a later one.
void removeStatements(J& array, const std::vector<unsigned>& indices);

// An array of copies of the elements at the ascending indices, ids kept.
J copyStatements(const J& array, const std::vector<unsigned>& indices);

// Inserts copies of the elements at the ascending indices, each with fresh
// ids throughout, right after the last of them; returns the first copy's id.
QString duplicateStatements(J& array, const std::vector<unsigned>& indices);

}  // namespace vek
