#pragma once

#include "core/diagnostic.h"
#include "core/json_node.h"
#include "debugsession/run_session.h"
#include "editor/documents/document_dialogs.h"
#include "glyphregistry/glyph_maps.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QGridLayout;
class QTimer;
class QLabel;
class QPushButton;
class QScrollArea;
class Ui_EditorWindow;

namespace vek {

namespace library {
class AuthorizationQuestions;
}

class CompletionDelegate;
class ApplicationEventFilter;
class DocumentTabs;
class GlyphLens;
class GlyphListing;
class SmartConsole;
class VekHelp;
class ViewZoom;

// The editor's one main window: the generated form with its menus, actions,
// panels and docks, the user settings, the run session of the editor's runs
// with its docked Smart Console, and the live state of the current document.
// The constructor builds the whole window and restores the last session; it
// does not show it. `dialogs` answers the document questions (the real
// dialogs when null).
class Editor : public QMainWindow {
public:
    explicit Editor(std::unique_ptr<DocumentDialogs> dialogs = nullptr);
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The widgets and actions, by their form object names.
    Ui_EditorWindow& form() { return *form_; }

    // True when the texts are English (actionEnglish checked), else Italian.
    bool isEnglish() const;
    // Sets every language-dependent text of the window.
    void retranslate();
    // Dark: the dark palette and style sheet; light: the style's standard
    // palette and no style sheet. Applied to the whole application.
    void applyTheme(bool dark);
    // Writes "fixedCode" and "syntaxColors" from their actions and applies them.
    void applyCodeViewSettings();

    // The file name of `path`, or "Senza nome" / "Untitled" without one,
    // followed by " *" when modified.
    QString documentDisplayName(const QString& path, bool modified) const;
    // Text and tooltip of the current document tab.
    void updateTabTitle();

    // Rebuilds the program tree and the listing from the current document,
    // selects the statement `selectId` (none when empty), then updates the
    // undo actions and the titles. Every change of the document ends here.
    void refreshProgramTree(const QString& selectId);
    // The painted program listing inside listingScroll.
    GlyphListing& listing() { return *listing_; }
    // Icons, labels and help cards of every glyph in the current language and theme.
    const GlyphMaps& glyphMaps() const { return glyphMaps_; }
    // The palettes (editor_palettes.cpp): reads the native glyph entries of
    // the libraries folder again, rebuilds the glyph maps for the current
    // language and theme, hands the listing its token icons and rebuilds its
    // rows, then refills the Core, Libraries and Operators lists and the
    // on-screen keyboard's glyph buttons.
    void rebuildPalettes();
    // The palette search (editor_palette_search.cpp). Refills the object and
    // action combos from the readings of the palette items, keeping the
    // selected Italian texts.
    void fillSemanticCombos();
    // Hides the palette items the search widgets do not match, puts the
    // counts into the tab titles while filtering and updates the count line;
    // `switchTab` moves from a current tab without matches to the first one
    // with some.
    void applyPaletteFilter(bool switchTab);
    // Clears every search widget and shows all items; the current tab stays.
    void resetPaletteSearch();
    // The libraries folder the palettes and the Library Manager read: the one
    // beside the executable unless set. Takes effect at the next rebuild.
    void setLibrariesFolder(const QString& folder) { librariesFolder_ = folder; }
    const QString& librariesFolder() const { return librariesFolder_; }

    // Source zoom (listing and tree) and palette zoom, in percent, 50 to 250.
    int sourceZoom() const;
    int paletteZoom() const;
    // `anchor` in listingScroll's viewport coordinates stays over the same
    // content point; a negative coordinate stands for the viewport's centre.
    void setSourceZoom(int percent, QPoint anchor);
    void setPaletteZoom(int percent);

    // The glyph lens and the application event filter that opens and closes
    // it and turns Ctrl+wheel into zoom steps (glyph_lens.cpp,
    // application_event_filter.cpp).
    GlyphLens& glyphLens() { return *lens_; }
    ApplicationEventFilter& applicationEventFilter() { return *eventFilter_; }

    // The open documents: tabs, files, session and undo.
    DocumentTabs& documents() { return *documents_; }
    // Opens the document at `path` (asks for one when empty).
    void openProgram(const QString& path);
    // Hands the run session the current document's breakpoints that still
    // name one of its nodes; a running program sees them from its next statement.
    void syncBreakpoints();
    const RunSession& runSession() const { return runSession_; }
    RunSession& runSession() { return runSession_; }

    // Moving, deleting, selecting and the block clipboard (editor_blocks.cpp,
    // editor_clipboard.cpp). Each change is one undo step; a refused one
    // changes nothing and records none.
    // The edit guard of structural edits: false silently while a program
    // runs; false with "Apply pending properties first." while the property
    // table holds unapplied edits.
    bool checkEditable();
    // Whether some value cell of the property table differs from the text it
    // was filled with (editor_properties.cpp).
    bool hasPendingProperties() const;
    // The id of the statement the property table shows; empty when it shows
    // nothing (a block item or no current item).
    QString selectedNodeId() const;
    // The selected statements of one block, those inside another selected
    // statement left out: the array and the ascending indices. A selection
    // across blocks shows "Select nodes in the same block." and fails.
    bool selectedBlockNodes(J*& array, std::vector<unsigned>& indices);
    // The selected statement one place up (-1) or down (+1) in its block.
    void moveNode(int delta);
    // After a Yes to the question, the selected statements with everything inside.
    void deleteSelectedNodes();
    // The selected statements onto the clipboard as a fragment; `cut` removes them.
    void copyFragment(bool cut);
    // The clipboard's fragment at the current item; foreign content is ignored.
    void pasteFragment();
    // Inserts copies of the array's nodes, with fresh ids, where the current
    // item puts them, when each fits there.
    void insertFragmentNodes(const J& nodes);
    // Copies of the selected statements, with fresh ids, right after them.
    void duplicateSelection();

    // Inserting glyphs and applying modifiers (editor_insertion.cpp). Each
    // change is one undo step; a refused one changes nothing and records none.
    // The glyph's default statement after the current statement item, or at
    // the end of the current block item, when the placement rules allow it
    // there; a "mod." key goes to applyModifier. Nothing while a program runs.
    void insertGlyph(const QString& key);
    // The modifier glyph applied to the current statement: a declaration's
    // read-only, protected or optional state, a loop's limits, a function
    // parameter's mode. Nothing while a program runs or without a statement.
    void applyModifier(const QString& key);

    // The property panel (editor_properties.cpp). Edits stay in the cells
    // until they are applied.
    // Refills propertyTable from programTree's current item.
    void refreshPropertyTable();
    // Applies the edited rows to the selected statement as one undo step; a
    // failing row shows its message and leaves document and cells as they
    // were. Nothing while a program runs or without pending edits.
    void commitProperties();
    // Applies pending edits before a save; false when some are still
    // pending afterwards, so the save must not go on.
    bool applyPendingProperties();

    // The .vek desktop association (editor_file_association.cpp): register
    // (true) or remove (false), then a warning or an information box.
    void registerFileAssociation(bool registering);

    // Completion (editor_suggestions.cpp).
    // The completion words of propertyTable's row for the selected statement:
    // the typed suggestions for a whole field, else the visible names and the
    // language's words. Empty while a program runs, without a selected
    // statement or without the row's label.
    QStringList suggestForPropertyRow(int row, bool wholeField);

    // The value cells' completion and the context assistant (editor_assistant.cpp).
    // The delegate of propertyTable that makes the value cells' editors.
    CompletionDelegate& completionDelegate() { return *completionDelegate_; }
    // The typed suggestions of propertyTable's current row in a chooser; the
    // chosen one becomes the cell's text, unapplied. An information box when
    // the row has none; nothing while a program runs, without a statement or
    // on a read-only row.
    void showContextAssistant();

    // The call wizard (editor_call_wizard.cpp): fills in the selected
    // "fn.call" or "fn.recurse" through a chain of input dialogs (function,
    // one argument per parameter, the result) and replaces the call in one
    // undo step once every dialog was accepted and every text parsed.
    // Nothing while a program runs.
    void showCallWizard();

    // The on-screen keyboard and the expression snippets (onscreen_keyboards.cpp).
    // Shows the keyboard dialog, rebuilt and enabled unless a program runs,
    // or hides it when it is visible. Created on first use at "keyboardPosition".
    void showExpressionKeyboard();
    // The dialog's texts and its glyph buttons, one per Core and Libraries item.
    void rebuildKeyboard();
    // The handler of every keyboard button: ("glyph", key) inserts the glyph,
    // ("apply", "") applies the properties, ("key", name) types the keypad key
    // into the current value cell. Nothing while a program runs, while the
    // palettes are disabled or while a modal dialog is open.
    void keyboardKey(const QString& action, const QString& value);
    // The snippet of an Operators token into the current expression row: at
    // the cursor of its open cell editor, else appended to the cell's text.
    void insertExpressionSnippet(const QString& token);
    // The keyboard dialog; null before its first use.
    QDialog* keyboardDialog() const;

    // Validation and the Problems panel (editor_problems.cpp).
    // Validates the current document into the panel and the listing's gutter
    // markers; true when it has no error.
    bool validateDocument();
    // Empties the panel and the markers; the title says validation is pending.
    void markValidationPending();
    // One row of the panel; severity 2 is an error, 1 a warning.
    void addDiagnosticItem(const Diagnostic& diagnostic, int severity);
    int errorCount() const { return errorCount_; }
    int warningCount() const { return warningCount_; }
    // Listing line -> highest severity of a problem on it.
    const std::map<int, int>& diagnosticMarkers() const { return diagnosticMarkers_; }

    // Running and debugging (editor_run.cpp).
    // Run / Continue and the step commands: starts a run of the current
    // document after validation and the grants, or resumes a paused one.
    // RunToNode does nothing without a selected statement.
    void runProgram(StepMode mode);
    void pauseSlot();
    void stopSlot();
    void toggleBreakpointSlot();
    // The 80 ms poll: the status line on every call; the debugger panel, the
    // listing's execution mark, the commands' enablement and a run error's
    // problem row once per snapshot revision.
    void syncRunState();
    // Who answers the folder and network questions before a run (modal
    // dialogs over the window by default); tests answer them in code.
    void setAuthorizationQuestions(std::unique_ptr<library::AuthorizationQuestions> questions);

    // Navigation (editor_navigation.cpp): picks a statement of the current
    // document and selects it in the tree and the listing.
    enum class NavigationMode { GoToLine = 0, FindCode = 1, Functions = 2 };
    void navigate(NavigationMode mode);

    // Runtime limits and instruction budgets (editor_limits.cpp); none of
    // them opens while a program runs.
    // The limits dialog: after OK, the consistency check and a Yes, the
    // limits are saved under "limits/", replace the live ones and the
    // document is validated again.
    void showRuntimeLimitsDialog();
    // The "executionBudgetMillions" setting, 1 to 100000.
    void showGlobalBudgetDialog();
    // The document's own budget (-1 unlimited, 0 the global one) as one undo step.
    void showDocumentBudgetDialog();

    // The Libraries menu (editor_libraries.cpp).
    // The Library Manager over the window in its language, unless a program
    // runs; afterwards the native glyph entries and the palettes are rebuilt.
    void openLibraryManager();
    void openManifestLaboratory();

    // Glyph colours (editor_glyph_colors.cpp).
    // The Glyph Color Settings dialog with its live preview, unless a
    // program runs: OK saves the six settings, Cancel puts back and applies
    // the ones it opened with.
    void showGlyphColorSettings();
    // The current glyph colour settings applied to the glyph views: their
    // background and text colours, every glyph icon, label, help card and
    // palette, the program tree's icons and tool tips, the listing and the
    // on-screen keyboard.
    void applyGlyphColors();

    // The Help menu's glyph atlas (editor_glyph_atlas.cpp): a copy of the
    // embedded atlas page saved where the user chooses, then opened in the
    // browser.
    void openGlyphAtlas();

    // The help window (editor_help.cpp), created on first use and kept: the
    // manual at the user's place (`license` false) or the licence topic.
    void showHelp(bool license);
    // The help window; null before its first use.
    VekHelp* helpWindow() const { return help_; }

protected:
    // Asks about a running program and every modified tab, then writes the
    // session and the window layout.
    void closeEvent(QCloseEvent* event) override;

private:
    void readGlyphSettings();
    void createConsole();
    void createProgramViews();
    void connectPaletteCommands();
    void connectPaletteSearch();
    void useSelectedDeclarationType();
    void applyThemePalette(bool dark);
    void applyLanguageTexts();
    // Names every tab but the current one again in the interface language.
    void retitleBackgroundTabs();
    void rebuildProgramViews(const QString& selectId);
    void connectProgramViewCommands();
    void connectBlockCommands();
    void readViewSettings();
    void arrangeWidgets();
    void applyFixedPitchFonts();
    void moveEditShortcutsToWidgets();
    void connectViewCommands();
    void connectLanguageAndTheme();
    void takeDocumentViewOutOfForm();
    void createDocumentTabs();
    void connectDocumentCommands();
    void stopRun();
    void writeWindowLayout();
    void restoreWindowLayout();
    void toggleReviewedGlyphs(bool on);
    // programTree in the code font of actionFixedCode, or the application
    // font, scaled with icons and indentation by the source zoom.
    void applyTreeFont();

    // The property panel's state (editor_properties.cpp): the shown node, the
    // guards of filling and rebuilding, and the unapplied row texts of tabs
    // left while they had some, by tab page.
    struct ParkedProperties {
        QString nodeId;
        std::map<QString, QString> texts;
    };
    void connectPropertyPanel();
    void connectCompletion();
    void writePropertyCell(const QString& nodeId, int row, const QString& key, const QString& text);
    CompletionDelegate* completionDelegate_ = nullptr;
    void connectCallWizard();
    void propertyCellChanged();
    void writeOpenCellEditor();
    void parkPropertiesOnTabChange();
    void restoreParkedProperties();
    std::map<QString, std::pair<QString, QString>> unappliedRowTexts() const;
    void keepUnappliedRowTexts(const std::map<QString, std::pair<QString, QString>>& texts);
    QString selectedNodeId_;
    bool fillingProperties_ = false;
    bool rebuildingViews_ = false;
    QPointer<QWidget> propertyPage_;
    std::vector<std::pair<QPointer<QWidget>, ParkedProperties>> parkedProperties_;

    // The on-screen keyboard's widgets, children of the dialog (onscreen_keyboards.cpp).
    void connectKeyboard();
    void createKeyboard();
    void fitKeyboardToScreen();
    void typeKeypadKey(const QString& key);
    void writeKeyboardPosition();
    QPointer<QDialog> keyboard_;
    QGridLayout* keyboardGlyphGrid_ = nullptr;
    QScrollArea* keyboardGlyphScroll_ = nullptr;
    QLabel* keyboardHelp_ = nullptr;
    QPushButton* keyboardApply_ = nullptr;

    // The Problems panel's counts and gutter markers (editor_problems.cpp).
    void connectProblemsPanel();
    void showDiagnosticCounts();
    // The Problems rows selected (in selection order), else all, one per line, to the clipboard.
    void copyDiagnostics();
    // Scrolls listingScroll so that the centre of the listing's current row
    // is visible with a 40-pixel vertical margin; nothing without a current row.
    void scrollToCurrentListingRow();
    int errorCount_ = 0;
    int warningCount_ = 0;
    std::map<int, int> diagnosticMarkers_;

    // Running and debugging (editor_run.cpp).
    void connectRunCommands();
    void startProgram(StepMode mode);
    void sizeConsoleDock();
    void showRunStatusLine(const RunSnapshot& snapshot);
    void reportRunError(const RunSnapshot& snapshot, int& line);
    void enableRunCommands(const RunSnapshot& snapshot);
    void showPausedFrame(const RunSnapshot& snapshot);
    // The tab switch's side of the run display: the end of a run shown for
    // the outgoing document, then the debugger texts cleared.
    void syncRunBeforeTabSwitch();
    void clearRunDisplay();
    QTimer* runStateTimer_ = nullptr;
    std::uint64_t lastRunRevision_ = 0;
    bool runWasActive_ = false;
    std::uint64_t reportedErrorRunId_ = 0;
    std::unique_ptr<library::AuthorizationQuestions> authorizationQuestions_;

    // Navigation (editor_navigation.cpp).
    void connectNavigation();
    // The statement picked through the dialogs: its id, empty when none.
    QString askStatementByLine();
    QString askStatementByLabel(NavigationMode mode);

    // Runtime limits and budgets (editor_limits.cpp).
    void connectLimitCommands();
    void connectLibraryCommands();
    void createGlyphLens();
    // The filter goes first, then the lens is switched off.
    void removeGlyphLens();
    void connectGlyphColorCommands();
    void connectGlyphAtlasCommand();
    void connectHelpCommands();
    void connectFileAssociationCommands();
    // Print / export source (editor_source_export.cpp).
    void connectSourceExportCommands();
    void showSourceExportDialog();
    bool exportTargetIsOpenDocument(const QString& path) const;
    void showHelpLanguage();
    VekHelp* help_ = nullptr;

    std::unique_ptr<Ui_EditorWindow> form_;
    QSettings settings_;
    RunSession runSession_;
    SmartConsole* console_ = nullptr;
    std::unique_ptr<DocumentDialogs> dialogs_;
    DocumentTabs* documents_ = nullptr;
    GlyphListing* listing_ = nullptr;
    ViewZoom* zoom_ = nullptr;
    GlyphLens* lens_ = nullptr;
    ApplicationEventFilter* eventFilter_ = nullptr;
    GlyphMaps glyphMaps_;
    QString librariesFolder_;
};

}  // namespace vek
