// The editor's main window as a first start shows it, every action of its
// menus in both languages, and the window's texts and settings.
#include "editor/window/editor.h"

#include "editor/documents/document_tabs.h"
#include "editor/window/editor_theme.h"
#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_pictures.h"
#include "ui_editor_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QMenuBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

#include "fresh_editor_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>

namespace vek {
namespace {

// Every test starts from empty user settings, as on a first start.
class EditorWindow : public vek_test::FreshEditorState<> {
protected:
    // Writes a value under the same organization and application names that the settings file test
    // expects on disk. A test that wants a value to count at start has to call this before it
    // creates the window.
    static void store(const QString& key, const QVariant& value)
    {
        QSettings settings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"));
        settings.setValue(key, value);
        // Pushes the value to the file now and does not leave it to a later write, so a window
        // created next finds it there.
        settings.sync();
    }

    // Returns an invalid QVariant for a key that does not exist, and toBool() turns that into
    // false. A check for true therefore shows that the key was written, while a check for false
    // says more when true was stored beforehand.
    static QVariant stored(const QString& key)
    {
        QSettings settings(QStringLiteral("Lumora Varnesi"), QStringLiteral("VEK Editor"));
        return settings.value(key);
    }

    // A shown window, laid out at its initial size.
    static std::unique_ptr<Editor> shownEditor()
    {
        // The caller owns the window. Tests that look at what remains after closing, or that play
        // a second start, put the pointer in an inner block so that the window is destroyed at its
        // closing brace.
        auto editor = std::make_unique<Editor>();
        editor->show();
        // Runs the event loop until the window is on screen or the wait times out. Visibility,
        // splitter sizes and dock positions mean little before that. EXPECT is used because ASSERT
        // needs a function that returns void, and this one returns the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return editor;
    }
};

// The check runs after the window is destroyed, so settings written while it closes count as well
// as those written at start.
TEST_F(EditorWindow, SettingsLiveInTheXdgConfigurationFolder)
{
    {
        const auto editor = shownEditor();
    }
    // On Unix, QSettings in its native format builds the path as configuration folder,
    // organization, then application name with ".conf". The folder comes from the environment at
    // run time, so the test follows whatever directory is set for it.
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lumora Varnesi/VEK Editor.conf");
    EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

// Pins the state of a window that finds no stored settings. A changed default has to be changed
// here too, and often also in the action and text tables further down.
TEST_F(EditorWindow, FirstStartShowsTheDefaults)
{
    const auto editor = shownEditor();
    Ui_EditorWindow& form = editor->form();
    EXPECT_EQ(editor->objectName(), "EditorWindow");
    EXPECT_TRUE(editor->windowTitle().startsWith("VEK IDE "));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(editor->windowIcon().isNull());

    // Dark theme, Fusion, Italian.
    EXPECT_TRUE(form.actionDark->isChecked());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#10131d"));
    // A palette holds separate colors for its active, inactive and disabled groups, so the
    // disabled button text is asked for by its group.
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText), QColor("#637187"));
    // The sheet belongs to the whole application and not to the window, and its full text is
    // compared with the theme's constant.
    EXPECT_EQ(qApp->styleSheet(), kDarkEditorStyleSheet);
    EXPECT_FALSE(form.actionEnglish->isChecked());
    EXPECT_FALSE(editor->isEnglish());
    EXPECT_EQ(form.editMenu->title(), "&Modifica");

    // View settings on, the listing shown and the tree hidden.
    EXPECT_TRUE(form.actionAutoValidate->isChecked());
    EXPECT_TRUE(form.actionFixedCode->isChecked());
    EXPECT_TRUE(form.actionSyntaxColor->isChecked());
    EXPECT_FALSE(form.actionView->isChecked());
    EXPECT_TRUE(form.listingScroll->isVisible());
    EXPECT_FALSE(form.programTree->isVisible());
    EXPECT_EQ(form.programTree->font().pointSize(), 12);
    EXPECT_FALSE(form.programTree->font().kerning());
    // QFont keeps the spacing in 1/64 pixel steps: 0.65 * 64 = 41.6, so the held value is 41/64 =
    // 0.640625 or 42/64 = 0.65625. Both lie within the tolerance of 1/64 = 0.015625, while an
    // exact comparison with 0.65 would fail.
    EXPECT_NEAR(form.programTree->font().letterSpacing(), 0.65, 1.0 / 64) << "held in 1/64 pixel";

    // One untitled tab holding the one document view; the form's page is gone.
    ASSERT_EQ(form.documentTabs->count(), 1);
    EXPECT_EQ(form.documentTabs->tabText(0), "Senza nome");
    EXPECT_TRUE(form.documentTabs->tabsClosable());
    EXPECT_FALSE(form.documentTabs->isMovable());
    // The view is not a child of the tab widget itself but of the page in tab 0, so it has to have
    // been moved there from the form's own page.
    EXPECT_EQ(form.documentView->parentWidget(), form.documentTabs->widget(0));
    // Two separate checks: the form's pointer must be cleared so that nobody follows it to a
    // deleted page, and the lookup by name must show that no such widget is left in the window.
    EXPECT_EQ(form.initialDocumentPage, nullptr);
    EXPECT_EQ(editor->findChild<QWidget*>("initialDocumentPage"), nullptr);

    // The three panels, the program widest and the palette narrowest: the
    // 210, 590 and 400 pixels asked for give way to the panels' minimum
    // widths, which depend on the fonts.
    const QList<int> sizes = form.splitter->sizes();
    // Stops the test here if the count differs, because the lines below index the list up to 2.
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(form.splitter->widget(0), form.palettePanel);
    EXPECT_EQ(form.splitter->widget(1), form.programPanel);
    EXPECT_EQ(form.splitter->widget(2), form.propertyPanel);
    // Only the order is compared, palette < properties < program, as in 210 < 400 < 590. Exact
    // widths would tie the test to the fonts of one machine.
    EXPECT_LT(sizes[0], sizes[2]);
    EXPECT_LT(sizes[2], sizes[1]);

    // The three docks at the bottom, in order, the console inside its dock.
    for (QDockWidget* dock : {form.problemsDock, form.consoleDock, form.debugDock}) {
        EXPECT_EQ(editor->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        EXPECT_TRUE(dock->isVisible());
    }
    // The docks share one parent and one area, so growing x positions mean problems, console and
    // debugger from left to right.
    EXPECT_LT(form.problemsDock->x(), form.consoleDock->x());
    EXPECT_LT(form.consoleDock->x(), form.debugDock->x());
    // Compares the runtime class by its full name, namespace included, which needs no header of
    // the console here. The name is right only while the class has its own Q_OBJECT; without it
    // the meta object would report the base class.
    EXPECT_STREQ(form.consoleDock->widget()->metaObject()->className(), "vek::SmartConsole");
    EXPECT_EQ(form.consolePlaceholder, nullptr);
    EXPECT_EQ(editor->findChild<QWidget*>("consolePlaceholder"), nullptr);

    // Widget details of the form.
    EXPECT_EQ(form.paletteList->iconSize(), QSize(26, 26));
    EXPECT_EQ(form.operatorsList->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.programTree->iconSize(), QSize(30, 30));
    EXPECT_EQ(form.programTree->columnCount(), 2);
    EXPECT_EQ(form.propertyTable->columnCount(), 2);
    EXPECT_EQ(form.propertyTable->rowCount(), 0);
    EXPECT_EQ(form.diagnosticList->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(form.programTree->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(form.outputText->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(form.watchText->isReadOnly());
    EXPECT_EQ(form.debugTabs->count(), 3);
}

// The docks and their view actions follow each other both ways.
TEST_F(EditorWindow, DocksAreTiedToTheirActions)
{
    const auto editor = shownEditor();
    Ui_EditorWindow& form = editor->form();
    // Each dock goes with the action that shows and hides it. A new dock with a view action needs
    // a row here to be covered.
    const std::pair<QDockWidget*, QAction*> ties[] = {
        {form.problemsDock, form.actionProblems},
        {form.consoleDock, form.actionConsole},
        {form.debugDock, form.actionDebugPanel},
    };
    for (const auto& [dock, action] : ties) {
        SCOPED_TRACE(dock->objectName().toStdString());
        EXPECT_TRUE(action->isChecked());
        // From action to dock first: clearing the check mark hides the dock and setting it brings
        // the dock back. The check above makes sure that this first call is a real change, since
        // setChecked with the current state emits nothing.
        action->setChecked(false);
        EXPECT_FALSE(dock->isVisible());
        action->setChecked(true);
        EXPECT_TRUE(dock->isVisible());
        dock->close();  // its title bar's close button
        // From dock to action: closing the dock by its own means must clear the check mark. The
        // next step depends on it, because trigger() flips a checkable action; with the mark still
        // set, it would hide the dock and not show it.
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_TRUE(dock->isVisible());
    }
}

// A dock tabbed behind another is still open: its action keeps the check
// mark, and checking the action never leaves a dock hidden.
TEST_F(EditorWindow, ATabbedDockKeepsItsCheckMark)
{
    const auto editor = shownEditor();
    Ui_EditorWindow& form = editor->form();
    // Puts the debug dock in the same place as the problems dock, as a second tab. Raising one of
    // them then sends the other to the back.
    editor->tabifyDockWidget(form.problemsDock, form.debugDock);
    form.problemsDock->raise();
    // Lets the docks handle the tab change before the marks are read. A QDockWidget also emits
    // visibilityChanged(false) when it goes behind another tab, so a check mark that simply
    // followed this signal would be cleared here.
    QApplication::processEvents();
    EXPECT_TRUE(form.actionDebugPanel->isChecked());
    EXPECT_TRUE(form.actionProblems->isChecked());
    // The same check with the roles swapped: now the problems dock is at the back and must keep
    // its mark.
    form.debugDock->raise();
    QApplication::processEvents();
    EXPECT_TRUE(form.actionProblems->isChecked());
}

// One menu entry as a first start shows it. The members after the name have defaults, so a
// separator row needs just its menu and "-".
struct ActionRow {
    const char* menu;
    const char* name;  // "-" for a separator
    // Both texts are read as UTF-8, which matters for entries such as "Giù" and "Applica
    // proprietà".
    const char* italian = "";
    const char* english = "";
    // In QKeySequence's portable notation; empty means that the action must have no shortcut at
    // all.
    const char* shortcut = "";
    // True when the key sequence does not sit on the action but on a QShortcut of the program
    // tree, so that it acts there and leaves text fields alone.
    bool movedToWidgets = false;
    bool checkable = false;
    // The check state on a first start, before any stored setting changes it. It stays false for
    // actions that are not checkable.
    bool checked = false;
    // The enabled state with one new, unmodified document and no program running: undo, redo,
    // pause and stop are off, for example.
    bool enabled = true;
};

// The rows of one menu must stand in the order of that menu, separators included, because the
// whole sequence is compared. A new action needs a row here and a higher total in the test that
// walks the table.
const ActionRow kActionRows[] = {
    {"fileMenu", "actionNew", "Nuovo", "New", "Ctrl+N", false, false, false, true},
    {"fileMenu", "actionOpen", "Apri", "Open", "Ctrl+O", false, false, false, true},
    {"fileMenu", "actionSave", "Salva", "Save", "Ctrl+S", false, false, false, true},
    {"fileMenu", "actionSaveAs", "Salva come", "Save as", "Ctrl+Alt+S", false, false, false, true},
    {"fileMenu", "actionSaveAll", "Salva tutti", "Save all", "Ctrl+Shift+S", false, false, false, true},
    {"fileMenu", "actionPrintSource", "Stampa / esporta sorgente...", "Print / export source...", "Ctrl+P", false, false, false, true},
    {"fileMenu", "actionCloseDocument", "Chiudi scheda", "Close document", "Ctrl+W", false, false, false, true},
    {"fileMenu", "actionNextDocument", "Scheda successiva", "Next document", "Ctrl+Tab", false, false, false, true},
    {"fileMenu", "-"},
    {"fileMenu", "actionExit", "Esci", "Exit", "Ctrl+Q", false, false, false, true},
    {"editMenu", "actionUndo", "Undo", "Undo", "Ctrl+Z", false, false, false, false},
    {"editMenu", "actionRedo", "Redo", "Redo", "Ctrl+Y", false, false, false, false},
    {"editMenu", "-"},
    {"editMenu", "actionUp", "Su", "Up", "Alt+Up", false, false, false, true},
    {"editMenu", "actionDown", "Giù", "Down", "Alt+Down", false, false, false, true},
    {"editMenu", "actionCopyBlock", "Copia blocco", "Copy block", "Ctrl+C", true, false, false, true},
    {"editMenu", "actionCutBlock", "Taglia blocco", "Cut block", "Ctrl+X", true, false, false, true},
    {"editMenu", "actionPasteBlock", "Incolla blocco", "Paste block", "Ctrl+V", true, false, false, true},
    {"editMenu", "actionDuplicateBlock", "Duplica blocco", "Duplicate block", "Ctrl+D", true, false, false, true},
    {"editMenu", "actionDelete", "Elimina blocco", "Delete block", "Del", true, false, false, true},
    {"editMenu", "-"},
    {"editMenu", "actionApply", "Applica proprietà", "Apply properties", "Ctrl+Return", false, false, false, true},
    {"editMenu", "-"},
    {"editMenu", "actionAssist", "Suggerisci", "Suggest", "Ctrl+Space", false, false, false, true},
    {"editMenu", "actionCallGuide", "Chiamata guidata", "Call wizard", "Ctrl+Shift+Space", false, false, false, true},
    {"viewMenu", "actionView", "Vista AST (tecnica)", "AST view (technical)", "Ctrl+Shift+A", false, true, false, true},
    {"viewMenu", "actionGoLine", "Vai alla linea", "Go to line", "Ctrl+G", false, false, false, true},
    {"viewMenu", "actionFindCode", "Cerca codice", "Find code", "Ctrl+F", false, false, false, true},
    {"viewMenu", "actionFunctions", "Navigatore funzioni", "Function navigator", "Ctrl+Shift+F", false, false, false, true},
    {"viewMenu", "actionFoldAll", "Comprimi tutti", "Collapse all", "", false, false, false, true},
    {"viewMenu", "actionUnfoldAll", "Espandi tutti", "Expand all", "", false, false, false, true},
    {"viewMenu", "-"},
    {"viewMenu", "actionFixedCode", "Font fisso", "Fixed font", "", false, true, true, true},
    {"viewMenu", "actionQovReviewed", "Glifi QOV revisionati (sperimentale)", "Reviewed QOV glyphs (experimental)", "", false, true, false, true},
    {"viewMenu", "actionGlyphColors", "Colore geroglifici...", "Glyph Color Settings...", "", false, false, false, true},
    {"viewMenu", "actionZoomIn", "Ingrandisci sorgente", "Zoom source in", "", false, false, false, true},
    {"viewMenu", "actionZoomOut", "Riduci sorgente", "Zoom source out", "", false, false, false, true},
    {"viewMenu", "actionZoomReset", "Ripristina zoom sorgente", "Reset source zoom", "", false, false, false, true},
    {"viewMenu", "actionGlyphInspector", "Lente geroglifica (tasto destro o F8)", "Glyph Inspector (right button or F8)", "", false, false, false, true},
    {"viewMenu", "actionPaletteZoomIn", "Ingrandisci palette", "Zoom palette in", "", false, false, false, true},
    {"viewMenu", "actionPaletteZoomOut", "Riduci palette", "Zoom palette out", "", false, false, false, true},
    {"viewMenu", "actionPaletteZoomReset", "Ripristina zoom palette", "Reset palette zoom", "", false, false, false, true},
    {"viewMenu", "actionSyntaxColor", "Sintassi a colori", "Syntax colors", "", false, true, true, true},
    {"viewMenu", "-"},
    {"viewMenu", "actionDark", "Dark", "Dark", "", false, true, true, true},
    {"viewMenu", "actionEnglish", "English", "English", "", false, true, false, true},
    {"viewMenu", "-"},
    {"viewMenu", "actionTouch", "Tastiera", "Keyboard", "Ctrl+K", false, false, false, true},
    {"viewMenu", "actionDebugPanel", "Pannello debugger", "Debugger panel", "Ctrl+Shift+D", false, true, true, true},
    {"viewMenu", "actionConsole", "Smart Console", "Smart Console", "", false, true, true, true},
    {"viewMenu", "actionProblems", "Problemi", "Problems", "", false, true, true, true},
    {"viewMenu", "actionAutoValidate", "Validazione automatica", "Automatic validation", "", false, true, true, true},
    {"viewMenu", "actionCheckNow", "Valida ora", "Validate now", "Ctrl+F7", false, false, false, true},
    {"debugMenu", "actionRun", "Esegui / Continua", "Run / Continue", "F5", false, false, false, true},
    {"debugMenu", "actionDebug", "Debug", "Debug", "F6", false, false, false, true},
    {"debugMenu", "actionPause", "Pausa", "Pause", "F7", false, false, false, false},
    {"debugMenu", "actionStop", "Stop", "Stop", "Shift+F5", false, false, false, false},
    {"debugMenu", "-"},
    {"debugMenu", "actionInto", "Step Into", "Step Into", "F11", false, false, false, true},
    {"debugMenu", "actionOver", "Step Over", "Step Over", "F10", false, false, false, false},
    {"debugMenu", "actionOut", "Step Out", "Step Out", "Shift+F11", false, false, false, false},
    {"debugMenu", "actionCursor", "Run to Cursor", "Run to Cursor", "Ctrl+F10", false, false, false, true},
    {"debugMenu", "-"},
    {"debugMenu", "actionBreak", "Breakpoint", "Breakpoint", "F9", false, false, false, true},
    {"debugMenu", "actionNativeAudit", "Audit memoria nativa", "Native memory audit", "", false, true, false, true},
    {"toolsMenu", "actionRegisterVek", "Registra estensione .vek", "Register .vek file association", "", false, false, false, true},
    {"toolsMenu", "actionUnregisterVek", "Rimuovi associazione .vek", "Unregister .vek file association", "", false, false, false, true},
    {"toolsMenu", "actionExecutionBudget", "Budget del documento...", "Document budget...", "", false, false, false, true},
    {"toolsMenu", "actionGlobalBudget", "Budget globale...", "Global execution budget...", "", false, false, false, true},
    {"toolsMenu", "actionRuntimeLimits", "Limiti di esecuzione...", "Runtime limits...", "", false, false, false, true},
    {"librariesMenu", "actionNewLibrary", "Nuova libreria VEK...", "New VEK library...", "", false, false, false, true},
    {"librariesMenu", "actionLibraryManager", "Gestione librerie...", "Library Manager...", "", false, false, false, true},
    {"librariesMenu", "actionOpenLibraries", "Apri directory librerie", "Open library directory", "", false, false, false, true},
    {"helpMenu", "actionManual", "Guida VEK", "VEK User Guide", "F1", false, false, false, true},
    {"helpMenu", "-"},
    {"helpMenu", "actionGlyphAtlas", "Atlante dei geroglifici", "Glyph Atlas", "", false, false, false, true},
    {"helpMenu", "actionManifestLab", "Laboratorio manifesti QOV07", "QOV07 Manifest Laboratory", "", false, false, false, true},
    {"helpMenu", "-"},
    {"helpMenu", "actionLicense", "Licenza freeware", "Freeware License", "", false, false, false, true},
};

// One menu of the menu bar with its titles. The "&" marks the mnemonic letter and is part of the
// compared text, so moving it to another letter fails the test.
struct MenuRow {
    const char* name;
    const char* italian;
    const char* english;
};

// The order is that of the menu bar, since row i is compared with the menu at position i.
const MenuRow kMenuRows[] = {
    {"fileMenu", "&File", "&File"},         {"editMenu", "&Modifica", "&Edit"},
    {"viewMenu", "&Vista", "&View"},        {"debugMenu", "&Debug", "&Debug"},
    {"toolsMenu", "&Strumenti", "&Tools"},  {"librariesMenu", "&Librerie", "&Libraries"},
    {"helpMenu", "&Aiuto", "&Help"},
};

// The shortcuts with this key sequence on the widget, active only while it has the focus.
int widgetShortcutsOn(QWidget* widget, const QKeySequence& keys)
{
    // Counts the matches and does not stop at the first, so that a key bound twice shows up. Qt
    // treats two equal shortcuts in the same context as ambiguous and then activates neither in
    // the normal way.
    int count = 0;
    // A QShortcut is a child of the widget it was created for. Looking at direct children leaves
    // out shortcuts that belong to widgets nested inside this one.
    for (QShortcut* shortcut : widget->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly))
        count += shortcut->key() == keys && shortcut->context() == Qt::WidgetShortcut;
    return count;
}

// Checks menu titles and action texts for one language without changing anything, so it can run
// before and after each switch. A failed ASSERT leaves just this function; the calling test goes
// on.
void expectMenuTexts(Editor& editor, bool english)
{
    const QList<QAction*> bar = editor.menuBar()->actions();
    // The loop below runs over the menu bar but also indexes the table, so a menu too many would
    // read past the end of kMenuRows.
    ASSERT_EQ(bar.size(), int(std::size(kMenuRows)));
    for (int i = 0; i < bar.size(); ++i) {
        const MenuRow& row = kMenuRows[i];
        ASSERT_NE(bar[i]->menu(), nullptr);
        EXPECT_EQ(bar[i]->menu()->objectName(), row.name);
        EXPECT_EQ(bar[i]->menu()->title(), QString::fromUtf8(english ? row.english : row.italian)) << row.name;
    }
    for (const ActionRow& row : kActionRows) {
        // Compares the characters; == on two const char pointers would compare addresses.
        if (QLatin1String(row.name) == QLatin1String("-"))
            continue;
        // Actions are found by object name anywhere below the window, so renaming an action in the
        // form also means renaming its row.
        auto* action = editor.findChild<QAction*>(row.name);
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(english ? row.english : row.italian)) << row.name;
    }
}

// Every action of the seven menus, walked in menu order: place, separators,
// texts in both languages, shortcut, check state and enabled state.
TEST_F(EditorWindow, EveryActionIsInItsMenuWithItsTextsAndShortcut)
{
    const auto shown = shownEditor();
    Editor& editor = *shown;
    Ui_EditorWindow& form = editor.form();
    // Collects the expected entries of each menu from the flat table, to be compared with the real
    // menus once every row has been read.
    std::map<QString, QStringList> expectedOrder;
    int actions = 0;
    for (const ActionRow& row : kActionRows) {
        // Added before separators are skipped, so that "-" takes its place in the expected
        // sequence too.
        expectedOrder[row.menu] << row.name;
        if (QLatin1String(row.name) == QLatin1String("-"))
            continue;
        ++actions;
        SCOPED_TRACE(row.name);
        auto* action = editor.findChild<QAction*>(row.name);
        ASSERT_NE(action, nullptr);
        // An empty string gives an empty key sequence, which equals the shortcut of an action that
        // has none. Rows without a shortcut therefore need no branch of their own.
        const QKeySequence keys(QString::fromLatin1(row.shortcut));
        if (row.movedToWidgets) {
            // The action itself must be free of the key. Otherwise it would respond in the whole
            // window, and Ctrl+C in a text field would copy a block.
            EXPECT_TRUE(action->shortcut().isEmpty());
            EXPECT_EQ(widgetShortcutsOn(form.programTree, keys), 1);
        } else {
            EXPECT_EQ(action->shortcut(), keys);
        }
        EXPECT_EQ(action->isCheckable(), row.checkable);
        EXPECT_EQ(action->isChecked(), row.checked);
        EXPECT_EQ(action->isEnabled(), row.enabled);
    }
    // Separators are not counted. The total makes sure that a row lost from the table is noticed;
    // it has to change together with the table.
    EXPECT_EQ(actions, 68);
    for (const MenuRow& menuRow : kMenuRows) {
        auto* menu = editor.findChild<QMenu*>(menuRow.name);
        ASSERT_NE(menu, nullptr) << menuRow.name;
        QStringList order;
        for (QAction* action : menu->actions())
            order << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        // Comparing complete lists finds missing entries, extra entries and a wrong order in one
        // step. A menu without rows would be compared with an empty list.
        EXPECT_EQ(order, expectedOrder[menuRow.name]) << menuRow.name;
    }

    // Italian, English and Italian again: the way back finds texts that are translated in one
    // direction and then stay as they are.
    expectMenuTexts(editor, false);
    form.actionEnglish->setChecked(true);
    expectMenuTexts(editor, true);
    EXPECT_EQ(form.actionSave->shortcut(), QKeySequence("Ctrl+S")) << "shortcuts never change with the language";
    form.actionEnglish->setChecked(false);
    expectMenuTexts(editor, false);
}

// The moved editing keys act only while the tree (or listing) has the focus,
// and only when their action is enabled; text fields keep them.
TEST_F(EditorWindow, MovedEditingKeysActOnlyOnTheEditingViews)
{
    const auto editor = shownEditor();
    Ui_EditorWindow& form = editor->form();
    // The tree is hidden on a first start, and a hidden widget does not get the keyboard focus, so
    // the window is switched to the tree view first.
    form.actionView->setChecked(true);
    // Counts each time the action is triggered. The count runs on through the whole test, so
    // "still 1" in the later steps means that nothing was added.
    QSignalSpy copies(form.actionCopyBlock, &QAction::triggered);
    // Makes the window active without relying on a window manager. A shortcut with widget context
    // needs its widget to have the focus, and that takes an active window.
    QApplication::setActiveWindow(editor.get());

    form.programTree->setFocus();
    QTest::keyClick(form.programTree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 1);

    form.actionCopyBlock->setEnabled(false);
    QTest::keyClick(form.programTree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 1) << "a disabled action is not triggered";
    // Enabled again before the next step; with the action disabled, the count would stay at 1
    // there whatever the shortcut did.
    form.actionCopyBlock->setEnabled(true);

    // With the focus in the search field, the tree's shortcut is out of its context and must stay
    // idle.
    form.semanticSearch->setFocus();
    QTest::keyClick(form.semanticSearch, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 1) << "Ctrl+C in a text field is the field's own copy";
}

// Exactly one of the two views is visible in either state. The action starts unchecked, so both
// calls are real changes and both directions are tested.
TEST_F(EditorWindow, TheViewActionSwitchesBetweenListingAndTree)
{
    const auto editor = shownEditor();
    Ui_EditorWindow& form = editor->form();
    form.actionView->setChecked(true);
    EXPECT_TRUE(form.programTree->isVisible());
    EXPECT_FALSE(form.listingScroll->isVisible());
    form.actionView->setChecked(false);
    EXPECT_FALSE(form.programTree->isVisible());
    EXPECT_TRUE(form.listingScroll->isVisible());
}

// One text of the window in both languages. The first member is just a label for failure messages,
// as "semanticType tip" shows; no widget is looked up by it.
struct TextRow {
    const char* widget;
    // A function and not a stored text, because the table is built before any window exists and
    // each row has to be read again after a language switch.
    std::function<QString(Ui_EditorWindow&)> read;
    const char* italian;
    const char* english;
};

// The rows describe a window with one untitled, unmodified document, no diagnostics and no search
// filter. The count in the "semanticCount" row has to follow when palette entries are added or
// removed. Equal texts in both columns state that the switch leaves them as they are.
const TextRow kTextRows[] = {
    {"semanticSearch", [](Ui_EditorWindow& f) { return f.semanticSearch->placeholderText(); },
     "Cerca glifi IT/EN...", "Search glyphs IT/EN..."},
    {"semanticType", [](Ui_EditorWindow& f) { return f.semanticType->placeholderText(); },
     "Tipo / firma (opzionale)", "Type / signature (optional)"},
    {"semanticType tip", [](Ui_EditorWindow& f) { return f.semanticType->toolTip(); },
     "Filtro testuale sulle firme documentate; non verifica compatibilita dei tipi.",
     "Text filter on documented signatures; not a type compatibility check."},
    {"semanticSelectedType", [](Ui_EditorWindow& f) { return f.semanticSelectedType->text(); }, "Tipo", "Type"},
    {"semanticSelectedType tip", [](Ui_EditorWindow& f) { return f.semanticSelectedType->toolTip(); },
     "Usa il tipo della dichiarazione selezionata", "Use the selected declaration type"},
    {"semanticReset", [](Ui_EditorWindow& f) { return f.semanticReset->text(); }, "Azzera", "Reset"},
    {"glyphTabs 0", [](Ui_EditorWindow& f) { return f.glyphTabs->tabText(0); }, "Core", "Core"},
    {"glyphTabs 1", [](Ui_EditorWindow& f) { return f.glyphTabs->tabText(1); }, "Librerie", "Libraries"},
    {"glyphTabs 2", [](Ui_EditorWindow& f) { return f.glyphTabs->tabText(2); }, "Operatori", "Operators"},
    {"operatorsHint", [](Ui_EditorWindow& f) { return f.operatorsHint->text(); },
     "Click: inserisci nella proprieta espressione selezionata.", "Click: insert into the selected expression property."},
    {"paletteTitle", [](Ui_EditorWindow& f) { return f.paletteTitle->text(); },
     "Glifi — doppio click per inserire", "Glyphs — double click to insert"},
    {"programTitle", [](Ui_EditorWindow& f) { return f.programTitle->text(); },
     "Programma VEK — click per selezionare, doppio click per modificare",
     "VEK program — click to select, double click to edit"},
    {"propertyTitle", [](Ui_EditorWindow& f) { return f.propertyTitle->text(); }, "Proprietà del nodo", "Node properties"},
    {"hintLabel", [](Ui_EditorWindow& f) { return f.hintLabel->text(); },
     "Click sulla guida verticale colorata o sul blocco vuoto per inserire al suo interno; click sulla riga per "
     "inserire dopo.",
     "Click a colored guide or empty block to insert inside it; click a line to insert after it."},
    {"problemsDock", [](Ui_EditorWindow& f) { return f.problemsDock->windowTitle(); }, "Problemi", "Problems"},
    {"programTree header 0", [](Ui_EditorWindow& f) { return f.programTree->headerItem()->text(0); },
     "Programma VEK", "VEK program"},
    {"programTree header 1", [](Ui_EditorWindow& f) { return f.programTree->headerItem()->text(1); },
     "Tipo / ruolo", "Type / role"},
    {"propertyTable header 0", [](Ui_EditorWindow& f) { return f.propertyTable->horizontalHeaderItem(0)->text(); },
     "Campo", "Field"},
    {"propertyTable header 1", [](Ui_EditorWindow& f) { return f.propertyTable->horizontalHeaderItem(1)->text(); },
     "Valore", "Value"},
    {"debugTabs 0", [](Ui_EditorWindow& f) { return f.debugTabs->tabText(0); }, "Variabili", "Variables"},
    {"document tab", [](Ui_EditorWindow& f) { return f.documentTabs->tabText(0); }, "Senza nome", "Untitled"},
    {"diagnosticTitle", [](Ui_EditorWindow& f) { return f.diagnosticTitle->text(); }, "0 errori | 0 avvisi",
     "0 errors | 0 warnings"},
    {"semanticCount", [](Ui_EditorWindow& f) { return f.semanticCount->text(); }, "123 / 123 voci",
     "123 / 123 entries"},
    // Texts that keep the form's default in both languages.
    {"consoleDock", [](Ui_EditorWindow& f) { return f.consoleDock->windowTitle(); }, "VEK Smart Console",
     "VEK Smart Console"},
    {"debugDock", [](Ui_EditorWindow& f) { return f.debugDock->windowTitle(); }, "Debugger VEK", "Debugger VEK"},
    {"debugStatus", [](Ui_EditorWindow& f) { return f.debugStatus->text(); }, "Ready", "Ready"},
    {"debugTabs 1", [](Ui_EditorWindow& f) { return f.debugTabs->tabText(1); }, "Call stack", "Call stack"},
    {"debugTabs 2", [](Ui_EditorWindow& f) { return f.debugTabs->tabText(2); }, "Output", "Output"},
};

// Uses EXPECT throughout, so one run reports every wrong text together with its label.
void expectWindowTexts(Editor& editor, bool english)
{
    for (const TextRow& row : kTextRows)
        EXPECT_EQ(row.read(editor.form()), QString::fromUtf8(english ? row.english : row.italian)) << row.widget;
}

// The language switch retranslates the window at once and holds at the next start.
TEST_F(EditorWindow, TheLanguageSwitchRetranslatesAndIsRemembered)
{
    {
        const auto shown = shownEditor();
        Editor& editor = *shown;
        // The window title ends with the name of the current document, so it has to change along
        // with the tab when the language does.
        EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" — Senza nome")));
        expectWindowTexts(editor, false);
        editor.form().actionEnglish->setChecked(true);
        EXPECT_TRUE(editor.isEnglish());
        expectWindowTexts(editor, true);
        EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" — Untitled")));
        // An empty path stands for a document without a file and gives the untitled name in the
        // current language; the flag adds " *". With a path, just the file name remains, so
        // "/a/b/prog.vek" gives "prog.vek".
        EXPECT_EQ(editor.documentDisplayName(QString(), true), "Untitled *");
        EXPECT_EQ(editor.documentDisplayName(QStringLiteral("/a/b/prog.vek"), false), "prog.vek");
    }
    // Read after the first window is gone, so this is the value the next start will find.
    EXPECT_EQ(stored(QStringLiteral("english")).toBool(), true);
    // A second window in the same process plays the next start. It must come up in English from
    // the stored value, without anyone touching the action.
    const auto shownAgain = shownEditor();
    Editor& again = *shownAgain;
    EXPECT_TRUE(again.form().actionEnglish->isChecked());
    expectWindowTexts(again, true);
}

// Every tab is named again in the new language, the modified ones with " *".
TEST_F(EditorWindow, TheLanguageSwitchRetitlesEveryTab)
{
    const auto shown = shownEditor();
    Editor& editor = *shown;
    DocumentTabs& documents = editor.documents();
    // Marks the document in tab 0, the only one so far. The two new documents then become tabs 1
    // and 2, each current when created, so the next call marks tab 2 and leaves tab 1 unmodified.
    documents.markModified();
    documents.newDocument();
    documents.newDocument();
    documents.markModified();
    // The expected lists below have three entries and are indexed by tab number, so another count
    // has to end the test here.
    ASSERT_EQ(documents.count(), 3);
    ASSERT_EQ(documents.currentIndex(), 2);
    QTabWidget* tabs = editor.form().documentTabs;
    const QStringList italian = {QStringLiteral("Senza nome *"), QStringLiteral("Senza nome"),
                                 QStringLiteral("Senza nome *")};
    const QStringList english = {QStringLiteral("Untitled *"), QStringLiteral("Untitled"),
                                 QStringLiteral("Untitled *")};
    // English comes first because the window starts in Italian; beginning with false would change
    // nothing and test nothing.
    for (bool inEnglish : {true, false}) {
        editor.form().actionEnglish->setChecked(inEnglish);
        for (int index = 0; index < tabs->count(); ++index)
            EXPECT_EQ(tabs->tabText(index), (inEnglish ? english : italian)[index]) << "tab " << index;
    }
}

// "english" true and "dark" false start the editor light and in English;
// switching back to dark applies the dark palette and sheet.
TEST_F(EditorWindow, StoredThemeAndLanguageApplyAtStart)
{
    // Both values must be stored before the window is created, since the test is about what the
    // window reads at start.
    store(QStringLiteral("english"), true);
    store(QStringLiteral("dark"), false);
    const auto shown = shownEditor();
    Editor& editor = *shown;
    EXPECT_FALSE(editor.form().actionDark->isChecked());
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // The light theme keeps the Fusion style too. The class name is read while the style sheet is
    // empty, because Qt wraps the application's style in one of its own when a sheet is set.
    EXPECT_STREQ(QApplication::style()->metaObject()->className(), "QFusionStyle");
    // The light palette is compared with the style's standard palette and not with fixed colors,
    // so it may differ between Qt versions without failing.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
    EXPECT_EQ(editor.form().fileMenu->title(), "&File");
    EXPECT_EQ(editor.form().editMenu->title(), "&Edit");

    editor.form().actionDark->setChecked(true);
    EXPECT_EQ(qApp->styleSheet(), kDarkEditorStyleSheet);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), QColor("#070b14"));
    // Read while the window is still open: the choice is stored when it changes, not just on
    // closing.
    EXPECT_EQ(stored(QStringLiteral("dark")).toBool(), true);
    editor.form().actionDark->setChecked(false);
    EXPECT_TRUE(qApp->styleSheet().isEmpty()) << "light removes every style sheet rule";
}

// The view settings are read at start and written when they change.
TEST_F(EditorWindow, ViewSettingsAreReadAndWritten)
{
    // Each of these values differs from what a first start shows, so the checks below can tell a
    // value that was read from a default.
    store(QStringLiteral("fixedCode"), false);
    store(QStringLiteral("ide/autoValidate"), false);
    store(QStringLiteral("ide/qovReviewed"), true);
    // Mode 7 and gamma 10 lie outside what the color settings accept; the window must start all
    // the same, and the settings must then report 2 and 3.0.
    store(QStringLiteral("ide/qovColorMode"), 7);
    store(QStringLiteral("ide/qovColorGamma"), 10);
    {
        const auto shown = shownEditor();
        Editor& editor = *shown;
        Ui_EditorWindow& form = editor.form();
        EXPECT_FALSE(form.actionFixedCode->isChecked());
        // With the fixed font off, the tree uses the application's font family and no extra letter
        // spacing.
        EXPECT_EQ(form.programTree->font().family(), QApplication::font().family());
        EXPECT_EQ(form.programTree->font().letterSpacing(), 0);
        EXPECT_FALSE(form.actionAutoValidate->isChecked());
        EXPECT_TRUE(form.actionQovReviewed->isChecked());
        // This state is not part of the window but is read through a free function, so the window
        // has to pass the stored value on at start and each time the action changes.
        EXPECT_TRUE(reviewedGlyphsEnabled());
        EXPECT_EQ(glyphColorSettings().mode, 2);
        EXPECT_DOUBLE_EQ(glyphColorSettings().gamma, 3.0);

        form.actionFixedCode->setChecked(true);
        const QFont fixed = form.programTree->font();
        EXPECT_EQ(fixed.pointSize(), 12);
        // QFontInfo describes the font that was really matched on this machine, whereas QFont
        // repeats what was asked for. The family name in the message helps when no fixed font is
        // installed.
        EXPECT_TRUE(QFontInfo(fixed).fixedPitch()) << fixed.family().toStdString();
        EXPECT_FALSE(fixed.kerning());
        // Absolute spacing is in pixels. With percentage spacing, the same 0.65 would squeeze the
        // letters almost onto each other.
        EXPECT_EQ(fixed.letterSpacingType(), QFont::AbsoluteSpacing);
        // Letter spacing is held in 1/64 pixel steps.
        EXPECT_NEAR(fixed.letterSpacing(), 0.65, 1.0 / 64);
        // Off and on again: the family must go back to the application's font, and the last state,
        // on, is the one expected in the settings afterwards.
        form.actionFixedCode->setChecked(false);
        EXPECT_EQ(form.programTree->font().family(), QApplication::font().family());
        form.actionFixedCode->setChecked(true);
        form.actionSyntaxColor->setChecked(false);
        form.actionAutoValidate->setChecked(true);
        form.actionQovReviewed->setChecked(false);
        EXPECT_FALSE(reviewedGlyphsEnabled());
    }
    // The test stored false before the window opened, so true here shows that the window wrote the
    // change.
    EXPECT_EQ(stored(QStringLiteral("fixedCode")).toBool(), true);
    EXPECT_EQ(stored(QStringLiteral("syntaxColors")).toBool(), false);
    EXPECT_EQ(stored(QStringLiteral("ide/autoValidate")).toBool(), true);
    // Stored as true at the beginning, so false can only come from the change made in the window.
    EXPECT_EQ(stored(QStringLiteral("ide/qovReviewed")).toBool(), false);
}

// A stored window layout is restored; a damaged one leaves the defaults.
TEST_F(EditorWindow, StoredLayoutIsRestoredAndADamagedOneIgnored)
{
    QByteArray splitterState;
    {
        const auto editor = shownEditor();
        // Makes the left panel wider than the right one, the reverse of the default order. The
        // splitter fits the numbers to the space it has, so the order matters and not the exact
        // widths.
        editor->form().splitter->setSizes({500, 400, 300});
        splitterState = editor->form().splitter->saveState();
    }
    // Stored after the first window is gone, so that nothing it writes while closing can replace
    // this value.
    store(QStringLiteral("ide/splitter"), splitterState);
    {
        const auto editor = shownEditor();
        const QList<int> sizes = editor->form().splitter->sizes();
        EXPECT_GT(sizes[0], sizes[2]) << "the stored sizes, not the defaults";
    }
    // These bytes lack the marker that Qt puts at the start of a saved state. The restore
    // functions of QSplitter, QMainWindow and QWidget then return false and leave the layout as it
    // was.
    store(QStringLiteral("ide/splitter"), QByteArray("damaged"));
    store(QStringLiteral("ide/state"), QByteArray("damaged"));
    store(QStringLiteral("ide/geometry"), QByteArray("damaged"));
    const auto editor = shownEditor();
    const QList<int> sizes = editor->form().splitter->sizes();
    // The default order is back, with the palette narrower than the properties, although the start
    // before this one had it reversed.
    EXPECT_LT(sizes[0], sizes[2]);
    EXPECT_TRUE(editor->form().problemsDock->isVisible());
}

// The action puts its hint in the status bar in the language that is current when it is triggered,
// so it is triggered once more after the switch.
TEST_F(EditorWindow, TheGlyphInspectorActionShowsItsHint)
{
    const auto shown = shownEditor();
    Editor& editor = *shown;
    editor.form().actionGlyphInspector->trigger();
    EXPECT_EQ(editor.statusBar()->currentMessage(),
              "Punta un glifo e tieni premuto il tasto destro (o F8); rilascia per chiudere.");
    editor.form().actionEnglish->setChecked(true);
    editor.form().actionGlyphInspector->trigger();
    EXPECT_EQ(editor.statusBar()->currentMessage(),
              "Point at a glyph and hold the right mouse button (or F8); release to close.");
}

// Uses a new, unmodified document, so there are no changes to lose on closing. The window object
// is still owned by the test after it has closed, which is why its visibility can be read.
TEST_F(EditorWindow, ExitClosesTheWindow)
{
    const auto editor = shownEditor();
    editor->form().actionExit->trigger();
    EXPECT_FALSE(editor->isVisible());
}

}  // namespace
}  // namespace vek
