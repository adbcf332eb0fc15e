#pragma once

// The widget of one scientific tab of the console. Until the scientific
// canvas is part of the build it is FrameValuesTable, a read-only table of the
// frame's values; swapping it means changing the alias below.
#include "runtime/scientific_frame.h"

#include <QTableView>

#include <memory>

namespace vek {

class FrameValuesModel;

class FrameValuesTable : public QTableView {
    Q_OBJECT
public:
    explicit FrameValuesTable(QWidget* parent = nullptr);
    ~FrameValuesTable() override;

    void setFrame(std::shared_ptr<const ScientificFrame> frame);

private:
    FrameValuesModel* model_;
};

using ScientificView = FrameValuesTable;

}  // namespace vek
