#pragma once

#include "core/json_node.h"

#include <QString>

#include <map>

namespace vek {

// The editable rows of the property table, by row key: the text each value
// cell holds now, and the text it was filled with. Keys are visited in
// ascending order (arg:0 before "args", "init" before "type").
struct PropertyEdits {
    std::map<QString, QString> edited;
    std::map<QString, QString> baseline;
};

// The outcome of applying the edits to a copy of a statement: the changed
// copy, or the message of the first row that failed (the copy is then
// meaningless and the statement must stay as it was).
struct PropertyCommit {
    bool ok = false;
    J node;
    QString message;
};

// Parses every changed row back into a copy of `node`, all or nothing.
// Messages are English in both interface languages.
PropertyCommit applyPropertyEdits(const J& node, const PropertyEdits& edits);

}  // namespace vek
