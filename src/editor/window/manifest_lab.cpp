#include "editor/window/manifest_lab.h"

#include "editor/documents/document_dialogs.h"
#include "glyphregistry/glyph_catalog.h"
#include "native/manifest_radicals.h"
#include "native/manifest_validation.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QVBoxLayout>

static void initialiseManifestLabResources() { Q_INIT_RESOURCE(manifest_lab); }

namespace vek {

namespace {

constexpr int kIconSide = 64;

QPixmap glyphPixmap(const std::string& svg)
{
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(QColor(QStringLiteral("#10131d")));
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, kIconSide, kIconSide));
    return pixmap;
}

QString searchText(const native::NativeOperationInfo& operation)
{
    return QString::fromStdString(operation.id + " " + operation.labelIt + " " + operation.labelEn + " " +
                                  operation.signature + " " + operation.summaryIt + " " + operation.summaryEn);
}

// Reads at most one byte over the limit so an oversized file is detected
// without reading it whole.
bool readManifestBytes(QFile& file, QByteArray& bytes)
{
    bytes = file.read(static_cast<qint64>(native::kMaxManifestBytes) + 1);
    return bytes.size() <= static_cast<int>(native::kMaxManifestBytes) && file.atEnd();
}

}  // namespace

ManifestLab::ManifestLab(QWidget* parent, bool english, DocumentDialogs& dialogs, J radicals,
                         std::set<std::string> reservedIds)
    : QDialog(parent), english_(english), radicals_(std::move(radicals)), dialogs_(dialogs)
{
    initialiseManifestLabResources();
    registry_.reservedIds = std::move(reservedIds);
    buildLayout();
}

QString ManifestLab::text(const char* italian, const char* englishText) const
{
    return documentText(english_, italian, englishText);
}

void ManifestLab::buildLayout()
{
    setWindowTitle(text("Laboratorio manifesti QOV07", "QOV07 Manifest Laboratory"));
    resize(850, 540);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(text("Solo anteprima: nessuna operazione inseribile o eseguibile. Registro temporaneo.",
                                 "Preview only: no insertion or execution. Temporary registry."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* row = new QHBoxLayout;
    auto* importButton = new QPushButton(text("Importa JSON...", "Import JSON..."));
    auto* demoButton = new QPushButton(text("Libreria demo", "Demo library"));
    auto* clearButton = new QPushButton(text("Azzera", "Clear"));
    importButton->setObjectName(QStringLiteral("manifestLabImport"));
    demoButton->setObjectName(QStringLiteral("manifestLabDemo"));
    clearButton->setObjectName(QStringLiteral("manifestLabClear"));
    search_ = new QLineEdit;
    search_->setPlaceholderText(text("Cerca IT/EN, ID, firma...", "Search IT/EN, ID, signature..."));
    row->addWidget(importButton);
    row->addWidget(demoButton);
    row->addWidget(clearButton);
    row->addWidget(search_, 1);
    layout->addLayout(row);

    table_ = new QTableWidget(0, 4);
    table_->setHorizontalHeaderLabels(
        {text("Glifo", "Glyph"), QStringLiteral("ID"), text("Operazione", "Operation"), text("Firma", "Signature")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setIconSize(QSize(kIconSide, kIconSide));
    table_->verticalHeader()->setDefaultSectionSize(72);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    log_ = new QPlainTextEdit;
    log_->setReadOnly(true);
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    log_->setMaximumHeight(120);
    layout->addWidget(log_);

    auto* closeButton = new QPushButton(text("Chiudi", "Close"));
    layout->addWidget(closeButton);

    connect(importButton, &QPushButton::clicked, this, &ManifestLab::manifestLabOpenSlot);
    connect(demoButton, &QPushButton::clicked, this, &ManifestLab::manifestLabLoadDemoSlot);
    connect(clearButton, &QPushButton::clicked, this, &ManifestLab::manifestLabClearSlot);
    connect(search_, &QLineEdit::textChanged, this, &ManifestLab::manifestLabTextChangedSlot);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ManifestLab::log(const QString& line) { log_->appendPlainText(line); }

void ManifestLab::manifestLabCheckManifest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(file.errorString());
        return;
    }
    QByteArray bytes;
    if (!readManifestBytes(file, bytes)) {
        log(QStringLiteral("ERROR: manifest > 256 KiB"));
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        log(QStringLiteral("ERROR: ") + parseError.errorString());
        return;
    }
    if (!document.isObject()) {
        log(QStringLiteral("ERROR: top level is not a JSON object"));
        return;
    }
    const QString error = native::validateLibraryManifest(registry_, readJson(document.object()), radicals_);
    if (!error.isEmpty())
        log(QStringLiteral("ERROR: ") + error);
    else
        log(QStringLiteral("PASS: %1 (%2)").arg(QFileInfo(path).fileName()).arg(registry_.operations.size()));
    manifestLabFillTable();
}

void ManifestLab::manifestLabFillTable()
{
    table_->setRowCount(0);
    const QString filter = search_->text();
    for (const auto& [id, operation] : registry_.operations)
        if (searchText(operation).contains(filter, Qt::CaseInsensitive)) appendRow(operation);
}

void ManifestLab::appendRow(const native::NativeOperationInfo& operation)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* glyph = new QTableWidgetItem;
    glyph->setIcon(QIcon(glyphPixmap(operation.svg)));
    table_->setItem(row, 0, glyph);
    table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(operation.id)));
    table_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(english_ ? operation.labelEn : operation.labelIt)));
    table_->setItem(row, 3, new QTableWidgetItem(QString::fromStdString(operation.signature)));
    const QString summary = QString::fromStdString(english_ ? operation.summaryEn : operation.summaryIt);
    const QString tip = QStringLiteral("<qt>") + summary.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                        QStringLiteral("</qt>");
    for (int column = 0; column < table_->columnCount(); ++column) table_->item(row, column)->setToolTip(tip);
}

void ManifestLab::manifestLabOpenSlot()
{
    const QString path = dialogs_.openFileName(this, text("Apri manifesto", "Open manifest"), QString(),
                                               QStringLiteral("VEK manifest (*.json)"));
    if (!path.isEmpty()) manifestLabCheckManifest(path);
}

void ManifestLab::manifestLabLoadDemoSlot() { manifestLabCheckManifest(QString::fromLatin1(kDemoManifestResource)); }

void ManifestLab::manifestLabClearSlot()
{
    registry_.operations.clear();
    registry_.libraryIds.clear();
    log_->clear();
    manifestLabFillTable();
}

void ManifestLab::manifestLabTextChangedSlot(const QString&) { manifestLabFillTable(); }

void showManifestLaboratory(QWidget* parent, bool english, DocumentDialogs& dialogs)
{
    J radicals;
    if (!native::loadManifestRadicals(radicals)) {
        dialogs.warn(parent, QStringLiteral("QOV07"), documentText(english, "Radical dictionary unavailable",
                                                                 "Radical dictionary unavailable"));
        return;
    }
    ManifestLab lab(parent, english, dialogs, std::move(radicals), reservedGlyphIds());
    dialogs.runDialog(lab);
}

}  // namespace vek
