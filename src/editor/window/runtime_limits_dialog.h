#pragma once

#include "values/runtime_limits.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vek {

// "Estimated memory for one maximum array ...: 3051.8 MiB": an array of
// `containerNodes` runtime values of 128 bytes each, in MiB with one decimal.
QString limitsMemoryEstimateText(std::uint64_t containerNodes, bool english);

// The runtime limits dialog: a note, the table of the configurable limits
// (one spin box each, in runtimeLimitTable() order) followed by the fixed
// limits of the interpreter and editor, the memory estimate of the
// containerNodes value, and OK, Cancel, Restore Defaults and Copy all. It
// changes no limit itself: after OK the caller reads values().
class RuntimeLimitsDialog : public QDialog {
public:
    // The spin boxes start at `limits`; the first fixed row shows
    // `documentBudgetSteps`, the current document's budget (-1 unlimited).
    RuntimeLimitsDialog(const RuntimeLimits& limits, std::int64_t documentBudgetSteps, bool english,
                        QWidget* parent = nullptr);

    // The spin boxes' values.
    RuntimeLimits values() const;
    // The spin box of runtimeLimitTable()'s row `index`.
    QSpinBox& spinBox(int index) const { return *spinBoxes_.at(static_cast<std::size_t>(index)); }
    QTableWidget& table() const { return *table_; }
    QLabel& estimateLabel() const { return *estimate_; }
    QDialogButtonBox& buttons() const { return *buttons_; }
    QPushButton& copyAllButton() const { return *copyAll_; }
    // One line per table row: the resource, " : " and the value.
    QString limitsDialogCopyAll() const;

private:
    void addConfigurableRows(const RuntimeLimits& limits);
    void addFixedRows(std::int64_t documentBudgetSteps);
    void limitsDialogAddFixedRow(const QString& resource, const QString& value, const QString& thirdColumn);
    void addButtons();
    void limitsDialogValueChangedSlot();
    void limitsDialogRestoreDefaultsSlot();
    void limitsDialogCopyAllSlot();

    bool english_;
    QTableWidget* table_ = nullptr;
    QLabel* estimate_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QPushButton* copyAll_ = nullptr;
    std::array<QSpinBox*, 11> spinBoxes_{};
};

}  // namespace vek
