#pragma once

#include "core/json_node.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace vek {

// One row of the property table: its key, the value text it is filled with,
// the label and tooltip in the interface language, and whether the value may
// be edited. Keys are node field names, "arg:N", "args", "process_count" or
// "info:" words (information rows, always read-only).
struct PropertyRow {
    QString key;
    QString value;
    QString label;
    QString tooltip;
    bool readOnly = false;
};

// Where a process statement sits: its 0-based position in its parent block
// and the kind of the statement owning that block.
struct ProcessPlace {
    int position = 0;
    QString ownerKind;
};

// What the rows need beyond the document and the node.
struct PropertyRowContext {
    bool english = false;
    // Glyph key to label, for the operation of a native call; may be null.
    const QHash<QString, QString>* glyphLabels = nullptr;
    // Only read for a process statement.
    ProcessPlace processPlace;
};

// The rows of one statement, in table order.
std::vector<PropertyRow> propertyRows(const J& document, const J& node, const PropertyRowContext& context);

// The catalog texts of a row key for a statement kind ("name_it", "name_en",
// "description_it", "description_en"): the kind's own glyph entry first,
// then the catalog's global table; empty when neither has the key.
QJsonObject propertyFieldSpec(const QString& kind, const QString& key);

// The parameters of the function a fn.call or fn.recurse calls, as
// "name : type [mode]" joined by ", "; empty when no function has that name.
QString callSignatureText(const J& document, const J& node);

// The columns of the database a db.insert targets, as "name : type" joined
// by ", "; empty when the target is not a visible database declaration.
QString databaseColumnsHint(const J& document, const J& node);

}  // namespace vek
