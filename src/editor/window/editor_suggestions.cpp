// The completion words of a property row, for the cell editor's completion
// line: what the row's field may take at the selected statement.
#include "editor/documents/document_tabs.h"
#include "editor/properties/suggestions.h"
#include "editor/window/editor.h"
#include "editor/window/property_row_key.h"

#include "ui_editor_window.h"

#include <QTableWidget>

namespace vek {

QStringList Editor::suggestForPropertyRow(int row, bool wholeField)
{
    if (runSession_.snapshot().running) return {};
    const QString id = selectedNodeId();
    if (id.isEmpty()) return {};
    const J& document = documents().document();
    const J* node = document.findById(id);
    if (node == nullptr) return {};
    const QTableWidgetItem* label = form_->propertyTable->item(row, 0);
    if (label == nullptr) return {};
    return propertyRowVocabulary(document, *node, propertyRowKey(label), wholeField);
}

}  // namespace vek
