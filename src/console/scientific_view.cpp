#include "console/scientific_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <climits>

#include <utility>

namespace vek {

// Reads the cells from the frame on demand, so a frame of millions of values
// costs no widgets.
class FrameValuesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFrame(std::shared_ptr<const ScientificFrame> frame)
    {
        beginResetModel();
        frame_ = std::move(frame);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !frame_ ? 0 : clampedCount(frame_->rows);
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() || !frame_ ? 0 : clampedCount(frame_->cols);
    }

    // A cell outside the stored values (a frame whose shape and values
    // disagree) stays empty instead of reading past them.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !frame_ || !index.isValid())
            return QVariant();
        const std::uint64_t cell = static_cast<std::uint64_t>(index.row()) * frame_->cols + index.column();
        if (cell >= frame_->values.size())
            return QVariant();
        return QString::number(frame_->values[cell], 'g', 17);
    }

private:
    static int clampedCount(std::uint64_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

    std::shared_ptr<const ScientificFrame> frame_;
};

FrameValuesTable::FrameValuesTable(QWidget* parent) : QTableView(parent), model_(new FrameValuesModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

FrameValuesTable::~FrameValuesTable() = default;

void FrameValuesTable::setFrame(std::shared_ptr<const ScientificFrame> frame)
{
    model_->setFrame(std::move(frame));
}

}  // namespace vek
