#pragma once

// The widget of one scientific tab of the console is named by the alias
// below. FrameValuesTable is a plain read-only table of a frame's values.
#include "console/scientific_canvas.h"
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

using ScientificView = ScientificCanvas;

}  // namespace vek
