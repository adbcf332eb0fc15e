/*
 * Manages several open documents with one live document and one view widget that moves between tab
 * pages. document_, history_, path_ and the flags beside them belong to the current tab, while
 * tabs_ holds parked copies that can lag behind until saveTabState runs. switchTab parks the old
 * tab, loads the new one and rebuilds the views; opening, closing, saving all and quitting go
 * through it. An index means the same tab in tabs_ and in the tab widget, so both must change
 * together. Opening, switching, closing, undo and redo are refused while runActive_ returns true.
 */
#include "editor/documents/document_tabs.h"

#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_file.h"
#include "editor/programview/item_roles.h"
#include "vek_version.h"

#include <QAction>
#include <QFileInfo>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vek {
namespace {

bool hasEmptyProgram(const J& document)
{
    return document.member("body").items.empty() && document.member("functions").items.empty();
}

}  // namespace

// The window becomes the Qt parent and deletes this object with itself. `dialogs` is kept by
// reference and must live as long.
DocumentTabs::DocumentTabs(const DocumentWidgets& widgets, DocumentDialogs& dialogs, std::function<bool()> runActive,
                           std::function<bool()> english)
    : QObject(widgets.window),
      widgets_(widgets),
      dialogs_(dialogs),
      runActive_(std::move(runActive)),
      english_(std::move(english))
{
    widgets_.tabs->setTabsClosable(true);
    // Dragging a tab would reorder the pages but not tabs_.
    widgets_.tabs->setMovable(false);
    connect(widgets_.tabs, &QTabWidget::currentChanged, this, [this](int index) { switchTab(index); });
    connect(widgets_.tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { closeTab(index); });
}

// Asks english_ at each call, so a language change shows in the next text made.
QString DocumentTabs::text(const char* italian, const char* english) const
{
    return documentText(english_(), italian, english);
}

void DocumentTabs::newTab(J document, const QString& path)
{
    if (runActive_())
        return;
    // Built aside and filled before it joins tabs_, because switchTab below reads the parked copy.
    DocumentTab tab;
    tab.document = std::move(document);
    tab.path = path;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_.push_back(std::move(tab));
    {
        // Adding the first page makes it current and emits currentChanged. Blocking that leaves
        // one switch, the explicit one below, made once both lists hold the tab.
        const QSignalBlocker blocker(widgets_.tabs);
        widgets_.tabs->addTab(page, displayName(path, false));
    }
    switchTab(count() - 1);
}

void DocumentTabs::newDocument()
{
    newTab(vek::newDocument(), QString());
}

// Reached from clicks on the tab bar as well as from this class. Calls made while a switch is
// under way are dropped through switching_.
void DocumentTabs::switchTab(int index)
{
    if (index < 0 || index >= count() || switching_)
        return;
    if (runActive_()) {
        // After a click the widget already shows the other tab, so it is put back, silently to
        // avoid another call here.
        const QSignalBlocker blocker(widgets_.tabs);
        widgets_.tabs->setCurrentIndex(current_);
        return;
    }
    if (index == current_)
        return;
    // Runs while current_ and the live fields still describe the tab being left, so its changes to
    // them are parked below.
    if (beforeSwitch_)
        beforeSwitch_();
    switching_ = true;
    // Item views commit an open cell editor when it loses focus, so focus moves before the state
    // is read.
    focusTabBar();
    saveTabState();
    current_ = index;
    const DocumentTab& tab = tabs_[static_cast<std::size_t>(index)];
    loadTabState(tab);
    showViewInPage(index);
    // The views must be rebuilt before selection and scrolling are restored, since scroll ranges
    // depend on their content. Selecting an item may scroll the tree, so the scroll bars come
    // last.
    refresh(tab.selectedItemId);
    restoreTreeSelection(tab.selectedItemId, tab.selectedItemBlock);
    widgets_.listingScroll->horizontalScrollBar()->setValue(tab.listingScrollX);
    widgets_.listingScroll->verticalScrollBar()->setValue(tab.listingScrollY);
    widgets_.programTree->verticalScrollBar()->setValue(tab.treeScrollY);
    if (afterSwitch_)
        afterSwitch_();
    switching_ = false;
}

// Copies rather than moves, so the parked tab stays complete. Copying the history shares its chunk
// buffers.
void DocumentTabs::loadTabState(const DocumentTab& tab)
{
    document_ = tab.document;
    history_ = tab.history;
    path_ = tab.path;
    modified_ = tab.modified;
    pendingEdits_ = tab.pendingEdits;
    breakpoints_ = tab.breakpoints;
    *widgets_.foldedIds = tab.foldedItems;
}

void DocumentTabs::showViewInPage(int index)
{
    QWidget* page = widgets_.tabs->widget(index);
    widgets_.documentView->setParent(page);
    page->layout()->addWidget(widgets_.documentView);
    // setParent hides a widget, even one that was visible.
    widgets_.documentView->show();
    // Keeps currentChanged from calling switchTab when the page is selected from code.
    const QSignalBlocker blocker(widgets_.tabs);
    widgets_.tabs->setCurrentIndex(index);
}

// The first item, in tree order, with the tab's item id and block name.
void DocumentTabs::restoreTreeSelection(const QString& id, const QString& block)
{
    if (id.isEmpty() && block.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(widgets_.programTree); *it; ++it) {
        if (itemRoleText(*it, NodeIdRole) == id && itemRoleText(*it, BlockMemberRole) == block) {
            widgets_.programTree->setCurrentItem(*it);
            return;
        }
    }
}

void DocumentTabs::nextDocument()
{
    // Wraps around: with three tabs, index 2 leads to (2 + 1) % 3 = 0.
    if (count() >= 2)
        switchTab((current_ + 1) % count());
}

void DocumentTabs::saveTabState()
{
    // current_ is -1 while closeTab is between two tabs; there is nothing to park then.
    if (current_ < 0 || current_ >= count())
        return;
    DocumentTab& tab = tabs_[static_cast<std::size_t>(current_)];
    tab.document = document_;
    tab.history = history_;
    tab.path = path_;
    tab.modified = modified_;
    tab.pendingEdits = pendingEdits_;
    tab.breakpoints = breakpoints_;
    tab.foldedItems = *widgets_.foldedIds;
    const QTreeWidgetItem* item = widgets_.programTree->currentItem();
    tab.selectedItemId = itemRoleText(item, NodeIdRole);
    tab.selectedItemBlock = itemRoleText(item, BlockMemberRole);
    tab.listingScrollX = widgets_.listingScroll->horizontalScrollBar()->value();
    tab.listingScrollY = widgets_.listingScroll->verticalScrollBar()->value();
    tab.treeScrollY = widgets_.programTree->verticalScrollBar()->value();
}

void DocumentTabs::focusTabBar()
{
    widgets_.tabs->tabBar()->setFocus();
}

// Finds the tab holding a file, or -1. Untitled tabs never match, and passing -1 as `except`
// excludes none.
int DocumentTabs::tabOfKey(const QString& key, int except) const
{
    for (int index = 0; index < count(); ++index) {
        // The current tab's parked path may be out of date after saving under a new name, so the
        // live one is used.
        const QString& path = index == current_ ? path_ : tabs_[static_cast<std::size_t>(index)].path;
        if (index != except && !path.isEmpty() && documentKey(path) == key)
            return index;
    }
    return -1;
}

void DocumentTabs::openProgram(const QString& requested)
{
    if (runActive_())
        return;
    const QString path = requested.isEmpty() ? dialogs_.openPath(widgets_.window, english_()) : requested;
    if (path.isEmpty())
        return;
    saveTabState();
    // Compared by key, so another spelling of the path or a link leads to the tab already open
    // instead of a second copy.
    const int open = tabOfKey(documentKey(path), -1);
    if (open >= 0) {
        switchTab(open);
        return;
    }
    J document;
    QString error;
    // Read before any tab is touched: a refused file leaves the tabs and the live document
    // unchanged.
    const DocumentReadResult result = readDocumentFile(path, document, error);
    if (result != DocumentReadResult::Read) {
        dialogs_.warn(widgets_.window, text("Apertura", "Opening"),
                      result == DocumentReadResult::Unreadable
                          ? error
                          : text("Documento VEK AST versione 1 non valido", "Invalid VEK AST version 1 document"));
        return;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (canReuseCurrentTab())
        replaceEmptyDocument(std::move(document), absolute);
    else
        newTab(std::move(document), absolute);
}

bool DocumentTabs::canReuseCurrentTab() const
{
    // Only a lone, untitled, unchanged and empty document gives way to an opened file.
    return count() == 1 && path_.isEmpty() && !hasUnsavedChanges() && hasEmptyProgram(document_);
}

// Relies on canReuseCurrentTab having found no unsaved changes, so the flags are left alone. The
// final saveTabState brings the parked copy in line.
void DocumentTabs::replaceEmptyDocument(J document, const QString& path)
{
    document_ = std::move(document);
    path_ = path;
    history_.clear();
    breakpoints_.clear();
    widgets_.foldedIds->clear();
    refresh(QString());
    saveTabState();
}

// Returns true only once the file is written. Any refusal, cancelled dialog or failed write
// returns false and leaves path_ and modified_ unchanged.
bool DocumentTabs::saveDocument(bool saveAs)
{
    focusTabBar();
    // Pending edits must reach document_ before it is written; a callback that returns false stops
    // the save.
    if (applyPending_ && !applyPending_())
        return false;
    QString target = path_;
    if (saveAs || target.isEmpty()) {
        target = dialogs_.savePath(widgets_.window, path_, english_());
        if (target.isEmpty())
            return false;
        // A name the dialog left without suffix gets ".vek" here; that name
        // must not replace an existing file unasked.
        const QString suffixed = withDocumentSuffix(target);
        if (suffixed != target && QFileInfo::exists(suffixed) &&
            !dialogs_.confirmReplace(widgets_.window, suffixed, english_()))
            return false;
        target = QFileInfo(suffixed).absoluteFilePath();
    }
    // Two tabs on one file would overwrite each other's saves. The current tab is excluded so that
    // it can save to its own path.
    if (tabOfKey(documentKey(target), current_) >= 0) {
        dialogs_.warn(widgets_.window, QStringLiteral("VEK"),
                      text("File già aperto in un’altra scheda", "File already open in another tab"));
        return false;
    }
    // JSON has no form for infinity or NaN, so this is checked before the old file is replaced.
    if (!document_.allNumbersFinite()) {
        dialogs_.warn(widgets_.window, text("Salvataggio", "Saving"),
                      text("Numero JSON non finito o non rappresentabile", "Non-finite or unrepresentable JSON number"));
        return false;
    }
    QString error;
    if (!writeFileAtomically(target, documentFileBytes(document_), error)) {
        dialogs_.warn(widgets_.window, text("Salvataggio", "Saving"), error);
        return false;
    }
    path_ = target;
    modified_ = false;
    refresh();
    return true;
}

void DocumentTabs::saveAllDocuments()
{
    if (runActive_())
        return;
    focusTabBar();
    const int remembered = current_;
    // The loop reads the parked flags, so the current tab's must be up to date first.
    saveTabState();
    for (int index = 0; index < count(); ++index) {
        const DocumentTab& tab = tabs_[static_cast<std::size_t>(index)];
        if (!tab.modified && !tab.pendingEdits)
            continue;
        switchTab(index);
        // A cancelled or failed save ends the round; tabs already saved stay saved.
        if (!saveDocument(false))
            break;
    }
    switchTab(remembered);
}

// True means the caller may go on: nothing to save, saved, or discarded. Discarding leaves the
// flags set, so if quitting is then cancelled at a later tab the document still counts as
// modified.
bool DocumentTabs::confirmSaveTab()
{
    focusTabBar();
    if (!hasUnsavedChanges())
        return true;
    switch (dialogs_.askSaveChanges(widgets_.window, english_())) {
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Save:
        return saveDocument(false);
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void DocumentTabs::closeTab(int index)
{
    if (runActive_() || index < 0 || index >= count())
        return;
    // Saving works on the live document, so the tab must be current before the question is asked.
    switchTab(index);
    if (!confirmSaveTab())
        return;
    saveTabState();
    // Deleting the page would delete its children, so the shared view moves out first.
    widgets_.documentView->setParent(widgets_.viewHome);
    // Without this, the next switch would park the closed document in whichever tab took its
    // index, or return early if the index were equal.
    current_ = -1;
    tabs_.erase(tabs_.begin() + index);
    QWidget* page = widgets_.tabs->widget(index);
    {
        // Removing a page changes the widget's current index, which must not start a switch
        // halfway through.
        const QSignalBlocker blocker(widgets_.tabs);
        widgets_.tabs->removeTab(index);
    }
    delete page;
    // At least one tab remains. Of three tabs, closing index 1 shows the one that followed it, now
    // index 1; closing index 2 gives min(2, 1) = 1.
    if (tabs_.empty())
        newDocument();
    else
        switchTab(std::min(index, count() - 1));
}

// Shows each tab in turn and asks about its changes. The first refusal returns to the tab the user
// was on and cancels quitting.
bool DocumentTabs::confirmQuit()
{
    const int remembered = current_;
    saveTabState();
    for (int index = 0; index < count(); ++index) {
        switchTab(index);
        if (!confirmSaveTab()) {
            switchTab(remembered);
            return false;
        }
    }
    switchTab(remembered);
    saveTabState();
    return true;
}

void DocumentTabs::writeSession(QSettings& settings) const
{
    QStringList paths;
    for (int index = 0; index < count(); ++index) {
        const QString& path = index == current_ ? path_ : tabs_[static_cast<std::size_t>(index)].path;
        if (!path.isEmpty())
            paths << path;
    }
    settings.setValue(kOpenDocumentsKey, paths);
    // Empty when the current document is untitled; restoreSession then leaves the last opened tab
    // in front.
    settings.setValue(kActiveDocumentKey, path_);
}

void DocumentTabs::restoreSession(const QSettings& settings)
{
    for (const QString& path : settings.value(kOpenDocumentsKey).toStringList()) {
        // Files that have since disappeared are skipped without a warning.
        if (QFileInfo(path).isFile())
            openProgram(path);
    }
    const QString active = settings.value(kActiveDocumentKey).toString();
    if (active.isEmpty())
        return;
    // Looked up by key, since tab positions may differ from the saved ones when files were
    // skipped.
    const int index = tabOfKey(documentKey(active), -1);
    if (index >= 0)
        switchTab(index);
}

void DocumentTabs::markModified()
{
    modified_ = true;
    refresh();
}

// Must be called before the edit, while document_ still holds the state to return to. The views
// are not rebuilt here.
void DocumentTabs::pushUndo()
{
    history_.push(document_);
    modified_ = true;
    updateUndoActions();
}

void DocumentTabs::undo()
{
    // The run check comes first, so the history is not touched during a run.
    if (runActive_() || !history_.undo(document_))
        return;
    // Set even when the undo leads back to the text last saved.
    modified_ = true;
    refresh(QString());
}

void DocumentTabs::redo()
{
    if (runActive_() || !history_.redo(document_))
        return;
    modified_ = true;
    refresh(QString());
}

void DocumentTabs::updateUndoActions()
{
    const bool editable = !runActive_();
    widgets_.undo->setEnabled(editable && history_.canUndo());
    widgets_.redo->setEnabled(editable && history_.canRedo());
}

void DocumentTabs::refresh()
{
    const QTreeWidgetItem* item = widgets_.programTree->currentItem();
    // A rebuild can reselect by node id only, so an item with a block name passes an empty id
    // instead of selecting its node.
    refresh(itemRoleText(item, BlockMemberRole).isEmpty() ? itemRoleText(item, NodeIdRole) : QString());
}

void DocumentTabs::refresh(const QString& selectId)
{
    if (rebuildViews_)
        rebuildViews_(selectId);
    updateUndoActions();
    updateTabTitle();
    const QString name = path_.isEmpty() ? text("Senza nome", "Untitled") : QFileInfo(path_).fileName();
    // The three-argument arg replaces all places in one pass, so a "%1" in a file name stays as
    // written.
    widgets_.window->setWindowTitle(QStringLiteral("VEK IDE %1 — %2%3")
                                        .arg(QString::fromLatin1(kVersion), name,
                                             hasUnsavedChanges() ? QStringLiteral(" *") : QString()));
}

QString DocumentTabs::displayName(const QString& path, bool modified) const
{
    QString name = path.isEmpty() ? text("Senza nome", "Untitled") : QFileInfo(path).fileName();
    if (modified)
        name += QStringLiteral(" *");
    return name;
}

void DocumentTabs::updateTabTitle()
{
    if (current_ < 0 || current_ >= widgets_.tabs->count())
        return;
    widgets_.tabs->setTabText(current_, displayName(path_, hasUnsavedChanges()));
    widgets_.tabs->setTabToolTip(current_, path_);
}

}  // namespace vek
