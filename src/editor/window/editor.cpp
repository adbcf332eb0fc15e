/*
 * Builds the editor window and ties the form, program views, document tabs, console and run
 * session together. The constructor creates the console, views and tabs in an order that its later
 * steps rely on. A rebuild asked for by DocumentTabs reaches rebuildProgramViews through a
 * callback: the tree is filled from the document, the listing's rows are made from the tree, and
 * the property table and validation follow. The run session is shared with the console, and its
 * snapshot tells several commands whether a program is running. Closing stops the run, asks the
 * documents whether they may go, and stores session and layout.
 */
#include "editor/window/editor.h"

#include "console/console_settings.h"
#include "console/smart_console.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/program_tree.h"
#include "editor/window/editor_settings.h"
#include "editor/window/editor_theme.h"
#include "editor/window/form_texts.h"
#include "editor/window/view_zoom.h"
#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_pictures.h"
#include "native/library_scan.h"
#include "libraries/authorization.h"
#include "libraries/fixed_pitch_font.h"
#include "vek_version.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace vek {
namespace {

const QString kAppIcon = QStringLiteral(":/res/vek_appicon_256.png");
const QList<int> kSplitterSizes = {210, 590, 400};
constexpr int kInspectorHintMillis = 6000;
// The docks' first height, so that the program panels keep most of the window.
constexpr int kDockPixels = 220;

// The action's check state follows whether the dock is shown, and the action
// shows or hides the dock. A dock tabbed behind another is still shown, so
// it keeps its check mark.
void tieDockToAction(QDockWidget* dock, QAction* action)
{
    QObject::connect(action, &QAction::toggled, dock, &QWidget::setVisible);
    QObject::connect(dock, &QDockWidget::visibilityChanged, action,
                     [dock, action] { action->setChecked(!dock->isHidden()); });
}

// Moves the action's shortcut onto each widget, active only while that widget
// has the focus, so that text fields keep the same keys for themselves.
void moveShortcutToWidgets(QAction* action, const QList<QWidget*>& widgets)
{
    const QKeySequence keys = action->shortcut();
    // The keys are read before they are taken off the action. Left in place, the action's own
    // shortcut would compete with the widget ones, and Qt would treat the key press as ambiguous.
    action->setShortcut(QKeySequence());
    for (QWidget* widget : widgets) {
        auto* shortcut = new QShortcut(keys, widget, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, action, [action] {
            if (action->isEnabled())
                action->trigger();
        });
    }
}

QString textIn(bool english, const char* italian, const char* englishText)
{
    return QString::fromUtf8(english ? englishText : italian);
}

}  // namespace

Editor::Editor(std::unique_ptr<DocumentDialogs> dialogs)
    : form_(std::make_unique<Ui_EditorWindow>()),
      settings_(kSettingsOrganization, kSettingsApplication),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<ModalDocumentDialogs>()),
      librariesFolder_(native::applicationLibrariesFolder())
{
    form_->setupUi(this);
    setWindowTitle(QStringLiteral("VEK IDE ") + QString::fromLatin1(kVersion));
    readGlyphSettings();
    form_->diagnosticList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QIcon icon(kAppIcon);
    QApplication::setWindowIcon(icon);
    setWindowIcon(icon);
    createConsole();
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Must precede readViewSettings, which reaches the listing and the zoom through
    // applyCodeViewSettings, and createDocumentTabs, which takes the address of the listing's
    // foldedIds.
    createProgramViews();
    readViewSettings();
    arrangeWidgets();
    applyFixedPitchFonts();
    moveEditShortcutsToWidgets();
    connectViewCommands();
    connectProgramViewCommands();
    connectBlockCommands();
    connectPropertyPanel();
    connectCompletion();
    connectCallWizard();
    connectPaletteCommands();
    connectPaletteSearch();
    connectKeyboard();
    connectProblemsPanel();
    connectRunCommands();
    connectNavigation();
    connectLimitCommands();
    connectLibraryCommands();
    connectGlyphColorCommands();
    connectGlyphAtlasCommand();
    connectHelpCommands();
    connectFileAssociationCommands();
    connectSourceExportCommands();
    createDocumentTabs();
    connectLanguageAndTheme();
    setupZoom(*form_, listing_, *zoom_);
    createGlyphLens();
    takeDocumentViewOutOfForm();
    // Comes after the tabs have their rebuild callback and the document view has left the form's
    // placeholder page. The switch hooks are set only afterwards, so this first document does not
    // run them.
    documents_->newDocument();
    // The first tab starts with the form's debugger texts; later switches clear them.
    documents_->setSwitchHooks([this] { syncRunBeforeTabSwitch(); }, [this] { clearRunDisplay(); });
    connectDocumentCommands();
    restoreWindowLayout();
    documents_->restoreSession(settings_);
    runStateTimer_->start();
}

// The console refers to the run session, which dies with the members, before
// the window's children: the console goes first.
Editor::~Editor()
{
    removeGlyphLens();
    writeKeyboardPosition();
    // The window's children outlive this body: a signal they send while the
    // base classes tear them down (an open cell editor committing its text
    // when the focus goes) must not reach a half-destroyed editor.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    delete console_;
}

bool Editor::isEnglish() const
{
    return form_->actionEnglish->isChecked();
}

void Editor::readGlyphSettings()
{
    loadGlyphColorSettings(settings_);
    reviewedGlyphsEnabled() = settings_.value(QLatin1String(kReviewedGlyphsKey), false).toBool();
    // Checked before the connection is made, so restoring the stored value neither writes it back
    // nor applies the glyph colors.
    form_->actionQovReviewed->setChecked(reviewedGlyphsEnabled());
    connect(form_->actionQovReviewed, &QAction::toggled, this, [this](bool on) { toggleReviewedGlyphs(on); });
}

// While a program runs the glyphs must not change under it: the toggle is undone.
void Editor::toggleReviewedGlyphs(bool on)
{
    if (runSession_.snapshot().running) {
        // Setting the check mark back emits toggled, which would call this method again while the
        // program still runs; the blocker stops that.
        const QSignalBlocker blocker(form_->actionQovReviewed);
        form_->actionQovReviewed->setChecked(reviewedGlyphsEnabled());
        return;
    }
    reviewedGlyphsEnabled() = on;
    settings_.setValue(QLatin1String(kReviewedGlyphsKey), on);
    applyGlyphColors();
}

void Editor::createConsole()
{
    console_ = new SmartConsole(runSession_, form_->consoleDock);
    form_->consoleDock->setWidget(console_);
    delete form_->consolePlaceholder;
    // The form object lives on after this, so its pointer is cleared rather than left pointing at
    // the deleted widget.
    form_->consolePlaceholder = nullptr;
    tieDockToAction(form_->consoleDock, form_->actionConsole);
    tieDockToAction(form_->debugDock, form_->actionDebugPanel);
}

// The listing paints the items of programTree; the zoom scales both.
void Editor::createProgramViews()
{
    listing_ = new GlyphListing(form_->programTree);
    listing_->setMouseTracking(true);
    listing_->setFocusPolicy(Qt::StrongFocus);
    listing_->setAttribute(Qt::WA_OpaquePaintEvent);
    listing_->setAutoFillBackground(true);
    form_->listingScroll->setWidget(listing_);
    ZoomViews views;
    views.listing = listing_;
    views.listingScroll = form_->listingScroll;
    views.programTree = form_->programTree;
    views.palettes = {form_->paletteList, form_->libraryList, form_->operatorsList};
    views.fixedCode = form_->actionFixedCode;
    views.statusBar = statusBar();
    views.settings = &settings_;
    // A function and not a value, because createProgramViews runs before connectLanguageAndTheme
    // restores the language, and the language can change later.
    views.english = [this] { return isEnglish(); };
    zoom_ = new ViewZoom(std::move(views), this);
}

void Editor::readViewSettings()
{
    form_->actionAutoValidate->setChecked(settings_.value(kAutoValidateKey, true).toBool());
    tieDockToAction(form_->problemsDock, form_->actionProblems);
    form_->actionProblems->setChecked(true);
    form_->programTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These two actions get their connection to applyCodeViewSettings later, in
    // connectViewCommands. Were it made already, the first setChecked could store the second
    // action's unrestored state over its saved value, since that method writes both settings.
    form_->actionFixedCode->setChecked(settings_.value(kFixedCodeKey, true).toBool());
    form_->actionSyntaxColor->setChecked(settings_.value(kSyntaxColorsKey, true).toBool());
    applyCodeViewSettings();
    form_->programTree->hide();
}

void Editor::arrangeWidgets()
{
    form_->splitter->setSizes(kSplitterSizes);
    // A click on a glyph tab leaves the focus where it was, for instance in the listing, whose
    // edit shortcuts work only while it has the focus.
    form_->glyphTabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    form_->programTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    form_->propertyTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    resizeDocks({form_->problemsDock, form_->consoleDock, form_->debugDock}, {kDockPixels, kDockPixels, kDockPixels},
                Qt::Vertical);
}

void Editor::applyFixedPitchFonts()
{
    const QFont fixed = fixedPitchFont();
    const QList<QWidget*> widgets = {form_->diagnosticList, form_->propertyTable, form_->debugStatus,
                                     form_->watchText, form_->stackText, form_->outputText};
    for (QWidget* widget : widgets)
        widget->setFont(fixed);
    form_->outputText->setLineWrapMode(QPlainTextEdit::NoWrap);
}

void Editor::moveEditShortcutsToWidgets()
{
    const QList<QWidget*> editingViews = {form_->programTree, listing_};
    for (QAction* action : {form_->actionCopyBlock, form_->actionCutBlock, form_->actionPasteBlock,
                            form_->actionDuplicateBlock, form_->actionDelete})
        moveShortcutToWidgets(action, editingViews);
}

void Editor::connectViewCommands()
{
    // After a toggle exactly one of the tree and the listing is set visible. The hidden tree still
    // holds the items, the current item and the selection that the listing paints.
    connect(form_->actionView, &QAction::toggled, this, [this](bool technical) {
        form_->programTree->setVisible(technical);
        form_->listingScroll->setVisible(!technical);
    });
    connect(form_->actionGlyphInspector, &QAction::triggered, this, [this] {
        statusBar()->showMessage(
            textIn(isEnglish(), "Punta un glifo e tieni premuto il tasto destro (o F8); rilascia per chiudere.",
                   "Point at a glyph and hold the right mouse button (or F8); release to close."),
            kInspectorHintMillis);
    });
    connect(form_->actionFixedCode, &QAction::toggled, this, [this] { applyCodeViewSettings(); });
    connect(form_->actionSyntaxColor, &QAction::toggled, this, [this] { applyCodeViewSettings(); });
    connect(form_->actionExit, &QAction::triggered, this, &QWidget::close);
}

// The listing has no selection of its own: it repaints whenever the tree's
// current item or selection changes, whoever changed it.
void Editor::connectProgramViewCommands()
{
    QTreeWidget* tree = form_->programTree;
    GlyphListing* listing = listing_;
    connect(tree, &QTreeWidget::currentItemChanged, listing, [listing] { listing->update(); });
    connect(tree, &QTreeWidget::itemSelectionChanged, listing, [listing] { listing->update(); });
    connect(form_->actionFoldAll, &QAction::triggered, this, [this, tree] {
        if (runSession_.snapshot().running)
            return;
        listing_->foldAll(true);
        // Index 1 is the second top-level item, so a tree with only one keeps its current item;
        // without the check a null item would be set as current.
        if (tree->topLevelItemCount() > 1)
            tree->setCurrentItem(tree->topLevelItem(1));
    });
    connect(form_->actionUnfoldAll, &QAction::triggered, listing, [listing] {
        // This is the same set whose address createDocumentTabs hands to DocumentTabs, so it is
        // emptied in place, and the rows are then made again without folds.
        listing->foldedIds.clear();
        listing->rebuildRows();
    });
}

void Editor::connectLanguageAndTheme()
{
    // Restored before the connection, so startup does not run the whole of retranslate; the direct
    // call of applyLanguageTexts below does the part needed here.
    form_->actionEnglish->setChecked(settings_.value(kEnglishKey, false).toBool());
    connect(form_->actionEnglish, &QAction::toggled, this, [this](bool on) {
        settings_.setValue(kEnglishKey, on);
        retranslate();
    });
    {
        const QSignalBlocker blocker(form_->actionDark);
        form_->actionDark->setChecked(settings_.value(kDarkPaletteKey, true).toBool());
    }
    connect(form_->actionDark, &QAction::toggled, this, [this](bool dark) {
        settings_.setValue(kDarkPaletteKey, dark);
        applyTheme(dark);
    });
    // Theme and texts once, then one build of the glyph maps and palettes for both.
    applyThemePalette(form_->actionDark->isChecked());
    applyLanguageTexts();
    applyGlyphColors();
}

// The form's placeholder page goes; the one document view moves into the
// page of whichever document is current.
void Editor::takeDocumentViewOutOfForm()
{
    // Removing the page changes the current tab, and the signal for it could reach DocumentTabs
    // before the first document exists. The view is given a new parent first, because deleting the
    // page deletes the children still in it.
    const QSignalBlocker blocker(form_->documentTabs);
    form_->documentView->setParent(form_->programPanel);
    form_->documentTabs->removeTab(form_->documentTabs->indexOf(form_->initialDocumentPage));
    delete form_->initialDocumentPage;
    form_->initialDocumentPage = nullptr;
    form_->initialDocumentLayout = nullptr;
}

void Editor::createDocumentTabs()
{
    const DocumentWidgets widgets{this,
                                  form_->documentTabs,
                                  form_->documentView,
                                  form_->programPanel,
                                  form_->programTree,
                                  form_->listingScroll,
                                  form_->actionUndo,
                                  form_->actionRedo,
                                  &listing_->foldedIds};
    // Both lambdas ask at the time of the call, so a run started or a language chosen later is
    // seen without telling the tabs.
    documents_ = new DocumentTabs(
        widgets, *dialogs_, [this] { return runSession_.snapshot().running; }, [this] { return isEnglish(); });
    documents_->setViewRebuild([this](const QString& selectId) { rebuildProgramViews(selectId); });
    documents_->setPendingApplier([this] { return applyPendingProperties(); });
}

void Editor::refreshProgramTree(const QString& selectId)
{
    documents_->refresh(selectId);
}

// The tree from the document, then the listing's rows from the tree, with the
// listing's painting held until both are consistent.
void Editor::rebuildProgramViews(const QString& selectId)
{
    parkPropertiesOnTabChange();
    // Filling the tree can change its current item and selection along the way; the flag marks
    // that span. It is down again before refreshPropertyTable, which runs on the finished views.
    rebuildingViews_ = true;
    listing_->setUpdatesEnabled(false);
    // The namespace is named because the plain name would find the member refreshProgramTree,
    // which goes through documents_ instead of filling the tree.
    vek::refreshProgramTree(*form_->programTree, documents_->document(), glyphMaps_, isEnglish(), listing_,
                            selectId);
    // The execution id and note are passed back unchanged, so only the breakpoints are new, taken
    // from the document now shown.
    listing_->setExecutionState(listing_->executionId, listing_->executionNote, documents_->breakpoints());
    listing_->rebuildRows();
    listing_->setUpdatesEnabled(true);
    rebuildingViews_ = false;
    refreshPropertyTable();
    if (form_->actionAutoValidate->isChecked())
        validateDocument();
    else
        markValidationPending();
}

void Editor::connectDocumentCommands()
{
    DocumentTabs* documents = documents_;
    connect(form_->actionNew, &QAction::triggered, documents, [documents] { documents->newDocument(); });
    connect(form_->actionOpen, &QAction::triggered, documents, [documents] { documents->openProgram(QString()); });
    connect(form_->actionSave, &QAction::triggered, documents, [documents] { documents->saveDocument(false); });
    connect(form_->actionSaveAs, &QAction::triggered, documents, [documents] { documents->saveDocument(true); });
    connect(form_->actionSaveAll, &QAction::triggered, documents, [documents] { documents->saveAllDocuments(); });
    connect(form_->actionCloseDocument, &QAction::triggered, documents,
            [documents] { documents->closeTab(documents->currentIndex()); });
    connect(form_->actionNextDocument, &QAction::triggered, documents, [documents] { documents->nextDocument(); });
    connect(form_->actionUndo, &QAction::triggered, documents, [documents] { documents->undo(); });
    connect(form_->actionRedo, &QAction::triggered, documents, [documents] { documents->redo(); });
}

void Editor::syncBreakpoints()
{
    std::set<std::string> nodeIds;
    const J& document = documents().document();
    // Ids without a node in the document are skipped but stay in the tabs' set: with breakpoints
    // on a and b and b's node deleted, the session gets only a, and once b's node is back the next
    // call passes both again.
    for (const QString& id : documents().breakpoints()) {
        if (document.findById(id)) nodeIds.insert(id.toStdString());
    }
    runSession_.setBreakpoints(std::move(nodeIds));
    listing_->update();
}

void Editor::openProgram(const QString& path)
{
    documents_->openProgram(path);
}

void Editor::closeEvent(QCloseEvent* event)
{
    // The run is settled first: a refusal here leaves everything as it was. Once the user agrees,
    // the run is stopped before confirmQuit is asked, so cancelling that second question keeps the
    // window open with the program already stopped.
    if (runSession_.snapshot().running) {
        if (!dialogs_->confirmStopRun(this, isEnglish())) {
            event->ignore();
            return;
        }
        stopRun();
        syncRunState();
    }
    if (!documents_->confirmQuit()) {
        event->ignore();
        return;
    }
    documents_->writeSession(settings_);
    stopRun();
    writeWindowLayout();
    settings_.sync();
    event->accept();
}

// Wakes a worker that waits for input, keys or in a pause, and waits for it to end.
void Editor::stopRun()
{
    // The request has to come before the join: a worker waiting for input would otherwise not end,
    // and the window would hang with it.
    runSession_.requestStop();
    runSession_.joinWorker();
}

void Editor::writeWindowLayout()
{
    settings_.setValue(kWindowGeometryKey, saveGeometry());
    // restoreState accepts only a state saved with the same version number, so raising
    // kWindowStateVersion makes older dock layouts count as absent.
    settings_.setValue(kWindowStateKey, saveState(kWindowStateVersion));
    settings_.setValue(kSplitterKey, form_->splitter->saveState());
}

// Stored layouts that are absent or unreadable leave the defaults.
void Editor::restoreWindowLayout()
{
    if (settings_.contains(kWindowGeometryKey))
        restoreGeometry(settings_.value(kWindowGeometryKey).toByteArray());
    if (settings_.contains(kWindowStateKey))
        restoreState(settings_.value(kWindowStateKey).toByteArray(), kWindowStateVersion);
    if (settings_.contains(kSplitterKey))
        form_->splitter->restoreState(settings_.value(kSplitterKey).toByteArray());
}

void Editor::retranslate()
{
    // Runs after the English action has changed, as isEnglish reads its check mark. The refresh at
    // the end brings the document's views into the new language and is left out when no tab is
    // open.
    applyLanguageTexts();
    showHelpLanguage();
    retitleBackgroundTabs();
    rebuildPalettes();
    if (documents_->currentIndex() >= 0)
        documents_->refresh();
}

void Editor::applyLanguageTexts()
{
    applyFormTexts(*form_, isEnglish());
    // The listing keeps its own copy of the language, so a change that skips this line leaves its
    // painting in the old one.
    listing_->english = isEnglish();
    listing_->update();
}

void Editor::applyTheme(bool dark)
{
    applyThemePalette(dark);
    applyGlyphColors();
    if (documents_->currentIndex() >= 0)
        documents_->refresh();
}

void Editor::applyThemePalette(bool dark)
{
    if (dark) {
        QApplication::setPalette(darkEditorPalette(QApplication::palette()));
        qApp->setStyleSheet(kDarkEditorStyleSheet);
    } else {
        // Light is the style's standard palette, not a change made to the current one, so no color
        // of the dark palette remains. The style is Fusion, set in the constructor.
        QApplication::setPalette(QApplication::style()->standardPalette());
        qApp->setStyleSheet(QString());
    }
}

void Editor::applyCodeViewSettings()
{
    // Whichever of the two actions was toggled, both are stored and applied. The listing's flags
    // are set before rebuildRows so that the new rows follow them.
    settings_.setValue(kFixedCodeKey, form_->actionFixedCode->isChecked());
    settings_.setValue(kSyntaxColorsKey, form_->actionSyntaxColor->isChecked());
    listing_->fixedFont = form_->actionFixedCode->isChecked();
    listing_->syntaxColors = form_->actionSyntaxColor->isChecked();
    listing_->rebuildRows();
    // Measures the width of the executing row's note again in the new font.
    listing_->setExecutionState(listing_->executionId, listing_->executionNote, listing_->breakpoints);
    applyTreeFont();
}

void Editor::applyTreeFont()
{
    zoom_->applyTreeFont();
}

// Neither zoom is stored here: these methods pass through to ViewZoom, and work only after
// createProgramViews has made it.
int Editor::sourceZoom() const
{
    return zoom_->sourceZoom();
}

int Editor::paletteZoom() const
{
    return zoom_->paletteZoom();
}

void Editor::setSourceZoom(int percent, QPoint anchor)
{
    zoom_->setSourceZoom(percent, anchor);
}

void Editor::setPaletteZoom(int percent)
{
    zoom_->setPaletteZoom(percent);
}

// This and updateTabTitle leave the naming to DocumentTabs, so they need createDocumentTabs to
// have run.
QString Editor::documentDisplayName(const QString& path, bool modified) const
{
    return documents_->displayName(path, modified);
}

void Editor::updateTabTitle()
{
    documents_->updateTabTitle();
}

}  // namespace vek
