// The palette search: words, the object and action of a glyph's reading and
// a type text narrow the three palette lists; the tab titles and the count
// line tell how many items remain.
#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_tabs.h"
#include "editor/window/editor.h"
#include "editor/window/form_texts.h"
#include "glyphs/palette_filtering.h"

#include "ui_editor_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace vek {
namespace {

// Narrows three glyph lists by what is typed or chosen in four search fields. A change in a field
// runs applyPaletteFilter, which rereads all four, filters the lists and writes the resulting
// counts into the tab titles and the count line. Resetting and taking over a declaration's type
// work by setting those same fields, so the fields are the only state of the search here.
constexpr int kNoDeclarationMillis = 3000;

// The order matters: applyPaletteFilter uses one index both for a list's count and for its tab.
PaletteLists paletteLists(Ui_EditorWindow& form)
{
    return {form.paletteList, form.libraryList, form.operatorsList};
}

// The first tab with a visible item; -1 when none has one.
int firstTabWithMatches(const PaletteFilterCounts& counts)
{
    // Counts of 0, 4 and 1 give tab 1.
    for (std::size_t tab = 0; tab < counts.perList.size(); ++tab) {
        if (counts.perList[tab] > 0) return static_cast<int>(tab);
    }
    return -1;
}

}  // namespace

void Editor::fillSemanticCombos()
{
    const bool english = isEnglish();
    // The combo entries are drawn from the glyphs in the lists, in the editor's language.
    const QStringList keys = paletteGlyphKeys(paletteLists(*form_));
    fillSemanticCombo(*form_->semanticObject, semanticVocabulary(keys, QStringLiteral("object"), english),
                      documentText(english, "Tutti gli oggetti", "All objects"));
    fillSemanticCombo(*form_->semanticAction, semanticVocabulary(keys, QStringLiteral("action"), english),
                      documentText(english, "Tutte le azioni", "All actions"));
}

void Editor::applyPaletteFilter(bool switchTab)
{
    // The combos contribute their item data, not the visible text, which depends on the language.
    const PaletteFilter filter =
        makePaletteFilter(form_->semanticSearch->text(), form_->semanticObject->currentData().toString(),
                          form_->semanticAction->currentData().toString(), form_->semanticType->text());
    const PaletteFilterCounts counts = filterPaletteLists(paletteLists(*form_), filter);
    const bool english = isEnglish();
    QTabWidget& tabs = *form_->glyphTabs;
    // The loop is bounded by both counts and tabs, so a difference in number cannot index past
    // either. The title is rebuilt from its base text, so an old count does not pile up.
    for (int tab = 0; tab < static_cast<int>(counts.perList.size()) && tab < tabs.count(); ++tab) {
        QString text = paletteTabTitle(tab, english);
        if (filter.filtering()) text += QStringLiteral(" (%1)").arg(counts.perList[tab]);
        tabs.setTabText(tab, text);
    }
    form_->semanticCount->setText(
        documentText(english, "%1 / %2 voci", "%1 / %2 entries").arg(counts.visible).arg(counts.total));
    const int current = tabs.currentIndex();
    // A current index of -1, or one without a list, counts as empty; the first two tests also
    // protect the array access.
    const bool currentEmpty = current < 0 || current >= static_cast<int>(counts.perList.size()) ||
                              counts.perList[static_cast<std::size_t>(current)] == 0;
    // The tab changes only when the current one has nothing to show. Requiring a visible item
    // keeps the -1 of firstTabWithMatches out of setCurrentIndex.
    if (switchTab && filter.filtering() && counts.visible > 0 && currentEmpty)
        tabs.setCurrentIndex(firstTabWithMatches(counts));
}

void Editor::resetPaletteSearch()
{
    {
        // Without the blockers, each field changed here would run the filter on a half-reset
        // search. They end with the inner scope, and one call then filters once without switching
        // tabs.
        const QSignalBlocker searchBlocker(form_->semanticSearch);
        const QSignalBlocker typeBlocker(form_->semanticType);
        const QSignalBlocker objectBlocker(form_->semanticObject);
        const QSignalBlocker actionBlocker(form_->semanticAction);
        form_->semanticSearch->clear();
        form_->semanticType->clear();
        form_->semanticObject->setCurrentIndex(0);
        form_->semanticAction->setCurrentIndex(0);
    }
    applyPaletteFilter(false);
}

// The type of the selected declaration becomes the type filter.
void Editor::useSelectedDeclarationType()
{
    const J* node = documents_->document().findById(selectedNodeId());
    if (node && node->member("kind").text == "declare") {
        // Setting the text emits textChanged, which runs the filter; if the field already holds
        // that type, nothing is emitted and nothing changes.
        form_->semanticType->setText(J::memberText(*node, "type"));
        return;
    }
    statusBar()->showMessage(
        documentText(isEnglish(), "Seleziona una dichiarazione di variabile.", "Select a variable declaration."),
        kNoDeclarationMillis);
}

void Editor::connectPaletteSearch()
{
    const auto filterAndSwitch = [this] { applyPaletteFilter(true); };
    // textChanged also fires for text set by code, which useSelectedDeclarationType relies on.
    connect(form_->semanticSearch, &QLineEdit::textChanged, this, filterAndSwitch);
    connect(form_->semanticType, &QLineEdit::textChanged, this, filterAndSwitch);
    connect(form_->semanticObject, qOverload<int>(&QComboBox::currentIndexChanged), this, filterAndSwitch);
    connect(form_->semanticAction, qOverload<int>(&QComboBox::currentIndexChanged), this, filterAndSwitch);
    connect(form_->semanticReset, &QPushButton::clicked, this, &Editor::resetPaletteSearch);
    connect(form_->semanticSelectedType, &QToolButton::clicked, this, &Editor::useSelectedDeclarationType);
}

}  // namespace vek
