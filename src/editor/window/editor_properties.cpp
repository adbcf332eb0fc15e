// The property panel: the selected statement's rows in propertyTable, the
// test for unapplied edits and their application as one undo step.
#include "editor/documents/document_tabs.h"
#include "editor/programview/item_roles.h"
#include "editor/properties/property_commit.h"
#include "editor/properties/property_rows.h"
#include "editor/window/editor.h"
#include "editor/window/property_row_key.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace vek {
namespace {

// The position of a process among its block's statements and the kind of
// the statement owning that block, as the tree shows them.
ProcessPlace processPlaceOf(const QTreeWidgetItem* item)
{
    ProcessPlace place;
    const QTreeWidgetItem* block = item->parent();
    // A top-level item has no block around it, so the place keeps its default values.
    if (!block) return place;
    // The cast only satisfies the signature of indexOfChild, which looks the pointer up and
    // changes nothing. Positions count from 0, so the third statement of a block gets 2.
    place.position = block->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    place.ownerKind = itemRoleText(block->parent(), KindRole);
    return place;
}

// Puts the label in column 0 and the value in column 1. The label holds the row's key and the
// value holds its starting text as baseline; an edit counts as unapplied as long as the cell's
// text differs from that baseline.
void appendRow(QTableWidget& table, const PropertyRow& row)
{
    const int index = table.rowCount();
    table.insertRow(index);
    auto* label = new QTableWidgetItem(row.label);
    label->setData(kPropertyKeyRole, row.key);
    label->setToolTip(row.tooltip);
    label->setFlags(label->flags() & ~Qt::ItemIsEditable);
    auto* value = new QTableWidgetItem(row.value);
    value->setToolTip(row.tooltip);
    value->setData(kPropertyBaselineRole, row.value);
    // This flag does more than block typing: commitProperties and both methods that put texts back
    // skip a value that lacks it.
    if (row.readOnly) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    table.setItem(index, 0, label);
    table.setItem(index, 1, value);
}

}  // namespace

// The key that ties a row to its edits across refills and in commits. A label without a stored key
// falls back to its visible text, and a missing label gives an empty string.
QString propertyRowKey(const QTableWidgetItem* labelItem)
{
    if (!labelItem) return QString();
    const QVariant key = labelItem->data(kPropertyKeyRole);
    return key.isValid() ? key.toString() : labelItem->text();
}

void Editor::connectPropertyPanel()
{
    connect(form_->programTree, &QTreeWidget::currentItemChanged, this, [this] {
        // Changes of the current item during a rebuild of the views do not refill the table.
        if (!rebuildingViews_) refreshPropertyTable();
    });
    connect(form_->propertyTable, &QTableWidget::itemChanged, this, [this] { propertyCellChanged(); });
    connect(form_->actionApply, &QAction::triggered, this, [this] {
        // Taking the focus closes an open cell editor first. commitProperties reads the cells only
        // and would miss a text still being typed.
        form_->propertyTable->setFocus();
        commitProperties();
    });
}

// An open cell editor writes its text into the cell when it loses the focus.
void Editor::writeOpenCellEditor()
{
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the table itself, so the focus moves only when a widget inside the
    // table holds it.
    if (focus && form_->propertyTable->isAncestorOf(focus)) form_->propertyTable->setFocus();
}

// Row key to the baseline and the text of every row with an unapplied edit.
std::map<QString, std::pair<QString, QString>> Editor::unappliedRowTexts() const
{
    std::map<QString, std::pair<QString, QString>> texts;
    const QTableWidget& table = *form_->propertyTable;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem* value = table.item(row, 1);
        const QVariant baseline = value ? value->data(kPropertyBaselineRole) : QVariant();
        // A missing cell gives an invalid baseline, and the test stops there before it reads the
        // cell.
        if (baseline.isValid() && value->text() != baseline.toString())
            texts[propertyRowKey(table.item(row, 0))] = {baseline.toString(), value->text()};
    }
    return texts;
}

// A refill that shows the same node with the same values (a language or theme
// change, a refresh after another view changed) keeps the user's unapplied texts.
void Editor::keepUnappliedRowTexts(const std::map<QString, std::pair<QString, QString>>& texts)
{
    QTableWidget& table = *form_->propertyTable;
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* value = table.item(row, 1);
        const auto kept = texts.find(propertyRowKey(table.item(row, 0)));
        if (!value || kept == texts.end() || !(value->flags() & Qt::ItemIsEditable)) continue;
        // The text returns only if the baseline is still the one it was typed over. With baseline
        // 5 and typed 7, a refill with 5 shows 7 again, while a refill with 6 shows 6 and drops
        // the 7.
        if (value->data(kPropertyBaselineRole).toString() == kept->second.first) value->setText(kept->second.second);
    }
}

// Rebuilds the rows for the tree's current item. The shown id and the unapplied texts are taken
// before the rows are removed, as both are lost after that; the texts go back only when the same
// node is shown again.
void Editor::refreshPropertyTable()
{
    QTableWidget& table = *form_->propertyTable;
    const QString shownId = selectedNodeId_;
    const auto unapplied = unappliedRowTexts();
    // Filling cells emits itemChanged. While this flag is set propertyCellChanged returns at once,
    // so a half-filled table cannot change the pending state of the tab.
    fillingProperties_ = true;
    table.setRowCount(0);
    selectedNodeId_.clear();
    const QTreeWidgetItem* item = form_->programTree->currentItem();
    const J* node = nullptr;
    // An item with a block member role is not shown as a node: the id stays empty and the table
    // stays without rows.
    if (item && itemRoleText(item, BlockMemberRole).isEmpty()) {
        selectedNodeId_ = itemRoleText(item, NodeIdRole);
        node = documents_ ? documents_->document().findById(selectedNodeId_) : nullptr;
    }
    if (node) {
        PropertyRowContext context;
        context.english = isEnglish();
        context.glyphLabels = &glyphMaps_.labels;
        context.processPlace = processPlaceOf(item);
        for (const PropertyRow& row : propertyRows(documents_->document(), *node, context)) appendRow(table, row);
        if (selectedNodeId_ == shownId) keepUnappliedRowTexts(unapplied);
    }
    fillingProperties_ = false;
    restoreParkedProperties();
    // Catches up on the signals ignored during the fill. It also takes the pending state off the
    // tab when the new rows hold no edits.
    propertyCellChanged();
}

void Editor::propertyCellChanged()
{
    if (fillingProperties_ || !documents_) return;
    const bool pending = hasPendingProperties();
    // The tab is touched only when the state flips, not on each further change to an edited table.
    if (pending == documents_->pendingEdits()) return;
    documents_->setPendingEdits(pending);
    documents_->updateTabTitle();
}

// Compares texts instead of remembering that something was typed, so typing the old value back
// ends the pending state.
bool Editor::hasPendingProperties() const
{
    const QTableWidget& table = *form_->propertyTable;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem* value = table.item(row, 1);
        if (!value) continue;
        const QVariant baseline = value->data(kPropertyBaselineRole);
        if (baseline.isValid() && value->text() != baseline.toString()) return true;
    }
    return false;
}

QString Editor::selectedNodeId() const
{
    return selectedNodeId_;
}

// Collects the editable rows, lets applyPropertyEdits build a changed node and puts that node into
// the document. Nothing happens without a node, without edits or during a run.
void Editor::commitProperties()
{
    const J* node = documents_->document().findById(selectedNodeId_);
    if (!node || !hasPendingProperties() || runSession_.snapshot().running) return;
    PropertyEdits edits;
    const QTableWidget& table = *form_->propertyTable;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem* value = table.item(row, 1);
        if (!value || !(value->flags() & Qt::ItemIsEditable)) continue;
        const QString key = propertyRowKey(table.item(row, 0));
        edits.edited[key] = value->text();
        // Unchanged rows are passed on too; the baseline next to each text tells which ones were
        // edited.
        edits.baseline[key] = value->data(kPropertyBaselineRole).toString();
    }
    PropertyCommit result = applyPropertyEdits(*node, edits);
    if (!result.ok) {
        dialogs_->warn(this, documentText(isEnglish(), "Espressione non valida", "Invalid expression"),
                       result.message);
        // Up to here the document is untouched and the cells still hold the rejected texts, so the
        // user can correct them.
        return;
    }
    // A copy, because refreshPropertyTable clears selectedNodeId_ while it refills the table.
    const QString id = selectedNodeId_;
    // The undo step must be taken before the node is overwritten, or it would hold the new values.
    documents_->pushUndo();
    if (J* target = documents_->document().findById(id)) *target = std::move(result.node);
    refreshProgramTree(id);
}

// False means edits are still open, because they were rejected or a program is running. The open
// editor is closed first, so that its text counts as an edit.
bool Editor::applyPendingProperties()
{
    writeOpenCellEditor();
    if (hasPendingProperties()) commitProperties();
    return !hasPendingProperties();
}

// The rows' texts of a tab left with unapplied edits go with its page and
// come back into the rows with the same keys when it is current again.
// Pages of closed tabs leave null pointers behind, dropped here.
void Editor::parkPropertiesOnTabChange()
{
    QWidget* page = form_->documentTabs->currentWidget();
    if (page == propertyPage_) return;
    parkedProperties_.erase(std::remove_if(parkedProperties_.begin(), parkedProperties_.end(),
                                           [](const auto& entry) { return entry.first.isNull(); }),
                            parkedProperties_.end());
    // The table must still show the rows of the tab being left, so this has to run before
    // refreshPropertyTable refills it for the new one.
    if (propertyPage_ && hasPendingProperties()) {
        ParkedProperties parked;
        parked.nodeId = selectedNodeId_;
        const QTableWidget& table = *form_->propertyTable;
        for (int row = 0; row < table.rowCount(); ++row) {
            if (const QTableWidgetItem* value = table.item(row, 1))
                parked.texts[propertyRowKey(table.item(row, 0))] = value->text();
        }
        parkedProperties_.emplace_back(propertyPage_, std::move(parked));
    }
    // Set last: the code above needs the page being left, and restoreParkedProperties looks up
    // texts by the new one.
    propertyPage_ = page;
}

void Editor::restoreParkedProperties()
{
    const auto found = std::find_if(parkedProperties_.begin(), parkedProperties_.end(), [this](const auto& entry) {
        return !entry.first.isNull() && entry.first == propertyPage_;
    });
    if (found == parkedProperties_.end()) return;
    // The entry is taken out before it is used, so parked texts get one chance: if another node is
    // selected by then, the next line drops them.
    const ParkedProperties parked = std::move(found->second);
    parkedProperties_.erase(found);
    if (parked.nodeId != selectedNodeId_) return;
    QTableWidget& table = *form_->propertyTable;
    for (int row = 0; row < table.rowCount(); ++row) {
        QTableWidgetItem* value = table.item(row, 1);
        const auto text = parked.texts.find(propertyRowKey(table.item(row, 0)));
        // Unlike keepUnappliedRowTexts this does not compare baselines. Rows whose key is gone or
        // which are now read-only keep their fresh value.
        if (value && (value->flags() & Qt::ItemIsEditable) && text != parked.texts.end()) value->setText(text->second);
    }
}

}  // namespace vek
