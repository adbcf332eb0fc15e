#pragma once

#include "core/member_keys.h"

namespace vek {
class J;

// Remembers, in every node of the tree, where the members that its kind reads
// on each visit are: the id, the operands, the kind's fixed texts.
void cacheHotMembers(J& root);

}  // namespace vek
