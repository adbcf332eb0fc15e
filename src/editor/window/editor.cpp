#include "editor/window/editor.h"

#include "console/console_settings.h"
#include "console/smart_console.h"
#include "editor/window/editor_settings.h"
#include "editor/window/editor_theme.h"
#include "editor/window/form_texts.h"
#include "glyphregistry/glyph_color_settings.h"
#include "glyphregistry/glyph_pictures.h"
#include "libraries/fixed_pitch_font.h"
#include "vek_version.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace vek {
namespace {

const QString kAppIcon = QStringLiteral(":/res/vek_appicon_256.png");
const QList<int> kSplitterSizes = {210, 590, 400};
constexpr int kPaletteIconPixels = 26;
constexpr int kTreeIconPixels = 30;
constexpr int kCodeFontPoints = 12;
constexpr qreal kCodeLetterSpacing = 0.65;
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

Editor::Editor()
    : form_(std::make_unique<Ui_EditorWindow>()), settings_(kSettingsOrganization, kSettingsApplication)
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
    readViewSettings();
    arrangeWidgets();
    applyFixedPitchFonts();
    document_ = newDocument();
    moveEditShortcutsToWidgets();
    connectViewCommands();
    connectLanguageAndTheme();
    takeDocumentViewOutOfForm();
    addFirstDocumentPage();
    restoreWindowLayout();
}

// The console refers to the run session, which dies with the members, before
// the window's children: the console goes first.
Editor::~Editor()
{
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
    form_->actionQovReviewed->setChecked(reviewedGlyphsEnabled());
    connect(form_->actionQovReviewed, &QAction::toggled, this, [this](bool on) { toggleReviewedGlyphs(on); });
}

// While a program runs the glyphs must not change under it: the toggle is undone.
void Editor::toggleReviewedGlyphs(bool on)
{
    if (runSession_.snapshot().running) {
        const QSignalBlocker blocker(form_->actionQovReviewed);
        form_->actionQovReviewed->setChecked(reviewedGlyphsEnabled());
        return;
    }
    reviewedGlyphsEnabled() = on;
    settings_.setValue(QLatin1String(kReviewedGlyphsKey), on);
}

void Editor::createConsole()
{
    console_ = new SmartConsole(runSession_, form_->consoleDock);
    form_->consoleDock->setWidget(console_);
    delete form_->consolePlaceholder;
    form_->consolePlaceholder = nullptr;
    tieDockToAction(form_->consoleDock, form_->actionConsole);
    tieDockToAction(form_->debugDock, form_->actionDebugPanel);
}

void Editor::readViewSettings()
{
    form_->actionAutoValidate->setChecked(settings_.value(kAutoValidateKey, true).toBool());
    tieDockToAction(form_->problemsDock, form_->actionProblems);
    form_->actionProblems->setChecked(true);
    form_->programTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    form_->actionFixedCode->setChecked(settings_.value(kFixedCodeKey, true).toBool());
    form_->actionSyntaxColor->setChecked(settings_.value(kSyntaxColorsKey, true).toBool());
    applyCodeViewSettings();
    form_->programTree->hide();
}

void Editor::arrangeWidgets()
{
    form_->splitter->setSizes(kSplitterSizes);
    const QSize paletteIcons(kPaletteIconPixels, kPaletteIconPixels);
    for (QListWidget* list : {form_->paletteList, form_->libraryList, form_->operatorsList})
        list->setIconSize(paletteIcons);
    form_->glyphTabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    form_->programTree->setIconSize(QSize(kTreeIconPixels, kTreeIconPixels));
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
    const QList<QWidget*> editingViews = {form_->programTree};
    for (QAction* action : {form_->actionCopyBlock, form_->actionCutBlock, form_->actionPasteBlock,
                            form_->actionDuplicateBlock, form_->actionDelete})
        moveShortcutToWidgets(action, editingViews);
}

void Editor::connectViewCommands()
{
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
    connect(form_->actionAutoValidate, &QAction::toggled, this,
            [this](bool on) { settings_.setValue(kAutoValidateKey, on); });
    connect(form_->actionFixedCode, &QAction::toggled, this, [this] { applyCodeViewSettings(); });
    connect(form_->actionSyntaxColor, &QAction::toggled, this, [this] { applyCodeViewSettings(); });
    connect(form_->actionExit, &QAction::triggered, this, &QWidget::close);
}

void Editor::connectLanguageAndTheme()
{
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
    applyTheme(form_->actionDark->isChecked());
    retranslate();
}

// The form's placeholder page goes; the one document view moves into the
// page of whichever document is current.
void Editor::takeDocumentViewOutOfForm()
{
    const QSignalBlocker blocker(form_->documentTabs);
    form_->documentView->setParent(form_->programPanel);
    form_->documentTabs->removeTab(form_->documentTabs->indexOf(form_->initialDocumentPage));
    delete form_->initialDocumentPage;
    form_->initialDocumentPage = nullptr;
    form_->initialDocumentLayout = nullptr;
}

void Editor::addFirstDocumentPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    {
        const QSignalBlocker blocker(form_->documentTabs);
        currentTab_ = form_->documentTabs->addTab(page, documentDisplayName(documentPath_, documentModified_));
    }
    layout->addWidget(form_->documentView);
    form_->documentView->show();
    updateTabTitle();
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
    applyFormTexts(*form_, isEnglish());
    updateTabTitle();
}

void Editor::applyTheme(bool dark)
{
    if (dark) {
        QApplication::setPalette(darkEditorPalette(QApplication::palette()));
        qApp->setStyleSheet(kDarkEditorStyleSheet);
    } else {
        QApplication::setPalette(QApplication::style()->standardPalette());
        qApp->setStyleSheet(QString());
    }
}

void Editor::applyCodeViewSettings()
{
    settings_.setValue(kFixedCodeKey, form_->actionFixedCode->isChecked());
    settings_.setValue(kSyntaxColorsKey, form_->actionSyntaxColor->isChecked());
    applyTreeFont();
}

void Editor::applyTreeFont()
{
    QFont font = QApplication::font();
    if (form_->actionFixedCode->isChecked()) {
        font = fixedPitchFont();
        font.setPointSize(kCodeFontPoints);
        font.setKerning(false);
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacing);
    }
    form_->programTree->setFont(font);
}

QString Editor::documentDisplayName(const QString& path, bool modified) const
{
    QString name = path.isEmpty() ? textIn(isEnglish(), "Senza nome", "Untitled") : QFileInfo(path).fileName();
    if (modified)
        name += QStringLiteral(" *");
    return name;
}

void Editor::updateTabTitle()
{
    if (currentTab_ < 0 || currentTab_ >= form_->documentTabs->count())
        return;
    form_->documentTabs->setTabText(currentTab_, documentDisplayName(documentPath_, documentModified_));
    form_->documentTabs->setTabToolTip(currentTab_, documentPath_);
}

}  // namespace vek
