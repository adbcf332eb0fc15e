/*
 * Appends indices to a path and compares paths through operator[], whichever storage holds them.
 */
#include "values/value_reference.h"

namespace vek {

void IndexPath::push(std::uint64_t index)
{
    if (count < inlineIndices.size()) {
        inlineIndices[count++] = index;
        return;
    }
    // At the fifth push count is 4; the inline four are copied first because operator[] then reads
    // only heap.
    if (count == inlineIndices.size()) heap.assign(inlineIndices.begin(), inlineIndices.end());
    heap.push_back(index);
    ++count;
}

bool samePath(const IndexPath& a, const IndexPath& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t step = 0; step < a.size(); ++step) {
        if (a[step] != b[step]) return false;
    }
    return true;
}

}  // namespace vek
