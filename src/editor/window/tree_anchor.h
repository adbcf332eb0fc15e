#pragma once

#include "editor/editing/fragment.h"

class QTreeWidgetItem;

namespace vek {

// The program tree item's place in the document, for the editing functions
// that insert or paste next to it.
PasteAnchor anchorOfItem(const QTreeWidgetItem& item);

}  // namespace vek
