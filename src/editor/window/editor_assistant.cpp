// The value cells' completion and the context assistant: the typed
// suggestions of the current property row in a chooser, the chosen one
// written into the cell as an unapplied edit.
#include "editor/documents/document_tabs.h"
#include "editor/properties/suggestions.h"
#include "editor/window/editor.h"
#include "editor/window/property_delegate.h"
#include "editor/window/property_row_key.h"

#include "ui_editor_window.h"

#include <QTableWidget>

#include <vector>

namespace vek {
namespace {

// "text    [type]", one line per suggestion.
QStringList assistantLines(const std::vector<Suggestion>& suggestions)
{
    QStringList lines;
    for (const Suggestion& suggestion : suggestions)
        lines << QString::fromStdString(suggestion.text) + QStringLiteral("    [") +
                     QString::fromStdString(suggestion.type) + QLatin1Char(']');
    return lines;
}

void informNoSuggestion(DocumentDialogs& dialogs, QWidget* parent, bool english)
{
    dialogs.inform(parent, documentText(english, "Assistente", "Assistant"),
                   documentText(english,
                                "Nessun suggerimento diretto per questo campo. Puoi scrivere una espressione "
                                "manualmente.",
                                "No direct suggestion for this field. You can enter an expression manually."));
}

}  // namespace

void Editor::connectCompletion()
{
    completionDelegate_ = new CompletionDelegate(
        form_->propertyTable, [this](int row, bool wholeField) { return suggestForPropertyRow(row, wholeField); });
    form_->propertyTable->setItemDelegate(completionDelegate_);
    connect(form_->actionAssist, &QAction::triggered, this, [this] { showContextAssistant(); });
}

void Editor::showContextAssistant()
{
    if (runSession_.snapshot().running) return;
    const QString nodeId = selectedNodeId();
    const J& document = documents_->document();
    const J* node = document.findById(nodeId);
    const QTableWidget& table = *form_->propertyTable;
    const int row = table.currentRow();
    if (!node || row < 0) return;
    const QTableWidgetItem* label = table.item(row, 0);
    const QTableWidgetItem* value = table.item(row, 1);
    if (!label || !value || !(value->flags() & Qt::ItemIsEditable)) return;

    const QString key = propertyRowKey(label);
    const std::vector<Suggestion> suggestions = suggestForField(document, *node, key.toStdString());
    const bool english = isEnglish();
    if (suggestions.empty()) {
        informNoSuggestion(*dialogs_, this, english);
        return;
    }
    const QStringList lines = assistantLines(suggestions);
    QString chosen;
    if (!dialogs_->chooseItem(this, documentText(english, "Assistente contestuale", "Context assistant"),
                              documentText(english, "Sostituisci il campo selezionato (poi Applica):",
                                           "Replace selected field (then Apply):"),
                              lines, chosen))
        return;
    const int index = lines.indexOf(chosen);
    if (index < 0) return;
    writePropertyCell(nodeId, row, key, QString::fromStdString(suggestions[static_cast<std::size_t>(index)].text));
}

// The table may have been refilled while a dialog was open: the text goes
// into the row only when it still shows the same statement and key there.
void Editor::writePropertyCell(const QString& nodeId, int row, const QString& key, const QString& text)
{
    const QTableWidget& table = *form_->propertyTable;
    if (selectedNodeId() != nodeId || propertyRowKey(table.item(row, 0)) != key) return;
    if (QTableWidgetItem* value = table.item(row, 1)) value->setText(text);
}

}  // namespace vek
