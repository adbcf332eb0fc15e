/*
 * Switches the form's visible texts between Italian and English. Constant tables pair each text
 * with its translation, and for menus and actions also with the form member that shows it.
 * applyFormTexts walks those two tables, then has two helpers set the texts that need other
 * setters, such as placeholders, tool tips and column headers. No language is remembered, so a
 * switch means another call with the other flag. The form's widgets must exist before the call,
 * because its pointers are used directly.
 */
#include "editor/window/form_texts.h"

#include "ui_editor_window.h"

#include <iterator>

namespace vek {
namespace {

// One text in its two languages.
struct TextPair {
    // Both members point to string literals, which live as long as the program, so nothing here
    // owns or frees them.
    const char* italian;
    const char* english;

    // Decodes as UTF-8 because some texts hold letters outside ASCII: the ù of Giù is two bytes,
    // and a Latin-1 reading would show two wrong characters for it.
    QString in(bool inEnglish) const { return QString::fromUtf8(inEnglish ? english : italian); }
};

// Ties a text to a form member by pointer to member, not by address, so the tables can be
// constants that exist before a form does and serve whichever form is passed in. Object must be
// the member's declared class, since a pointer to a QAction* member does not convert to one for a
// base class pointer.
template <typename Object>
struct FormText {
    Object* Ui_EditorWindow::*object;
    TextPair text;
};

// The ampersand marks the letter that opens the menu with Alt, so the key changes with the
// language: Modifica opens with M, Edit with E.
const FormText<QMenu> kMenuTitles[] = {
    {&Ui_EditorWindow::fileMenu, {"&File", "&File"}},
    {&Ui_EditorWindow::editMenu, {"&Modifica", "&Edit"}},
    {&Ui_EditorWindow::viewMenu, {"&Vista", "&View"}},
    {&Ui_EditorWindow::debugMenu, {"&Debug", "&Debug"}},
    {&Ui_EditorWindow::toolsMenu, {"&Strumenti", "&Tools"}},
    {&Ui_EditorWindow::librariesMenu, {"&Librerie", "&Libraries"}},
    {&Ui_EditorWindow::helpMenu, {"&Aiuto", "&Help"}},
};

// An action is translated by adding one row here; the loop in applyFormTexts takes its length from
// the array. Pairs with the same text twice, such as Undo, read the same after either switch.
const FormText<QAction> kActionTexts[] = {
    {&Ui_EditorWindow::actionNew, {"Nuovo", "New"}},
    {&Ui_EditorWindow::actionOpen, {"Apri", "Open"}},
    {&Ui_EditorWindow::actionSave, {"Salva", "Save"}},
    {&Ui_EditorWindow::actionSaveAs, {"Salva come", "Save as"}},
    {&Ui_EditorWindow::actionSaveAll, {"Salva tutti", "Save all"}},
    {&Ui_EditorWindow::actionPrintSource, {"Stampa / esporta sorgente...", "Print / export source..."}},
    {&Ui_EditorWindow::actionCloseDocument, {"Chiudi scheda", "Close document"}},
    {&Ui_EditorWindow::actionNextDocument, {"Scheda successiva", "Next document"}},
    {&Ui_EditorWindow::actionExit, {"Esci", "Exit"}},
    {&Ui_EditorWindow::actionUndo, {"Undo", "Undo"}},
    {&Ui_EditorWindow::actionRedo, {"Redo", "Redo"}},
    {&Ui_EditorWindow::actionUp, {"Su", "Up"}},
    {&Ui_EditorWindow::actionDown, {"Giù", "Down"}},
    {&Ui_EditorWindow::actionCopyBlock, {"Copia blocco", "Copy block"}},
    {&Ui_EditorWindow::actionCutBlock, {"Taglia blocco", "Cut block"}},
    {&Ui_EditorWindow::actionPasteBlock, {"Incolla blocco", "Paste block"}},
    {&Ui_EditorWindow::actionDuplicateBlock, {"Duplica blocco", "Duplicate block"}},
    {&Ui_EditorWindow::actionDelete, {"Elimina blocco", "Delete block"}},
    {&Ui_EditorWindow::actionApply, {"Applica proprietà", "Apply properties"}},
    {&Ui_EditorWindow::actionAssist, {"Suggerisci", "Suggest"}},
    {&Ui_EditorWindow::actionCallGuide, {"Chiamata guidata", "Call wizard"}},
    {&Ui_EditorWindow::actionView, {"Vista AST (tecnica)", "AST view (technical)"}},
    {&Ui_EditorWindow::actionGoLine, {"Vai alla linea", "Go to line"}},
    {&Ui_EditorWindow::actionFindCode, {"Cerca codice", "Find code"}},
    {&Ui_EditorWindow::actionFunctions, {"Navigatore funzioni", "Function navigator"}},
    {&Ui_EditorWindow::actionFoldAll, {"Comprimi tutti", "Collapse all"}},
    {&Ui_EditorWindow::actionUnfoldAll, {"Espandi tutti", "Expand all"}},
    {&Ui_EditorWindow::actionFixedCode, {"Font fisso", "Fixed font"}},
    {&Ui_EditorWindow::actionQovReviewed, {"Glifi QOV revisionati (sperimentale)", "Reviewed QOV glyphs (experimental)"}},
    {&Ui_EditorWindow::actionGlyphColors, {"Colore geroglifici...", "Glyph Color Settings..."}},
    {&Ui_EditorWindow::actionZoomIn, {"Ingrandisci sorgente", "Zoom source in"}},
    {&Ui_EditorWindow::actionZoomOut, {"Riduci sorgente", "Zoom source out"}},
    {&Ui_EditorWindow::actionZoomReset, {"Ripristina zoom sorgente", "Reset source zoom"}},
    {&Ui_EditorWindow::actionGlyphInspector, {"Lente geroglifica (tasto destro o F8)", "Glyph Inspector (right button or F8)"}},
    {&Ui_EditorWindow::actionPaletteZoomIn, {"Ingrandisci palette", "Zoom palette in"}},
    {&Ui_EditorWindow::actionPaletteZoomOut, {"Riduci palette", "Zoom palette out"}},
    {&Ui_EditorWindow::actionPaletteZoomReset, {"Ripristina zoom palette", "Reset palette zoom"}},
    {&Ui_EditorWindow::actionSyntaxColor, {"Sintassi a colori", "Syntax colors"}},
    {&Ui_EditorWindow::actionDark, {"Dark", "Dark"}},
    {&Ui_EditorWindow::actionEnglish, {"English", "English"}},
    {&Ui_EditorWindow::actionTouch, {"Tastiera", "Keyboard"}},
    {&Ui_EditorWindow::actionDebugPanel, {"Pannello debugger", "Debugger panel"}},
    {&Ui_EditorWindow::actionConsole, {"Smart Console", "Smart Console"}},
    {&Ui_EditorWindow::actionProblems, {"Problemi", "Problems"}},
    {&Ui_EditorWindow::actionAutoValidate, {"Validazione automatica", "Automatic validation"}},
    {&Ui_EditorWindow::actionCheckNow, {"Valida ora", "Validate now"}},
    {&Ui_EditorWindow::actionRun, {"Esegui / Continua", "Run / Continue"}},
    {&Ui_EditorWindow::actionDebug, {"Debug", "Debug"}},
    {&Ui_EditorWindow::actionPause, {"Pausa", "Pause"}},
    {&Ui_EditorWindow::actionStop, {"Stop", "Stop"}},
    {&Ui_EditorWindow::actionInto, {"Step Into", "Step Into"}},
    {&Ui_EditorWindow::actionOver, {"Step Over", "Step Over"}},
    {&Ui_EditorWindow::actionOut, {"Step Out", "Step Out"}},
    {&Ui_EditorWindow::actionCursor, {"Run to Cursor", "Run to Cursor"}},
    {&Ui_EditorWindow::actionBreak, {"Breakpoint", "Breakpoint"}},
    {&Ui_EditorWindow::actionNativeAudit, {"Audit memoria nativa", "Native memory audit"}},
    {&Ui_EditorWindow::actionRegisterVek, {"Registra estensione .vek", "Register .vek file association"}},
    {&Ui_EditorWindow::actionUnregisterVek, {"Rimuovi associazione .vek", "Unregister .vek file association"}},
    {&Ui_EditorWindow::actionExecutionBudget, {"Budget del documento...", "Document budget..."}},
    {&Ui_EditorWindow::actionGlobalBudget, {"Budget globale...", "Global execution budget..."}},
    {&Ui_EditorWindow::actionRuntimeLimits, {"Limiti di esecuzione...", "Runtime limits..."}},
    {&Ui_EditorWindow::actionNewLibrary, {"Nuova libreria VEK...", "New VEK library..."}},
    {&Ui_EditorWindow::actionLibraryManager, {"Gestione librerie...", "Library Manager..."}},
    {&Ui_EditorWindow::actionOpenLibraries, {"Apri directory librerie", "Open library directory"}},
    {&Ui_EditorWindow::actionManual, {"Guida VEK", "VEK User Guide"}},
    {&Ui_EditorWindow::actionGlyphAtlas, {"Atlante dei geroglifici", "Glyph Atlas"}},
    {&Ui_EditorWindow::actionManifestLab, {"Laboratorio manifesti QOV07", "QOV07 Manifest Laboratory"}},
    {&Ui_EditorWindow::actionLicense, {"Licenza freeware", "Freeware License"}},
};

const TextPair kSearchPlaceholder{"Cerca glifi IT/EN...", "Search glyphs IT/EN..."};
const TextPair kTypePlaceholder{"Tipo / firma (opzionale)", "Type / signature (optional)"};
const TextPair kTypeTip{"Filtro testuale sulle firme documentate; non verifica compatibilita dei tipi.",
                        "Text filter on documented signatures; not a type compatibility check."};
const TextPair kSelectedType{"Tipo", "Type"};
const TextPair kSelectedTypeTip{"Usa il tipo della dichiarazione selezionata", "Use the selected declaration type"};
const TextPair kReset{"Azzera", "Reset"};
// The order is that of the tabs, as the index into this array is also the tab index. For tab 1,
// English gives Libraries and Italian gives Librerie.
const TextPair kGlyphTabs[] = {{"Core", "Core"}, {"Librerie", "Libraries"}, {"Operatori", "Operators"}};
const TextPair kOperatorsHint{"Click: inserisci nella proprieta espressione selezionata.",
                              "Click: insert into the selected expression property."};
const TextPair kPaletteTitle{"Glifi — doppio click per inserire", "Glyphs — double click to insert"};
const TextPair kProgramTitle{"Programma VEK — click per selezionare, doppio click per modificare",
                             "VEK program — click to select, double click to edit"};
const TextPair kPropertyTitle{"Proprietà del nodo", "Node properties"};
const TextPair kHint{"Click sulla guida verticale colorata o sul blocco vuoto per inserire al suo interno; click "
                     "sulla riga per inserire dopo.",
                     "Click a colored guide or empty block to insert inside it; click a line to insert after it."};
const TextPair kProblems{"Problemi", "Problems"};
// In this table and the next, the order of entries is the order of columns. The heading Field thus
// stands over column 0 of the property table, from which Editor::suggestForPropertyRow takes a
// row's label.
const TextPair kTreeHeaders[] = {{"Programma VEK", "VEK program"}, {"Tipo / ruolo", "Type / role"}};
const TextPair kTableHeaders[] = {{"Campo", "Field"}, {"Valore", "Value"}};
const TextPair kVariablesTab{"Variabili", "Variables"};

// Taking the array by reference keeps its length N in the type, so the loop covers exactly its
// entries and the list gets one string for each, in table order. For kTableHeaders in English the
// result is Field, Value.
template <std::size_t N>
QStringList textsIn(const TextPair (&pairs)[N], bool english)
{
    QStringList texts;
    for (const TextPair& pair : pairs)
        texts << pair.in(english);
    return texts;
}

void applyPaletteTexts(Ui_EditorWindow& form, bool english)
{
    form.paletteTitle->setText(kPaletteTitle.in(english));
    form.semanticSearch->setPlaceholderText(kSearchPlaceholder.in(english));
    form.semanticType->setPlaceholderText(kTypePlaceholder.in(english));
    form.semanticType->setToolTip(kTypeTip.in(english));
    form.semanticSelectedType->setText(kSelectedType.in(english));
    form.semanticSelectedType->setToolTip(kSelectedTypeTip.in(english));
    form.semanticReset->setText(kReset.in(english));
    // Goes through paletteTabTitle, so that a caller asking for one title gets the same text the
    // tabs are given here. The bound comes from the table: three entries give tabs 0, 1 and 2.
    for (int i = 0; i < static_cast<int>(std::size(kGlyphTabs)); ++i)
        form.glyphTabs->setTabText(i, paletteTabTitle(i, english));
    form.operatorsHint->setText(kOperatorsHint.in(english));
}

void applyPanelTexts(Ui_EditorWindow& form, bool english)
{
    form.programTitle->setText(kProgramTitle.in(english));
    form.propertyTitle->setText(kPropertyTitle.in(english));
    form.hintLabel->setText(kHint.in(english));
    form.problemsDock->setWindowTitle(kProblems.in(english));
    form.programTree->setHeaderLabels(textsIn(kTreeHeaders, english));
    form.propertyTable->setHorizontalHeaderLabels(textsIn(kTableHeaders, english));
    // Only the first tab of debugTabs is renamed here, by its fixed index, so the variables tab
    // has to stay at position 0.
    form.debugTabs->setTabText(0, kVariablesTab.in(english));
}

}  // namespace

void applyFormTexts(Ui_EditorWindow& form, bool english)
{
    // The member pointer from the table picks the widget pointer out of this form. The parentheses
    // are needed because -> binds tighter than .* does.
    for (const auto& menu : kMenuTitles)
        (form.*menu.object)->setTitle(menu.text.in(english));
    for (const auto& action : kActionTexts)
        (form.*action.object)->setText(action.text.in(english));
    applyPaletteTexts(form, english);
    applyPanelTexts(form, english);
}

// Uses tab directly as an array index, so it must be 0, 1 or 2; a caller that passes a tab
// widget's current index has to rule out -1, its value for no tab, first.
QString paletteTabTitle(int tab, bool english)
{
    return kGlyphTabs[tab].in(english);
}

}  // namespace vek
