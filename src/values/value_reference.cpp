#include "values/value_reference.h"

namespace vek {

void IndexPath::push(std::uint64_t index, bool inlineAllowed)
{
    if (!heap.empty()) {
        heap.push_back(index);
        return;
    }
    if (inlineAllowed && count < inlineIndices.size()) {
        inlineIndices[count++] = index;
        return;
    }
    heap.assign(inlineIndices.begin(), inlineIndices.begin() + count);
    heap.push_back(index);
    count = 0;
}

}  // namespace vek
