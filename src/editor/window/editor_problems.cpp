// Validation of the current document and the Problems panel.
#include "editor/window/editor.h"

#include "core/check_context.h"
#include "editor/documents/document_dialogs.h"
#include "editor/documents/document_tabs.h"
#include "editor/programview/glyph_listing.h"
#include "editor/programview/program_tree.h"
#include "editor/window/editor_settings.h"
#include "libraries/library_statements.h"

#include "ui_editor_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QListWidget>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>

namespace vek {
namespace {

// Checks the current document against the library rules and shows each finding in three places: a
// row in the list, a mark in the listing and a count in the panel's title. A check first empties
// all three, then passes its errors and warnings one by one to a single method that updates row,
// mark and count together. Each row carries the id of its node, which is how a double click finds
// the statement again. An error that ends a run comes in through the same method.
constexpr int kErrorSeverity = 2;
// Vertical room kept around a row scrolled into view.
constexpr int kRowScrollMargin = 40;
const QColor kErrorColor(0xe3, 0x4e, 0x4e);
const QColor kWarningColor(0xc4, 0x8a, 0x24);

}  // namespace

void Editor::connectProblemsPanel()
{
    QListWidget* list = form_->diagnosticList;
    // The widget context ties the shortcut to the list's own focus, so Copy keeps its usual
    // meaning in the other panels.
    auto* copy = new QShortcut(QKeySequence::Copy, list, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, [this] { copyDiagnostics(); });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The selection comes first because the scroll asks the listing for its current row.
        selectTreePath(*form_->programTree, documents_->document(), listing_, item->data(Qt::UserRole).toString());
        scrollToCurrentListingRow();
    });
    connect(form_->actionAutoValidate, &QAction::toggled, this, [this](bool on) {
        settings_.setValue(kAutoValidateKey, on);
        if (on)
            validateDocument();
        else
            markValidationPending();
    });
    connect(form_->actionCheckNow, &QAction::triggered, this, [this] {
        validateDocument();
        form_->problemsDock->show();
        form_->problemsDock->raise();
    });
}

void Editor::copyDiagnostics()
{
    const QListWidget& list = *form_->diagnosticList;
    // With nothing selected the whole list is copied, top to bottom.
    QList<QListWidgetItem*> rows = list.selectedItems();
    if (rows.isEmpty()) {
        for (int row = 0; row < list.count(); ++row)
            rows << list.item(row);
    }
    QStringList texts;
    for (const QListWidgetItem* row : rows)
        texts << row->text();
    QApplication::clipboard()->setText(texts.join(QLatin1Char('\n')));
}

// The row spans the listing's whole width, so its centre lies far right on a
// wide listing: without a horizontal margin the view moves sideways only
// when that centre is out of sight, and then no further than needed.
void Editor::scrollToCurrentListingRow()
{
    const QRect row = listing_->currentRowRect();
    if (!row.isValid())
        return;
    const QPoint centre = row.center();
    form_->listingScroll->ensureVisible(centre.x(), centre.y(), 0, kRowScrollMargin);
}

// True means no errors. Warnings are listed but do not change the result, so startProgram goes on
// when there are only warnings.
bool Editor::validateDocument()
{
    // addDiagnosticItem only appends rows and counts up, so the findings of the last check must go
    // first.
    markValidationPending();
    CheckContext context(library::libraryRules());
    const std::vector<Diagnostic> errors = context.validateProgram(documents_->document());
    for (const Diagnostic& error : errors)
        addDiagnosticItem(error, kErrorSeverity);
    for (const Diagnostic& warning : context.warnings)
        addDiagnosticItem(warning, 1);
    // Needed when nothing was found: no item has then replaced the pending title, and this call
    // turns it into zero counts.
    showDiagnosticCounts();
    const bool english = isEnglish();
    statusBar()->showMessage(errors.empty() ? documentText(english, "AST valido — pronto", "Valid AST — ready")
                                            : documentText(english, "%1 errori semantici", "%1 semantic errors")
                                                  .arg(errors.size()));
    return errors.empty();
}

void Editor::markValidationPending()
{
    form_->diagnosticList->clear();
    diagnosticMarkers_.clear();
    errorCount_ = 0;
    warningCount_ = 0;
    // Passing on the emptied markers takes the old marks out of the listing along with their rows.
    listing_->setMarkers(diagnosticMarkers_);
    form_->diagnosticTitle->setText(documentText(isEnglish(), "Da validare", "Validation pending"));
}

void Editor::addDiagnosticItem(const Diagnostic& diagnostic, int severity)
{
    const bool english = isEnglish();
    const QString nodeId = QString::fromStdString(diagnostic.nodeId);
    const QString code = QString::fromStdString(diagnostic.code);
    const QString message = QString::fromStdString(diagnostic.message);
    const int line = listingLineOfNode(*listing_, documents_->document(), nodeId);
    const bool error = severity == kErrorSeverity;

    QString text = error ? documentText(english, "Errore", "Error") : documentText(english, "Avviso", "Warning");
    text += QStringLiteral(" | ");
    if (line != 0)
        text += documentText(english, "Linea %1 | ", "Line %1 | ").arg(line);
    text += code + QStringLiteral(" | ") + message;
    auto* item = new QListWidgetItem(text, form_->diagnosticList);
    item->setData(Qt::UserRole, nodeId);
    item->setToolTip(message + QStringLiteral(" [") + code + QStringLiteral("]"));
    item->setForeground(error ? kErrorColor : kWarningColor);

    // The conditional yields the counter itself, not a copy, so the increment reaches the member.
    ++(error ? errorCount_ : warningCount_);
    if (line != 0) {
        // A new line starts at 0 and the maximum keeps the gravest finding: a warning (1) followed
        // by an error (2) leaves 2, and a later warning does not lower it.
        int& marker = diagnosticMarkers_[line];
        marker = std::max(marker, severity);
    }
    listing_->setMarkers(diagnosticMarkers_);
    showDiagnosticCounts();
}

void Editor::showDiagnosticCounts()
{
    form_->diagnosticTitle->setText(documentText(isEnglish(), "%1 errori | %2 avvisi", "%1 errors | %2 warnings")
                                        .arg(errorCount_)
                                        .arg(warningCount_));
}

}  // namespace vek
