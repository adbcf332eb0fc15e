#pragma once

#include "native/library_scan.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace vek {

class DocumentDialogs;

// The native libraries of one libraries folder, one table row per record of
// the last refresh: loading and unloading them while the IDE runs, approving
// them for start-up and testing a loaded library's matrix operations. Every
// question goes through `dialogs`. What it changes outlives it: the modules
// in the process-wide registry and the approvals in the settings.
class LibraryManager : public QDialog {
public:
    enum Column { FolderColumn, IdColumn, VersionColumn, StatusColumn, AutoloadColumn, ColumnCount };

    LibraryManager(QWidget* parent, bool english, DocumentDialogs& dialogs, native::LibraryScanSetup setup);

    // Scans the folder again and rebuilds the rows; an Auto-load box is
    // ticked only while its approval matches the files.
    void libraryManagerRefresh();
    void libraryManagerUpdateButtons();
    // After a Yes, loads the current row's library until it is unloaded or
    // the IDE ends; stores nothing.
    void libraryManagerLoad();
    // Closes the current row's module unless a run still holds it.
    void libraryManagerUnload();
    // A ticked box asks, loads with the fingerprint as approval and stores
    // it; a cleared box removes the approval and keeps the library loaded.
    void libraryManagerToggleAutoload(QTableWidgetItem* item);
    // Logs PASS or FAIL for each multiply and transpose of the current
    // row's loaded library.
    void libraryManagerRunTests();

    // The record of the table's current row; null when there is none.
    native::LibraryRecord* libraryManagerCurrentRecord();
    // The record's Status cell, a log line with its folder, and the buttons.
    void libraryManagerSetStatus(native::LibraryRecord& record, const QString& text);

    const std::vector<native::LibraryRecord>& records() const { return records_; }

private:
    void buildLayout();
    void connectSignals();
    void appendRow(const native::LibraryRecord& record);
    void untickAutoloadBox(const native::LibraryRecord& record);
    void approveAutoload(native::LibraryRecord& record);
    QString text(const char* italian, const char* english) const;

    bool english_;
    DocumentDialogs& dialogs_;
    native::LibraryScanSetup setup_;
    std::vector<native::LibraryRecord> records_;
    QTableWidget* table_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QPushButton* loadButton_ = nullptr;
    QPushButton* unloadButton_ = nullptr;
    QPushButton* testsButton_ = nullptr;
};

// The application's libraries folder and the ids no library may take.
native::LibraryScanSetup applicationLibraryScanSetup();

// Builds the Library Manager over `parent`, refreshes it once and runs it
// modally through `dialogs`.
void showLibraryManager(QWidget* parent, bool english, DocumentDialogs& dialogs,
                        const native::LibraryScanSetup& setup);

// Loads the libraries approved for start-up; those that are not loaded are
// listed in one warning box over `window`, titled "VEK", with an OK button.
void autoloadApprovedLibraries(QWidget* window);

// Creates `folder` with its missing parents and opens it in the system's
// file browser; "Directory unavailable" when either fails.
void openLibrariesFolder(QWidget* parent, bool english, DocumentDialogs& dialogs, const QString& folder);

}  // namespace vek
