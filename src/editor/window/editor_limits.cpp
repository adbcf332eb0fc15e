// The runtime-limit dialog and the global and document instruction budgets.
#include "editor/documents/document_tabs.h"
#include "editor/window/editor.h"
#include "editor/window/runtime_limits_dialog.h"
#include "values/runtime_limits.h"

#include "ui_editor_window.h"

#include <QAction>

namespace vek {
namespace {

const QString kBoxTitle = QStringLiteral("VEK");

// Writes the limits under their settings keys in table order and flushes:
// false when the settings report an error.
bool saveRuntimeLimits(QSettings& settings, const RuntimeLimits& limits)
{
    for (const RuntimeLimitInfo& row : runtimeLimitTable())
        settings.setValue(runtimeLimitSettingKey(row), QVariant::fromValue<qulonglong>(limits.field(row.fieldIndex)));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// -1 for no budget, 0 for the global one, else the millions: the budget
// members of the document root replaced by that choice.
void writeDocumentBudget(J& root, int millions)
{
    root.members.erase("budget_unlimited");
    root.members.erase("budget_millions");
    if (millions < 0) {
        J& unlimited = root.memberRef("budget_unlimited");
        unlimited.type = J::Type::Bool;
        unlimited.boolValue = true;
    } else if (millions > 0) {
        root.memberRef("budget_millions") = J::fromQString(QString::number(millions));
    }
}

}  // namespace

void Editor::connectLimitCommands()
{
    connect(form_->actionRuntimeLimits, &QAction::triggered, this, [this] { showRuntimeLimitsDialog(); });
    connect(form_->actionGlobalBudget, &QAction::triggered, this, [this] { showGlobalBudgetDialog(); });
    connect(form_->actionExecutionBudget, &QAction::triggered, this, [this] { showDocumentBudgetDialog(); });
}

// Limits take part in validation, so the document is validated again once
// they are replaced.
void Editor::showRuntimeLimitsDialog()
{
    const bool english = isEnglish();
    if (runSession_.snapshot().running) {
        dialogs_->inform(this, kBoxTitle,
                         documentText(english, "Arrestare il programma prima di modificare i limiti.",
                                      "Stop the program before changing limits."));
        return;
    }
    runSession_.joinWorker();
    RuntimeLimitsDialog dialog(runtimeLimits(), executionBudgetSteps(documents_->document(), settings_), english,
                               this);
    if (dialogs_->runDialog(dialog) != QDialog::Accepted)
        return;
    const RuntimeLimits chosen = dialog.values();
    if (!chosen.isConsistent()) {
        dialogs_->warn(this, kBoxTitle,
                       documentText(english,
                                    "Limiti incompatibili: pixel <= nodi, valori vista <= totale, elementi directory "
                                    "<= righe DB. Nessuna modifica salvata.",
                                    "Incompatible limits: pixels <= nodes, view values <= total, directory entries "
                                    "<= DB rows. No changes saved."));
        return;
    }
    if (!dialogs_->askYesNo(this, kBoxTitle,
                            documentText(english,
                                         "Applicare e salvare i limiti? Allocazioni elevate possono esaurire la RAM.",
                                         "Apply and save limits? Large allocations can exhaust RAM.")))
        return;
    if (!saveRuntimeLimits(settings_, chosen)) {
        dialogs_->warn(this, kBoxTitle,
                       documentText(english, "Errore nel salvataggio impostazioni.", "Settings save error."));
        return;
    }
    runtimeLimits() = chosen;
    validateDocument();
}

void Editor::showGlobalBudgetDialog()
{
    if (runSession_.snapshot().running)
        return;
    const bool english = isEnglish();
    const int shown = static_cast<int>(settingBudgetMillions(settings_));
    int chosen = shown;
    if (!dialogs_->askInteger(this, documentText(english, "Budget globale", "Global execution budget"),
                              documentText(english, "Milioni di operazioni AST", "Millions of AST operations"), shown,
                              1, static_cast<int>(kMaximumBudgetMillions), chosen))
        return;
    settings_.setValue(QLatin1String(kBudgetSettingKey), chosen);
}

// The dialog shows the budget the document runs with: -1 without one, its
// own millions, or 0 when the global budget applies (also for a stored value
// outside 1..100000). One undo step; the views are not rebuilt.
void Editor::showDocumentBudgetDialog()
{
    if (runSession_.snapshot().running)
        return;
    const bool english = isEnglish();
    J& root = documents_->document();
    const int current = executionBudgetSteps(root, settings_) == kUnlimitedBudget
                            ? static_cast<int>(kUnlimitedBudget)
                            : static_cast<int>(documentBudgetMillions(root));
    int chosen = current;
    if (!dialogs_->askInteger(this, documentText(english, "Budget del documento", "Document budget"),
                              documentText(english, "Milioni di operazioni AST (-1 = illimitato, 0 = globale)",
                                           "Millions of AST operations (-1 = unlimited, 0 = global)"),
                              current, static_cast<int>(kUnlimitedBudget), static_cast<int>(kMaximumBudgetMillions),
                              chosen) ||
        chosen == current)
        return;
    documents_->pushUndo();
    writeDocumentBudget(root, chosen);
    updateTabTitle();
    documents_->updateUndoActions();
}

}  // namespace vek
