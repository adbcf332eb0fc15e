// Moving, deleting and selecting statements, and the edit guard they share
// with the block clipboard.
#include "editor/editing/block_moves.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/item_roles.h"
#include "editor/window/editor.h"

#include "ui_editor_window.h"

#include <QTreeWidget>

namespace vek {
namespace {

const QString kBoxTitle = QStringLiteral("VEK");


}  // namespace

void Editor::connectBlockCommands()
{
    connect(form_->actionUp, &QAction::triggered, this, [this] { moveNode(-1); });
    connect(form_->actionDown, &QAction::triggered, this, [this] { moveNode(1); });
    connect(form_->actionDelete, &QAction::triggered, this, [this] { deleteSelectedNodes(); });
    connect(form_->actionCopyBlock, &QAction::triggered, this, [this] { copyFragment(false); });
    connect(form_->actionCutBlock, &QAction::triggered, this, [this] { copyFragment(true); });
    connect(form_->actionPasteBlock, &QAction::triggered, this, [this] { pasteFragment(); });
    connect(form_->actionDuplicateBlock, &QAction::triggered, this, [this] { duplicateSelection(); });
}

// The run check comes first and stays silent, so a running program never brings up the box, even
// when the table also holds unapplied edits. Callers test this before anything else and simply
// return on false, since the user has already been told what was needed.
bool Editor::checkEditable()
{
    if (runSession_.snapshot().running) return false;
    if (!hasPendingProperties()) return true;
    dialogs_->inform(this, kBoxTitle,
                     documentText(isEnglish(), "Applicare prima le proprietà pendenti.",
                                  "Apply pending properties first."));
    return false;
}

bool Editor::selectedBlockNodes(J*& array, std::vector<unsigned>& indices)
{
    QStringList ids;
    // The tree mixes statement items with others such as block items. Only statements contribute
    // an id, so a selection of block items alone hands over an empty list.
    for (const QTreeWidgetItem* item : form_->programTree->selectedItems()) {
        if (isStatementItem(item)) ids << item->data(0, NodeIdRole).toString();
    }
    BlockSelection selection;
    const BlockSelectionResult result = selectBlockStatements(documents_->document(), ids, selection);
    if (result == BlockSelectionResult::SpansBlocks) {
        dialogs_->inform(this, kBoxTitle,
                         documentText(isEnglish(), "Selezionare nodi dello stesso blocco.",
                                      "Select nodes in the same block."));
        return false;
    }
    // Spanning blocks is the one refusal with a message; any other result without a selection ends
    // silently, and callers need not tell the two apart.
    if (result != BlockSelectionResult::Selected) return false;
    // The outputs are written only on success. The array is a pointer into the live document, not
    // a copy, so changes made through it edit the document directly.
    array = selection.array;
    indices = std::move(selection.indices);
    return true;
}

// Goes through the edit guard like every structural edit: a move rebuilds
// the views, which would drop the property table's unapplied edits.
void Editor::moveNode(int delta)
{
    const QString id = selectedNodeId();
    J* array = nullptr;
    unsigned index = 0;
    // The order of these tests matters: locateById fills array and index, which canMoveStatement
    // then reads, so it may only run after a successful lookup.
    if (!checkEditable() || id.isEmpty() || !documents_->document().locateById(id, array, index) ||
        !canMoveStatement(*array, index, delta))
        return;
    // Taken after every refusal and before the first change: a move that cannot happen leaves no
    // empty undo step, and the step holds the state before the move. The array pointer is used
    // again right after, so this call must leave the live nodes in place.
    documents_->pushUndo();
    moveStatement(*array, index, delta);
    refreshProgramTree(id);
}

void Editor::deleteSelectedNodes()
{
    J* array = nullptr;
    std::vector<unsigned> indices;
    if (!checkEditable() || !selectedBlockNodes(array, indices)) return;
    if (!dialogs_->askYesNo(this, kBoxTitle,
                            documentText(isEnglish(), "Eliminare i nodi selezionati e tutti i figli?",
                                         "Delete selected nodes and all descendants?")))
        return;
    documents_->pushUndo();
    removeStatements(*array, indices);
    // The selected statements are gone, so there is no id to select again; the empty id leaves the
    // rebuilt tree without a selected statement.
    refreshProgramTree(QString());
}

}  // namespace vek
