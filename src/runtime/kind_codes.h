#pragma once

// The kind table codes the interpreter switches on: KindCode is generated
// from the same list as the kind table, so the two cannot disagree. Kinds
// outside the table, and "%", have no code and are recognised by their text.
#include "core/kind_list.h"
