// Inserting glyphs as statements and applying modifier glyphs to the
// selected statement.
#include "editor/editing/insertion.h"
#include "editor/editing/modifiers.h"
#include "editor/editing/node_factory.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/item_roles.h"
#include "editor/window/editor.h"
#include "editor/window/tree_anchor.h"

#include "ui_editor_window.h"

#include <QTreeWidget>

namespace vek {
namespace {

// Turns a glyph key into a document edit: a modifier key changes the selected statement, while
// another key becomes a new statement placed relative to the current tree item. Both paths first
// work out whether the edit is possible, asking the user where needed, and only then call
// pushUndo, change the document and refresh the tree.
const QString kModifierBoxTitle = QStringLiteral("VEK");

}  // namespace

// Goes through the edit guard: besides a running program, an insertion
// would rebuild the property panel and drop its unapplied edits.
void Editor::insertGlyph(const QString& key)
{
    // Handled before the guards below, because applyModifier makes its own checks.
    if (isModifierKey(key)) {
        applyModifier(key);
        return;
    }
    const QTreeWidgetItem* item = form_->programTree->currentItem();
    if (!item || !checkEditable()) return;
    J& document = documents_->document();
    GlyphInsertion insertion;
    // Planning fills insertion without an undo step being taken. A false result ends quietly,
    // whereas a broken placement rule is explained to the user.
    if (!planGlyphInsertion(document, anchorOfItem(*item), key, insertion)) return;
    if (insertion.brokenRule != PlacementRule::None) {
        dialogs_->inform(this, documentText(isEnglish(), "Inserimento", "Insertion"),
                         placementRuleMessage(insertion.brokenRule, isEnglish()));
        return;
    }
    J statement = make(key);
    documents_->pushUndo();
    refreshProgramTree(insertStatement(document, insertion.destination, std::move(statement)));
}

void Editor::applyModifier(const QString& key)
{
    const QTreeWidgetItem* item = form_->programTree->currentItem();
    // Items with a BlockMemberRole text are not accepted as targets of a modifier.
    if (!item || !itemRoleText(item, BlockMemberRole).isEmpty() || !checkEditable()) return;
    const QString id = itemRoleText(item, NodeIdRole);
    const J* statement = documents_->document().findById(id);
    if (!statement) return;

    const ModifierCheck check = checkModifier(*statement, key);
    ModifierAnswer answer;
    // Ready goes on with the default answer; the two asking steps fill one field of it, and
    // cancelling either leaves the document as it was.
    switch (check.step) {
    case ModifierCheck::Step::Refused:
        dialogs_->inform(this, kModifierBoxTitle, modifierRefusalText(check.refusal, isEnglish()));
        return;
    case ModifierCheck::Step::AskDuration:
        if (!dialogs_->askInteger(this, kModifierBoxTitle,
                                  documentText(isEnglish(), "Durata ms (0 = rimuovi)", "Duration ms (0 = remove)"),
                                  check.initialDurationMs, 0, kMaxLoopDurationMs, answer.durationMs))
            return;
        break;
    case ModifierCheck::Step::AskParameter:
        if (!dialogs_->chooseItem(this, kModifierBoxTitle,
                                  documentText(isEnglish(), "Parametro da modificare", "Parameter to modify"),
                                  check.parameterNames, answer.parameter))
            return;
        break;
    case ModifierCheck::Step::Ready: break;
    }

    std::optional<J> changed = modifiedStatement(*statement, key, answer);
    if (!changed) return;
    documents_->pushUndo();
    // The statement is looked up again by id, so the pointer found before pushUndo is not written
    // through.
    if (J* target = documents_->document().findById(id)) *target = std::move(*changed);
    refreshProgramTree(id);
}

}  // namespace vek
