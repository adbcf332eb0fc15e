// Go to line, find code and the function navigator.
#include "editor/window/editor.h"

#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/item_roles.h"
#include "editor/programview/program_tree.h"

#include "ui_editor_window.h"

#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

namespace vek {
namespace {

// Lets the user jump to a statement by number, by text or from the list of functions. The program
// tree is flattened into candidates that pair a node id with a label; a dialog narrows them to one
// id, and navigate selects that id in the tree and scrolls both views to it. An empty id stands
// for no choice throughout, so cancelling leaves the selection alone.
constexpr int kPendingPropertiesMillis = 4000;
constexpr int kNoResultsMillis = 3000;

// The id is what navigation needs; the label is what the user sees, searches and picks.
struct NavigationCandidate {
    QString id;
    QString label;
};

// Every statement item in tree order (only function definitions when asked),
// labelled with its listing line and its tree label.
std::vector<NavigationCandidate> navigationCandidates(QTreeWidget& tree, const GlyphListing& listing,
                                                      bool functionsOnly)
{
    std::vector<NavigationCandidate> candidates;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        if (!isStatementItem(item)) continue;
        if (functionsOnly && itemRoleText(item, KindRole) != QLatin1String("fn.define")) continue;
        const QString id = itemRoleText(item, NodeIdRole);
        candidates.push_back({id, QStringLiteral("%1: %2").arg(QString::number(listing.lineOfId.value(id)),
                                                               item->text(0))});
    }
    return candidates;
}

void keepLabelsContaining(std::vector<NavigationCandidate>& candidates, const QString& text)
{
    // remove_if only moves the kept candidates forward, in their order; erase then drops the
    // leftover tail.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&text](const NavigationCandidate& candidate) {
                                        return !candidate.label.contains(text, Qt::CaseInsensitive);
                                    }),
                     candidates.end());
}

QStringList labelsOf(const std::vector<NavigationCandidate>& candidates)
{
    QStringList labels;
    for (const NavigationCandidate& candidate : candidates) labels << candidate.label;
    return labels;
}

}  // namespace

void Editor::connectNavigation()
{
    connect(form_->actionGoLine, &QAction::triggered, this, [this] { navigate(NavigationMode::GoToLine); });
    connect(form_->actionFindCode, &QAction::triggered, this, [this] { navigate(NavigationMode::FindCode); });
    connect(form_->actionFunctions, &QAction::triggered, this, [this] { navigate(NavigationMode::Functions); });
}

void Editor::navigate(NavigationMode mode)
{
    if (runSession_.snapshot().running) return;
    // Focus moves to the listing before pending properties are checked, so a field that reacts to
    // losing focus can do so first.
    listing_->setFocus();
    const bool english = isEnglish();
    // Unapplied property edits stop the jump, since it changes the selected item.
    if (hasPendingProperties()) {
        statusBar()->showMessage(documentText(english, "Applica prima le proprietà", "Apply properties first"),
                                 kPendingPropertiesMillis);
        return;
    }
    const QString chosenId = mode == NavigationMode::GoToLine ? askStatementByLine() : askStatementByLabel(mode);
    if (chosenId.isEmpty()) return;
    selectTreePath(*form_->programTree, documents_->document(), listing_, chosenId);
    scrollToCurrentListingRow();
    form_->programTree->scrollToItem(form_->programTree->currentItem());
}

// The n-th statement in tree order; empty when there is none or on cancel.
QString Editor::askStatementByLine()
{
    const std::vector<NavigationCandidate> candidates = navigationCandidates(*form_->programTree, *listing_, false);
    if (candidates.empty()) return QString();
    const bool english = isEnglish();
    int line = 0;
    if (!dialogs_->askInteger(this, documentText(english, "Vai alla linea", "Go to line"),
                              documentText(english, "Linea", "Line"), 1, 1, int(candidates.size()), line))
        return QString();
    // Guards the index below: 5 returns candidates[4], while 0 would wrap to a huge unsigned
    // index.
    if (line < 1 || line > int(candidates.size())) return QString();
    return candidates[size_t(line - 1)].id;
}

// A statement picked from a list: the labels holding a typed text (find
// code) or the function definitions; empty on cancel or without any.
QString Editor::askStatementByLabel(NavigationMode mode)
{
    const bool functions = mode == NavigationMode::Functions;
    std::vector<NavigationCandidate> candidates = navigationCandidates(*form_->programTree, *listing_, functions);
    // Without candidates the command ends silently; the message further down is for a search that
    // matched nothing.
    if (candidates.empty()) return QString();
    const bool english = isEnglish();
    if (!functions) {
        QString text;
        if (!dialogs_->askText(this, documentText(english, "Cerca codice", "Find code"),
                               documentText(english, "Testo", "Text"), text) ||
            text.isEmpty())
            return QString();
        // Labels include the line number, so typing "12" keeps "12: ..." and "112: ..." as well as
        // statements whose text contains it. Case is ignored.
        keepLabelsContaining(candidates, text);
    }
    if (candidates.empty()) {
        statusBar()->showMessage(documentText(english, "Nessun risultato", "No results"), kNoResultsMillis);
        return QString();
    }
    const QString title =
        functions ? documentText(english, "Funzioni", "Functions") : documentText(english, "Risultati", "Results");
    QString chosen;
    if (!dialogs_->chooseItem(this, title, documentText(english, "Seleziona", "Select"), labelsOf(candidates), chosen))
        return QString();
    // The dialog returns only the label, so the id is found by comparing labels. The first equal
    // one wins; the leading line number tells statements with the same text apart.
    const auto match = std::find_if(candidates.begin(), candidates.end(),
                                    [&chosen](const NavigationCandidate& candidate) { return candidate.label == chosen; });
    return match != candidates.end() ? match->id : QString();
}

}  // namespace vek
