#pragma once

#include "editor/documents/document_tab.h"

#include <QObject>
#include <QString>

#include <functional>
#include <set>
#include <vector>

class QAction;
class QScrollArea;
class QSettings;
class QTabWidget;
class QTreeWidget;

namespace vek {

class DocumentDialogs;

// The window's widgets that the document tabs drive.
struct DocumentWidgets {
    QWidget* window = nullptr;
    QTabWidget* tabs = nullptr;
    // The one document view, moved into the current tab's page; it returns
    // to `viewHome` while no tab is current.
    QWidget* documentView = nullptr;
    QWidget* viewHome = nullptr;
    QTreeWidget* programTree = nullptr;
    QScrollArea* listingScroll = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    // The listing's folded statements: the live fold state of the current
    // tab, parked with the tab while another one is current.
    std::set<QString>* foldedIds = nullptr;
};

// The session in the user settings: the saved tabs' paths in tab order and
// the current tab's path.
inline const QString kOpenDocumentsKey = QStringLiteral("ide/documents");
inline const QString kActiveDocumentKey = QStringLiteral("ide/activeDocument");

// The open documents, one per tab. Only the current tab's state is live here
// (document, history, path, flags, breakpoints); every other tab is parked in
// its DocumentTab record. Opening, saving, closing, the session and undo all
// go through this one object; a running program freezes it.
class DocumentTabs : public QObject {
public:
    DocumentTabs(const DocumentWidgets& widgets, DocumentDialogs& dialogs, std::function<bool()> runActive,
                 std::function<bool()> english);

    void newTab(J document, const QString& path);
    void newDocument();
    void switchTab(int index);
    void nextDocument();
    void saveTabState();

    // An empty path asks for a file. A file already open switches to its tab.
    void openProgram(const QString& path);
    bool saveDocument(bool saveAs);
    void saveAllDocuments();
    void closeTab(int index);
    // The save prompt of the current tab; true when it may be closed.
    bool confirmSaveTab();
    // The prompts of quitting, tab by tab; false when the user kept the
    // window open (it stays on the tab that was current).
    bool confirmQuit();
    void writeSession(QSettings& settings) const;
    void restoreSession(const QSettings& settings);

    // Right before an edit changes document().
    void pushUndo();
    void undo();
    void redo();
    // Undo and Redo follow the history, both disabled while a program runs.
    void updateUndoActions();
    // Ends every change of the live document: the views rebuilt with the
    // statement `selectId` selected (none when empty), then actions, tab and
    // window titles.
    void refresh(const QString& selectId);
    // The same, keeping the current statement selected.
    void refresh();
    // Rebuilds the program views from document() and selects a statement.
    void setViewRebuild(std::function<void(const QString& selectId)> rebuild) { rebuildViews_ = std::move(rebuild); }
    // Applies the property table's unapplied edits before a save; false
    // when some are still pending afterwards (the panel said why), which
    // abandons that save.
    void setPendingApplier(std::function<bool()> applyPending) { applyPending_ = std::move(applyPending); }
    // Called around every switch to another tab: `before` while the
    // outgoing document is still live, `after` once the new one is shown.
    void setSwitchHooks(std::function<void()> before, std::function<void()> after)
    {
        beforeSwitch_ = std::move(before);
        afterSwitch_ = std::move(after);
    }
    void updateTabTitle();
    // The file name of `path`, or "Senza nome" / "Untitled", then " *" when modified.
    QString displayName(const QString& path, bool modified) const;
    // The current document differs from its file or has unapplied property
    // edits: the titles carry " *" and closing asks to save.
    bool hasUnsavedChanges() const { return modified_ || pendingEdits_; }

    int count() const { return static_cast<int>(tabs_.size()); }
    int currentIndex() const { return current_; }
    // A parked record; the current tab's record is stale until saveTabState.
    const DocumentTab& record(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    J& document() { return document_; }
    const QString& path() const { return path_; }
    bool modified() const { return modified_; }
    void markModified();
    // The property table of the current tab holds unapplied edits; parked
    // with the tab. The property panel sets it.
    bool pendingEdits() const { return pendingEdits_; }
    void setPendingEdits(bool pending) { pendingEdits_ = pending; }
    const DocumentHistory& history() const { return history_; }
    std::set<QString>& breakpoints() { return breakpoints_; }

private:
    void loadTabState(const DocumentTab& tab);
    void showViewInPage(int index);
    void restoreTreeSelection(const QString& id, const QString& block);
    void replaceEmptyDocument(J document, const QString& path);
    bool canReuseCurrentTab() const;
    int tabOfKey(const QString& key, int except) const;
    void focusTabBar();
    QString text(const char* italian, const char* english) const;

    DocumentWidgets widgets_;
    DocumentDialogs& dialogs_;
    std::function<bool()> runActive_;
    std::function<bool()> english_;
    std::function<void(const QString&)> rebuildViews_;
    std::function<bool()> applyPending_;
    std::function<void()> beforeSwitch_;
    std::function<void()> afterSwitch_;
    std::vector<DocumentTab> tabs_;
    J document_;
    DocumentHistory history_;
    QString path_;
    bool modified_ = false;
    bool pendingEdits_ = false;
    std::set<QString> breakpoints_;
    int current_ = -1;
    bool switching_ = false;
};

}  // namespace vek
