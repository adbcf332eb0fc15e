#pragma once

#include "runtime/scientific_frame.h"

#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPaintEvent;
class QPainter;
class QRectF;
class QStackedWidget;
class QTableWidget;

namespace vek {

// One scientific tab of the console: the view, range and colour controls, an
// information line and the plot or table of a display node's latest frame.
class ScientificCanvas : public QWidget {
    Q_OBJECT
public:
    class Plot;

    explicit ScientificCanvas(QWidget* parent = nullptr);
    ~ScientificCanvas() override;

    // The first frame decides which views are offered; later frames keep the
    // user's view, colour map, range mode and bounds.
    void setFrame(std::shared_ptr<const ScientificFrame> frame);
    void refreshControls();
    // Asks for a file, then writes it as exportCsvTo does.
    void exportCsv();
    // Replaces the file with every value of the frame, or shows the "CSV"
    // warning and leaves the file as it was; true when saved.
    bool exportCsvTo(const QString& path);

    const std::shared_ptr<const ScientificFrame>& frame() const { return frame_; }
    Plot* plot() const { return plot_; }

private:
    void buildLayout();
    void connectControls();
    void offerViews(const ScientificFrame& frame);
    void showTable(QString& information);
    void showPlot(const QString& mode, bool manual, QString& information);
    bool writeCsv(const ScientificFrame& frame, const QString& path);

    std::shared_ptr<const ScientificFrame> frame_;
    QComboBox* viewBox_ = nullptr;
    QComboBox* colourMapBox_ = nullptr;
    QLabel* informationLabel_ = nullptr;
    QComboBox* rangeBox_ = nullptr;
    QDoubleSpinBox* minimumBox_ = nullptr;
    QDoubleSpinBox* maximumBox_ = nullptr;
    QTableWidget* table_ = nullptr;
    QStackedWidget* pageStack_ = nullptr;
    Plot* plot_ = nullptr;
};

// Draws a frame as a line plot, a bar chart or a colour-mapped image between
// the bounds lo and hi.
class ScientificCanvas::Plot : public QWidget {
    Q_OBJECT
public:
    explicit Plot(QWidget* parent = nullptr);
    ~Plot() override;

    // Requires lo < hi; schedules a repaint.
    void setContent(std::shared_ptr<const ScientificFrame> frame, const QString& mode, bool thermal, double lo,
                    double hi);
    // x's place between the bounds, clamped to 0..1 (0 for NaN).
    double normalize(double x) const;

    const QString& mode() const { return mode_; }
    bool thermal() const { return thermal_; }
    double lo() const { return lo_; }
    double hi() const { return hi_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintImage(QPainter& painter, const QRectF& area) const;
    void paintSamples(QPainter& painter, const QRectF& area) const;
    void paintBars(QPainter& painter, const QRectF& area) const;
    void paintLine(QPainter& painter, const QRectF& area) const;
    void paintBounds(QPainter& painter, const QRectF& area) const;

    std::shared_ptr<const ScientificFrame> frame_;
    QString mode_;
    bool thermal_ = false;
    double lo_ = 0;
    double hi_ = 1;
};

}  // namespace vek
