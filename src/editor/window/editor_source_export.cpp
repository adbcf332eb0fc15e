// The command "Print / export source...": the dialog of its choices, then an
// HTML or PDF export through a save file, or the print preview.
#include "editor/documents/document_file.h"
#include "editor/documents/document_tabs.h"
#include "editor/window/editor.h"
#include "editor/window/source_export.h"

#include "ui_editor_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>

namespace vek {

namespace {

// Asks how the listing is to be exported and then writes it as HTML or PDF or opens a print
// preview. The dialog fills one choice, from which the rows are collected once, and all three
// targets draw these same rows with the same title and date. A preview ends the command without
// touching a file. A file export first settles the final name, suffix included, and refuses it if
// it belongs to an open document. Each cancelled dialog ends the command with nothing written.
enum class ExportTarget { Html, Pdf, Preview };

// The defaults only hold until askExportChoice returns true; a cancelled dialog leaves them as
// they are.
struct ExportChoice {
    ExportTarget target = ExportTarget::Html;
    PrintOptions options;
};

// The modal dialog of the choices; false when cancelled.
bool askExportChoice(QWidget* parent, DocumentDialogs& dialogs, bool english, ExportChoice& choice)
{
    const auto text = [english](const char* italian, const char* englishText) {
        return documentText(english, italian, englishText);
    };
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("sourceExportDialog"));
    dialog.setWindowTitle(text("Stampa sorgente", "Print source"));
    auto* layout = new QFormLayout(&dialog);
    auto* destination = new QComboBox(&dialog);
    destination->setObjectName(QStringLiteral("destination"));
    // The order must match ExportTarget, because the index of the chosen entry is cast to it:
    // index 1, the PDF entry, becomes ExportTarget::Pdf.
    destination->addItems({text("Esporta HTML", "Export HTML"), text("Esporta PDF", "Export PDF"),
                           text("Anteprima e stampa", "Preview and print")});
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("paper"));
    paper->addItems({text("A4 verticale", "A4 portrait"), text("A4 orizzontale", "A4 landscape")});
    // Index 1 is landscape, the preset here. The same number is tested when the options are read,
    // so a new paper entry in front of it would break both.
    paper->setCurrentIndex(1);
    auto* lineNumbers = new QCheckBox(text("Numeri di riga", "Line numbers"), &dialog);
    lineNumbers->setObjectName(QStringLiteral("lineNumbers"));
    lineNumbers->setChecked(true);
    auto* selectionOnly =
        new QCheckBox(text("Solo selezione e relativi blocchi", "Selected nodes and their blocks only"), &dialog);
    selectionOnly->setObjectName(QStringLiteral("selectionOnly"));
    auto* scale = new QSpinBox(&dialog);
    scale->setObjectName(QStringLiteral("maxScale"));
    // The spin box keeps its value inside this range, so the scale needs no further test.
    scale->setRange(50, 150);
    scale->setValue(100);
    scale->setSuffix(QStringLiteral(" %"));
    auto* note = new QLabel(text("Il sorgente viene espanso e adattato alla larghezza della pagina.",
                                 "The source is expanded and fitted to the page width."),
                            &dialog);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(text("Destinazione", "Destination"), destination);
    layout->addRow(text("Carta", "Paper"), paper);
    layout->addRow(lineNumbers);
    layout->addRow(selectionOnly);
    layout->addRow(text("Scala massima (PDF/stampa)", "Maximum scale (PDF/print)"), scale);
    layout->addRow(note);
    layout->addRow(buttons);
    if (dialogs.runDialog(dialog) != QDialog::Accepted) return false;
    choice.target = static_cast<ExportTarget>(destination->currentIndex());
    // The braces fill PrintOptions by position. Both leading values and the landscape test are
    // booleans, so a changed field order would swap them without a compile error.
    choice.options = {lineNumbers->isChecked(), selectionOnly->isChecked(), paper->currentIndex() == 1,
                      scale->value()};
    return true;
}

bool endsWithSuffix(const QString& name, const QString& ext)
{
    // The dot belongs to the test: "mypdf" does not count as having the suffix "pdf", while
    // "REPORT.PDF" does.
    return name.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive);
}

}  // namespace

void Editor::connectSourceExportCommands()
{
    connect(form_->actionPrintSource, &QAction::triggered, this, [this] { showSourceExportDialog(); });
}

// Compares document keys instead of raw paths and looks through every open tab, not just the
// current one.
bool Editor::exportTargetIsOpenDocument(const QString& path) const
{
    const QString key = documentKey(path);
    const DocumentTabs& tabs = *documents_;
    for (int i = 0; i < tabs.count(); ++i) {
        // The current tab's path comes from the tabs object itself, that of the others from their
        // records. A document never saved has an empty path and cannot match.
        const QString tabPath = i == tabs.currentIndex() ? tabs.path() : tabs.record(i).path;
        if (!tabPath.isEmpty() && documentKey(tabPath) == key) return true;
    }
    return false;
}

void Editor::showSourceExportDialog()
{
    // Takes the focus out of an open cell editor, which makes it write its text into the table
    // before checkEditable looks at the state.
    form_->documentTabs->tabBar()->setFocus();
    if (!checkEditable()) return;
    const bool english = isEnglish();
    const QString vek = QStringLiteral("VEK");
    ExportChoice choice;
    if (!askExportChoice(this, *dialogs_, english, choice)) return;
    const std::vector<PrintRow> rows = collectPrintRows(*listing_, choice.options.selectionOnly);
    if (rows.empty()) {
        dialogs_->warn(this, vek, documentText(english, "Nessuna riga selezionata.", "No selected rows."));
        return;
    }
    const QString path = documents_->path();
    QString title = path.isEmpty() ? documentText(english, "Senza titolo", "Untitled") : QFileInfo(path).fileName();
    // The rows come from the listing, not from the saved file, so the title says when the two may
    // differ.
    if (documents_->modified()) title += documentText(english, " (non salvato)", " (unsaved)");
    const QString date = QDateTime::currentDateTime().toString(Qt::ISODate);

    if (choice.target == ExportTarget::Preview) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          choice.options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        QPrintPreviewDialog preview(&printer, this);
        // The preview can ask for painting more than once, for instance after a change of the page
        // setup, so the resolution is read from the printer passed in each time. The captures by
        // reference hold because the dialog runs and closes inside this method.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
            if (!paintPrintPage(*listing_, *target, rows, choice.options, title, date, target->resolution()))
                dialogs_->warn(this, vek, documentText(english, "Errore di stampa.", "Print error."));
        });
        dialogs_->runDialog(preview);
        return;
    }

    const bool pdf = choice.target == ExportTarget::Pdf;
    const QString ext = pdf ? QStringLiteral("pdf") : QStringLiteral("html");
    const QFileInfo document(path);
    // completeBaseName drops only the last suffix: "plan.v2.src" is proposed as "plan.v2.pdf" in
    // the same folder. An unsaved document gets "source.pdf" or "source.html".
    const QString proposed = path.isEmpty() ? QStringLiteral("source.") + ext
                                            : document.absolutePath() + '/' + document.completeBaseName() + '.' + ext;
    QString chosen = dialogs_->saveFileName(this, documentText(english, "Esporta sorgente", "Export source"), proposed,
                                            pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("HTML (*.html)"));
    if (chosen.isEmpty()) return;
    if (!endsWithSuffix(chosen, ext)) {
        chosen += '.' + ext;
        // The file dialog saw only the name as typed. If "report" becomes "report.pdf" here, an
        // existing file of that name has not been asked about yet, so the question is put now.
        if (QFileInfo::exists(chosen) &&
            !dialogs_->askYesNo(this, vek,
                                documentText(english, "Sovrascrivere il file esistente?", "Overwrite existing file?")))
            return;
    }
    // Tested on the final name, since the added suffix can turn a harmless name into that of an
    // open document.
    if (exportTargetIsOpenDocument(chosen)) {
        dialogs_->warn(this, vek, documentText(english, "Non sovrascrivere il sorgente.", "Cannot overwrite source."));
        return;
    }
    QString error;
    // On failure the text to show comes back in error, and no success message follows.
    if (!exportListingFile(*listing_, chosen, pdf, rows, choice.options, title, date, error)) {
        dialogs_->warn(this, vek, error);
        return;
    }
    statusBar()->showMessage(documentText(english, "Sorgente esportato: ", "Source exported: ") + chosen, 8000);
}

}  // namespace vek
