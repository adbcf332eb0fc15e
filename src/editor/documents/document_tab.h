#pragma once

#include "core/json_node.h"
#include "editor/documents/document_history.h"

#include <QString>

#include <map>
#include <set>

namespace vek {

// One document tab as it is parked while another tab is current: the
// document with its history, file and flags, and the view state that comes
// back with it.
struct DocumentTab {
    J document;
    DocumentHistory history;
    // Absolute file path; empty for a document never saved.
    QString path;
    // Item roles 256 and 257 of the program tree's current item.
    QString selectedItemId;
    QString selectedItemBlock;
    bool modified = false;
    // The property table held unapplied edits when the tab was left.
    bool pendingEdits = false;
    std::set<QString> breakpoints;
    std::set<QString> foldedItems;
    int listingScrollX = 0;
    int listingScrollY = 0;
    int treeScrollY = 0;
    // Property row key to the text of its value cell.
    std::map<QString, QString> pendingProperties;
};

}  // namespace vek
