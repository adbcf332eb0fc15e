// The block clipboard: copy, cut, paste and duplicate of whole statements.
#include "editor/documents/document_tabs.h"
#include "editor/editing/block_moves.h"
#include "editor/editing/fragment.h"
#include "editor/window/editor.h"
#include "editor/window/tree_anchor.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStatusBar>
#include <QTreeWidget>

namespace vek {
namespace {

// Moves whole statements between the document and the system clipboard, or copies them in place.
// Copying and duplicating start from selectedBlockNodes, which yields the array that holds the
// statements and their indices in it; pasting starts from the current tree item, which is resolved
// to a destination. Changes to the document keep one order: checks, pushUndo, the edit, then
// refreshProgramTree.
const QString kBoxTitle = QStringLiteral("VEK");
constexpr int kCopiedMessageMillis = 3000;

}  // namespace

void Editor::copyFragment(bool cut)
{
    J* array = nullptr;
    std::vector<unsigned> indices;
    // Both outputs are used only after selectedBlockNodes returns true, since array is
    // dereferenced below without a test. checkEditable applies to a plain copy as well as to a
    // cut.
    if (!checkEditable() || !selectedBlockNodes(array, indices)) return;
    auto* data = new QMimeData;
    data->setData(kFragmentMimeType, fragmentBytes(copyStatements(*array, indices)));
    // The clipboard takes ownership of data, so it is not deleted here. The bytes were serialised
    // before a cut removes the statements.
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    if (cut) {
        documents_->pushUndo();
        removeStatements(*array, indices);
        refreshProgramTree(QString());
    }
    statusBar()->showMessage(documentText(isEnglish(), "Blocco negli appunti", "Block copied to clipboard"),
                             kCopiedMessageMillis);
}

// Clipboard content comes from any program: whatever is not a fragment of
// ours within the size limit is ignored without a message.
void Editor::pasteFragment()
{
    if (!checkEditable()) return;
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasFormat(kFragmentMimeType)) return;
    J nodes;
    if (!readFragment(data->data(kFragmentMimeType), nodes)) return;
    insertFragmentNodes(nodes);
}

void Editor::insertFragmentNodes(const J& nodes)
{
    const QTreeWidgetItem* item = form_->programTree->currentItem();
    if (nodes.type != J::Type::Array || nodes.items.empty() || !item) return;
    FragmentDestination destination;
    if (!resolveDestination(documents_->document(), anchorOfItem(*item), destination)) return;
    // The tests come before pushUndo, so a refused fragment leaves neither a change nor an undo
    // step.
    if (!fitsDestination(nodes, destination)) {
        dialogs_->inform(this, kBoxTitle,
                         documentText(isEnglish(), "Blocco incompatibile con la destinazione.",
                                      "Block incompatible with destination."));
        return;
    }
    documents_->pushUndo();
    refreshProgramTree(insertAtDestination(documents_->document(), destination, nodes));
}

void Editor::duplicateSelection()
{
    J* array = nullptr;
    std::vector<unsigned> indices;
    if (!checkEditable() || !selectedBlockNodes(array, indices)) return;
    documents_->pushUndo();
    refreshProgramTree(duplicateStatements(*array, indices));
}

}  // namespace vek
