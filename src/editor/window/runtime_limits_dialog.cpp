/*
 * Shows the configurable runtime limits as spin boxes in a table, followed by read-only rows for
 * limits that cannot be changed. The dialog works on its own copy in the spin boxes: it is filled
 * from the limits passed in, and values() reads the boxes back into a new object. Each change of a
 * box refreshes a memory estimate below the table. Boxes and limits are paired by their position
 * in runtimeLimitTable(), so filling, reading and restoring all walk that table in the same way.
 */
#include "editor/window/runtime_limits_dialog.h"

#include "editor/documents/document_dialogs.h"
#include "editor/editing/fragment.h"
#include "runtime/runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vek {
namespace {

constexpr int kDialogWidth = 820;
constexpr int kDialogHeight = 700;
// The size assumed for one Value in the estimate. Being a double, it also keeps the division from
// dropping the fraction.
constexpr double kBytesPerValue = 128.0;
constexpr double kBytesPerMiB = 1048576.0;

// A limit built into the interpreter or the editor, shown read-only.
struct FixedLimit {
    const char* italian;
    const char* english;
    // 64 bits wide because the largest entry, 100000000000, does not fit in 32.
    std::int64_t value;
};

// After the document's effective budget, which the dialog is given.
const FixedLimit kFixedLimits[] = {
    {"Budget massimo (AST)", "Maximum AST budget", 100000000000},
    {"Frame chiamata", "Call frames", static_cast<std::int64_t>(kMaxCallFrames)},
    {"Rango array", "Array rank", 8},
    {"Parallel", "Parallel", 8},
    {"Async", "Async", 2},
    {"Wait (ms)", "Wait (ms)", 86400000},
    {"Format args", "Format args", 65},
    {"Format width", "Format width", 1024},
    {"Format precision", "Format precision", 64},
    {"Byte nome file", "Filename bytes", 120},
    {"Byte percorso", "Path bytes", 4096},
    {"AST clipboard bytes", "AST clipboard bytes", kMaxFragmentBytes},
    {"Table preview rows/columns", "Table preview rows/columns", 256},
    {"GUI input chars", "GUI input chars", 32767},
};

// A table cell that shows text and cannot be edited.
QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Multiplies the element count by the assumed size and prints one decimal. For 1000000 nodes that
// is 128000000 / 1048576, shown as 122.1 MiB.
QString limitsMemoryEstimateText(std::uint64_t containerNodes, bool english)
{
    const double mebibytes = static_cast<double>(containerNodes) * kBytesPerValue / kBytesPerMiB;
    return documentText(english,
                        "Stima memoria per un array al limite (solo oggetti Value, escluse copie e overhead): ",
                        "Estimated memory for one maximum array (Value objects only, excludes copies and overhead): ") +
           QString::number(mebibytes, 'f', 1) + QStringLiteral(" MiB");
}

// The order of construction matters: the table must exist before rows are added, and the estimate
// can be computed only once all the spin boxes and the label are there.
RuntimeLimitsDialog::RuntimeLimitsDialog(const RuntimeLimits& limits, std::int64_t documentBudgetSteps, bool english,
                                         QWidget* parent)
    : QDialog(parent), english_(english)
{
    setWindowTitle(documentText(english, "Limiti di esecuzione VEK", "VEK runtime limits"));
    resize(kDialogWidth, kDialogHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(documentText(
        english,
        "Limiti locali, non RAM riservata. Valori elevati possono esaurire la memoria. Le modifiche valgono dalle "
        "prossime esecuzioni, anche standalone.",
        "Local ceilings, not reserved RAM. Large values may exhaust memory. Changes apply to subsequent runs, "
        "including standalone.")));

    table_ = new QTableWidget(0, 3, this);
    table_->setHorizontalHeaderLabels({documentText(english, "Risorsa", "Resource"),
                                       documentText(english, "Valore", "Value"),
                                       documentText(english, "Massimo configurabile", "Configurable maximum")});
    // Stops editing of the items only; the spin boxes are cell widgets and still accept input.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    QHeaderView& header = *table_->horizontalHeader();
    header.setSectionResizeMode(0, QHeaderView::Stretch);
    header.setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header.setSectionResizeMode(2, QHeaderView::ResizeToContents);
    addConfigurableRows(limits);
    addFixedRows(documentBudgetSteps);
    layout->addWidget(table_);

    estimate_ = wrappedLabel(QString());
    layout->addWidget(estimate_);
    addButtons();
    layout->addWidget(buttons_);
    // The boxes got their values before their signals were connected, so the first estimate has to
    // be requested here.
    limitsDialogValueChangedSlot();
}

// Adds one row per entry of runtimeLimitTable(). The entry's position selects the spin box, while
// its fieldIndex selects the field in RuntimeLimits; the two must not be confused.
void RuntimeLimitsDialog::addConfigurableRows(const RuntimeLimits& limits)
{
    const auto& rows = runtimeLimitTable();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const RuntimeLimitInfo& info = rows[index];
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, 0, readOnlyItem(documentText(english_, info.italianLabel, info.englishLabel)));
        auto* spin = new QSpinBox;
        // QSpinBox works with int, so a maximum in the table has to fit in one.
        const int maximum = static_cast<int>(info.maximum);
        // The range comes before the value: a new spin box allows 0 to 99 and would cut a larger
        // value down.
        spin->setRange(1, maximum);
        // The comparison is made in 64 bits before the cast, so an oversized limit becomes the
        // maximum and does not wrap to a wrong int.
        spin->setValue(static_cast<int>(std::min<std::uint64_t>(limits.field(info.fieldIndex), info.maximum)));
        spin->setAccelerated(true);
        // Connected only after setValue. The slot reads every spin box and writes the estimate
        // label, and neither is complete while the rows are being added.
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this] { limitsDialogValueChangedSlot(); });
        // Column 1 of these rows holds a widget and no item, which limitsDialogCopyAll() has to
        // allow for.
        table_->setCellWidget(row, 1, spin);
        table_->setItem(row, 2, readOnlyItem(QString::number(info.maximum)));
        spinBoxes_[index] = spin;
    }
}

// Appends the document's budget first, as it varies by document, then the built-in limits in the
// order of their table.
void RuntimeLimitsDialog::addFixedRows(std::int64_t documentBudgetSteps)
{
    const QString fixed = documentText(english_, "Fisso / strutturale", "Fixed / structural");
    limitsDialogAddFixedRow(
        documentText(english_, "Budget effettivo documento (AST)", "Effective document budget (AST)"),
        QString::number(documentBudgetSteps), fixed);
    for (const FixedLimit& limit : kFixedLimits)
        limitsDialogAddFixedRow(documentText(english_, limit.italian, limit.english), QString::number(limit.value),
                                fixed);
}

void RuntimeLimitsDialog::limitsDialogAddFixedRow(const QString& resource, const QString& value,
                                                  const QString& thirdColumn)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, readOnlyItem(resource));
    table_->setItem(row, 1, readOnlyItem(value));
    table_->setItem(row, 2, readOnlyItem(thirdColumn));
}

void RuntimeLimitsDialog::addButtons()
{
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                        QDialogButtonBox::RestoreDefaults,
                                    this);
    // The action role neither accepts nor rejects, so copying leaves the dialog open.
    copyAll_ = buttons_->addButton(documentText(english_, "Copia tutto", "Copy all"), QDialogButtonBox::ActionRole);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Restore Defaults triggers neither accepted nor rejected, so its click is connected directly.
    connect(buttons_->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { limitsDialogRestoreDefaultsSlot(); });
    connect(copyAll_, &QPushButton::clicked, this, [this] { limitsDialogCopyAllSlot(); });
}

// Starts from a default RuntimeLimits and overwrites the fields listed in the table; a field not
// listed would keep its default. The cast to unsigned cannot wrap, since each spin box has a
// minimum of 1.
RuntimeLimits RuntimeLimitsDialog::values() const
{
    RuntimeLimits limits;
    const auto& rows = runtimeLimitTable();
    for (std::size_t index = 0; index < rows.size(); ++index)
        limits.field(rows[index].fieldIndex) = static_cast<std::uint64_t>(spinBoxes_[index]->value());
    return limits;
}

void RuntimeLimitsDialog::limitsDialogValueChangedSlot()
{
    estimate_->setText(limitsMemoryEstimateText(values().containerNodes, english_));
}

// Changes only the spin boxes, so nothing outside the dialog is touched. Each box whose value
// differs emits valueChanged, which keeps the estimate current without a call here.
void RuntimeLimitsDialog::limitsDialogRestoreDefaultsSlot()
{
    const RuntimeLimits defaults;
    const auto& rows = runtimeLimitTable();
    for (std::size_t index = 0; index < rows.size(); ++index)
        spinBoxes_[index]->setValue(static_cast<int>(defaults.field(rows[index].fieldIndex)));
}

// Gives one line per table row, such as "Array rank : 8", with no line break after the last. The
// third column is left out.
QString RuntimeLimitsDialog::limitsDialogCopyAll() const
{
    QStringList lines;
    for (int row = 0; row < table_->rowCount(); ++row) {
        // The cast gives null for the fixed rows, which have no cell widget; their value is then
        // read from the item. Configurable rows have the widget but no item, so the widget must be
        // tried first.
        const auto* spin = qobject_cast<const QSpinBox*>(table_->cellWidget(row, 1));
        const QString value = spin ? QString::number(spin->value()) : table_->item(row, 1)->text();
        lines << table_->item(row, 0)->text() + QStringLiteral(" : ") + value;
    }
    return lines.join(QLatin1Char('\n'));
}

void RuntimeLimitsDialog::limitsDialogCopyAllSlot()
{
    QApplication::clipboard()->setText(limitsDialogCopyAll());
}

}  // namespace vek
