#include "editor/window/library_manager.h"

#include "editor/documents/document_dialogs.h"
#include "glyphregistry/glyph_catalog.h"
#include "libraries/fixed_pitch_font.h"
#include "native/library_trust.h"
#include "native/manifest_signature.h"
#include "native/native_self_test.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace vek {
namespace {

const QString kBoxTitle = QStringLiteral("VEK");
// These texts read the same in both languages.
const QString kLoadedStatus = QStringLiteral("Loaded / ABI 1");
const QString kStillInUse = QStringLiteral("Library still in use; retry when idle");
const QString kUnloadFailed = QStringLiteral("Unload failed; restart IDE");
// The registry and the row; any further owner is a run's binding.
constexpr long kIdleOwners = 2;

enum class SelfTest { None, Multiply, Transpose };

// Which sample an operation of the library takes: "<id>.multiply" with two
// matrix parameters or "<id>.transpose" with one, returning a matrix.
SelfTest selfTestOf(const QString& libraryId, const J& operation)
{
    const J& params = operation.member("params");
    if (!native::isMatrixOperation(operation)) return SelfTest::None;
    const QString id = QString::fromStdString(operation.member("id").text);
    if (id == libraryId + QStringLiteral(".multiply") && params.items.size() == 2) return SelfTest::Multiply;
    if (id == libraryId + QStringLiteral(".transpose") && params.items.size() == 1) return SelfTest::Transpose;
    return SelfTest::None;
}

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// A box without text: only selectable for a library with an error,
// otherwise the user ticks it.
QTableWidgetItem* autoloadItem(const native::LibraryRecord& record)
{
    auto* item = new QTableWidgetItem;
    const bool usable = record.error.isEmpty();
    item->setFlags(usable ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsSelectable);
    item->setCheckState(usable && native::isAutoloadApproved(record) ? Qt::Checked : Qt::Unchecked);
    return item;
}

QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

LibraryManager::LibraryManager(QWidget* parent, bool english, DocumentDialogs& dialogs,
                               native::LibraryScanSetup setup)
    : QDialog(parent), english_(english), dialogs_(dialogs), setup_(std::move(setup))
{
    setWindowTitle(text("Gestione librerie VEK", "VEK Library Manager"));
    resize(900, 570);
    buildLayout();
    connectSignals();
}

QString LibraryManager::text(const char* italian, const char* english) const
{
    return documentText(english_, italian, english);
}

void LibraryManager::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    QLabel* note = plainLabel(
        text("Avvio automatico solo per librerie fidate. Una DLL modificata richiede nuova autorizzazione. "
             "L'autorizzazione copre la DLL e il suo manifesto, non le librerie da cui la DLL dipende.",
             "Auto-start only for trusted libraries. Changed DLLs require renewed approval. "
             "The approval covers the DLL and its manifest, not the libraries the DLL depends on."));
    note->setObjectName(QStringLiteral("trustNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    QLabel* path = plainLabel(setup_.librariesFolder);
    path->setObjectName(QStringLiteral("librariesPath"));
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const char* name, const char* italian, const char* english) {
        auto* button = new QPushButton(text(italian, english), this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    refreshButton_ = addButton("refreshButton", "Aggiorna", "Refresh");
    loadButton_ = addButton("loadButton", "Carica", "Load");
    unloadButton_ = addButton("unloadButton", "Scarica", "Unload");
    testsButton_ = addButton("testsButton", "Test matrici", "Matrix tests");
    buttons->addStretch();
    layout->addLayout(buttons);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("libraryTable"));
    table_->setHorizontalHeaderLabels({text("Cartella", "Folder"), QStringLiteral("ID"), text("Versione", "Version"),
                                       text("Stato", "Status"), text("Avvio automatico", "Auto-load")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("libraryLog"));
    log_->setReadOnly(true);
    log_->setFont(fixedPitchFont());
    layout->addWidget(log_, 1);

    auto* close = new QPushButton(text("Chiudi", "Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// The buttons follow the current row, which a selection change may precede.
void LibraryManager::connectSignals()
{
    connect(table_, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { libraryManagerToggleAutoload(item); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { libraryManagerUpdateButtons(); });
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { libraryManagerUpdateButtons(); });
    connect(refreshButton_, &QPushButton::clicked, this, [this] { libraryManagerRefresh(); });
    connect(loadButton_, &QPushButton::clicked, this, [this] { libraryManagerLoad(); });
    connect(unloadButton_, &QPushButton::clicked, this, [this] { libraryManagerUnload(); });
    connect(testsButton_, &QPushButton::clicked, this, [this] { libraryManagerRunTests(); });
}

void LibraryManager::libraryManagerRefresh()
{
    const QSignalBlocker blocker(table_);
    records_ = native::scanLibraries(setup_);
    table_->setRowCount(0);
    for (native::LibraryRecord& record : records_) {
        record.module = native::loadedModules().value(record.dllPath);
        appendRow(record);
    }
    libraryManagerUpdateButtons();
}

void LibraryManager::appendRow(const native::LibraryRecord& record)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString status = !record.error.isEmpty() ? record.error
                           : record.module         ? kLoadedStatus
                                                   : text("Disponibile", "Available");
    table_->setItem(row, FolderColumn, readOnlyItem(record.folder));
    table_->setItem(row, IdColumn, readOnlyItem(record.id));
    table_->setItem(row, VersionColumn, readOnlyItem(record.release));
    table_->setItem(row, StatusColumn, readOnlyItem(status));
    table_->setItem(row, AutoloadColumn, autoloadItem(record));
}

void LibraryManager::libraryManagerUpdateButtons()
{
    const native::LibraryRecord* record = libraryManagerCurrentRecord();
    const bool usable = record && record->error.isEmpty();
    loadButton_->setEnabled(usable && !record->module);
    unloadButton_->setEnabled(record && record->module);
    testsButton_->setEnabled(usable && record->module && record->module->api());
    refreshButton_->setEnabled(true);
}

native::LibraryRecord* LibraryManager::libraryManagerCurrentRecord()
{
    const int row = table_->currentRow();
    if (row < 0 || row >= static_cast<int>(records_.size())) return nullptr;
    return &records_[static_cast<std::size_t>(row)];
}

void LibraryManager::libraryManagerSetStatus(native::LibraryRecord& record, const QString& status)
{
    const int row = static_cast<int>(&record - records_.data());
    if (QTableWidgetItem* cell = table_->item(row, StatusColumn)) cell->setText(status);
    log_->appendPlainText(record.folder + QStringLiteral(": ") + status);
    libraryManagerUpdateButtons();
}

void LibraryManager::libraryManagerLoad()
{
    native::LibraryRecord* record = libraryManagerCurrentRecord();
    if (!record || record->module || !record->error.isEmpty()) return;
    const QString question = text("La DLL ha accesso completo al processo e ai file dell'utente. "
                                  "Caricare solo codice fidato:",
                                  "The DLL has full access to the process and user files. Load trusted code only:");
    if (!dialogs_.askWarningYesNo(this, kBoxTitle, question + QLatin1Char('\n') + record->dllPath)) return;
    const QString message = native::loadNativeLibrary(*record, QByteArray());
    libraryManagerSetStatus(*record, message.isEmpty() ? kLoadedStatus : message);
}

void LibraryManager::libraryManagerUnload()
{
    native::LibraryRecord* record = libraryManagerCurrentRecord();
    if (!record || !record->module) return;
    if (record->module.use_count() > kIdleOwners) {
        libraryManagerSetStatus(*record, kStillInUse);
        return;
    }
    record->module->close();
    if (record->module->handle()) {
        libraryManagerSetStatus(*record, kUnloadFailed);
        return;
    }
    native::forgetLoadedModule(record->dllPath);
    record->module.reset();
    libraryManagerSetStatus(*record, text("Scaricata", "Unloaded"));
}

void LibraryManager::libraryManagerToggleAutoload(QTableWidgetItem* item)
{
    if (!item || item->column() != AutoloadColumn || item->row() >= static_cast<int>(records_.size())) return;
    native::LibraryRecord& record = records_[static_cast<std::size_t>(item->row())];
    if (item->checkState() == Qt::Checked)
        approveAutoload(record);
    else
        native::removeAutoloadApproval(record.folder);
}

void LibraryManager::approveAutoload(native::LibraryRecord& record)
{
    const QByteArray fingerprint = native::libraryFingerprint(record.dllPath, record.manifestPath);
    const QString question =
        text("Autorizzare questa DLL fidata ad ogni avvio? Ha accesso completo al processo e ai file.",
             "Trust this DLL at every startup? It has full process and file access.");
    if (!record.error.isEmpty() || fingerprint.isEmpty()
        || !dialogs_.askWarningYesNo(this, kBoxTitle, question + QLatin1Char('\n') + record.dllPath)) {
        untickAutoloadBox(record);
        return;
    }
    const QString message = native::loadNativeLibrary(record, fingerprint);
    if (!message.isEmpty()) {
        untickAutoloadBox(record);
        libraryManagerSetStatus(record, message);
        return;
    }
    native::storeAutoloadApproval(record.folder, fingerprint);
    libraryManagerSetStatus(record, kLoadedStatus);
}

void LibraryManager::untickAutoloadBox(const native::LibraryRecord& record)
{
    const QSignalBlocker blocker(table_);
    const int row = static_cast<int>(&record - records_.data());
    if (QTableWidgetItem* box = table_->item(row, AutoloadColumn)) box->setCheckState(Qt::Unchecked);
}

void LibraryManager::libraryManagerRunTests()
{
    const native::LibraryRecord* record = libraryManagerCurrentRecord();
    if (!record || !record->error.isEmpty() || !record->module || !record->module->api()) return;
    bool tested = false;
    for (const J& operation : record->manifest.member("operations").items) {
        const SelfTest test = selfTestOf(record->id, operation);
        if (test == SelfTest::None) continue;
        tested = true;
        const std::string& id = operation.member("id").text;
        const bool passed = native::runNativeSelfTest(*record->module, id, test == SelfTest::Multiply);
        const QString verdict = passed ? QStringLiteral("PASS ") : QStringLiteral("FAIL ");
        log_->appendPlainText(verdict + QString::fromStdString(id));
    }
    if (!tested) log_->appendPlainText(text("Nessun test noto per questa libreria", "No known tests for this library"));
}

native::LibraryScanSetup applicationLibraryScanSetup()
{
    return {native::applicationLibrariesFolder(), reservedGlyphIds()};
}

void showLibraryManager(QWidget* parent, bool english, DocumentDialogs& dialogs, const native::LibraryScanSetup& setup)
{
    LibraryManager manager(parent, english, dialogs, setup);
    manager.libraryManagerRefresh();
    dialogs.runDialog(manager);
}

void autoloadApprovedLibraries(QWidget* window)
{
    native::autoloadNativeLibraries(applicationLibraryScanSetup(),
                                    [window](const QString& lines) { showPlainWarning(window, kBoxTitle, lines); });
}

void openLibrariesFolder(QWidget* parent, bool english, DocumentDialogs& dialogs, const QString& folder)
{
    if (QDir().mkpath(folder) && QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) return;
    dialogs.warn(parent, kBoxTitle, documentText(english, "Directory non accessibile", "Directory unavailable"));
}

}  // namespace vek
