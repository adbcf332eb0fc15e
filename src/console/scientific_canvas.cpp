/*
 * Shows a frame of numbers as a table, line plot, bar chart or image, and exports it as CSV.
 * setFrame() stores the shared frame, fills the view list the first time and calls
 * refreshControls(), which is also the slot behind the view, range and colour controls. From there
 * the frame goes either to the table, cut to a preview, or to the inner Plot, which holds its own
 * reference and scales the values to 0..1 when it paints. Values lie row after row, so a cell is
 * found at row * cols + col.
 */
#include "console/scientific_canvas.h"

#include "console/flow_layout.h"
#include "core/type_strings.h"
#include "libraries/fixed_pitch_font.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>

namespace vek {
namespace {

const QString kTableView = QStringLiteral("table");
const QString kPlotView = QStringLiteral("plot");
const QString kBarView = QStringLiteral("bar");
const QString kImageView = QStringLiteral("image");
const QString kGrayscale = QStringLiteral("Grayscale");
const QString kThermal = QStringLiteral("Thermal");
const QString kAutoRange = QStringLiteral("Auto range");
const QString kManualRange = QStringLiteral("Manual range");
const QString kInformation = QStringLiteral("%1 | %2 x %3 | %4 samples");
const QString kPreview = QStringLiteral(" | preview: first 256 rows/columns");
const QString kInvalidRange = QStringLiteral(" | invalid range (min must be less than max)");
const QString kEmptyData = QStringLiteral("Empty data");
const QString kSampleIndex = QStringLiteral("Sample index: 0 ... %1");
const QString kCsvTitle = QStringLiteral("CSV");

constexpr int kPlotPage = 0;
constexpr int kTablePage = 1;
constexpr std::uint64_t kPreviewCells = 256;
constexpr int kTableDigits = 16;
// 17 significant digits bring a double back exactly when the file is read; the table's 16 can
// round it.
constexpr int kCsvDigits = 17;
constexpr int kBoundDigits = 5;
constexpr int kBoundDecimals = 8;
constexpr double kBoundLimit = 1e100;

constexpr int kPlotMinimumHeight = 180;
// The margins must hold the labels: 52 of bound text in the 55 at the left, and 4 + 25 = 29 of
// sample text in the 35 below.
constexpr qreal kMarginLeft = 55;
constexpr qreal kMarginTop = 15;
constexpr qreal kMarginRight = 15;
constexpr qreal kMarginBottom = 35;
constexpr qreal kBoundLabelWidth = 52;
constexpr qreal kBoundLabelHeight = 20;
constexpr qreal kSampleLabelGap = 4;
constexpr qreal kSampleLabelHeight = 25;
// Fractions of one bar's slot: 0.08 before the bar and 0.84 for it leave 0.08 after it, so the bar
// stays centred.
constexpr qreal kBarInset = 0.08;
constexpr qreal kBarWidth = 0.84;
constexpr qreal kLineWidth = 1.3;
constexpr qreal kPointRadius = 2;
const QColor kSeriesColour(0x42, 0xbf, 0xa6);

// The thermal map's colours at t = 0, 0.2, ..., 1.
constexpr QRgb kThermalStops[] = {0x14264a, 0x3f4199, 0xa83272, 0xec5938, 0xffbc4d, 0xfff4ba};
// One less than the number of stops; thermalColour() reads stop k + 1, so both must change
// together.
constexpr int kThermalSegments = 5;

struct Bounds {
    double lo;
    double hi;
};

// Opens up an empty auto range (lo not below hi) around its value.
Bounds widened(Bounds bounds)
{
    // Scaling cannot move zero, so it gets a range of its own.
    if (bounds.lo == 0)
        return {-1, 1};
    // The end nearer zero moves by one percent: 5 gives 4.95..5, and -5 gives -5..-4.95.
    if (bounds.lo > 0)
        bounds.lo *= 0.99;
    else
        bounds.hi *= 0.99;
    if (bounds.lo < bounds.hi)
        return bounds;
    // For the tiniest values the product rounds back to the same number, so the range is opened by
    // one representable step instead.
    const double below = std::nextafter(bounds.lo, -std::numeric_limits<double>::infinity());
    if (std::isfinite(below))
        return {below, bounds.hi};
    // Reached for minus infinity, which has nothing below it, so the upper end steps towards zero.
    return {bounds.hi, std::nextafter(bounds.hi, 0.0)};
}

// The smallest and largest values, NaN skipped; the fallback when no value is a number.
Bounds valueBounds(const std::vector<double>& values, Bounds fallback)
{
    // The bounds start inverted, so the first number replaces both, and bounds still inverted at
    // the end mean that none was found. The argument order of min and max matters: a comparison
    // with NaN is false, and they then return their first argument, the bound so far.
    Bounds bounds{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const double x : values) {
        bounds.lo = std::min(bounds.lo, x);
        bounds.hi = std::max(bounds.hi, x);
    }
    return bounds.lo <= bounds.hi ? bounds : fallback;
}

Bounds autoBounds(const ScientificFrame& frame, bool includesZero, Bounds fallback)
{
    Bounds bounds = valueBounds(frame.values, fallback);
    // Bars start at the zero line, so it has to lie in their range: values from 3 to 8 give 0..8.
    // Equal values of 5 become 0..5 and need no widening.
    if (includesZero) {
        bounds.lo = std::min(bounds.lo, 0.0);
        bounds.hi = std::max(bounds.hi, 0.0);
    }
    return bounds.lo < bounds.hi ? bounds : widened(bounds);
}

QRgb greyLevel(double t)
{
    // Relies on t lying in 0..1, as normalize() returns it; anything else would leave the range of
    // a colour channel.
    const int v = static_cast<int>(std::lround(t * 255));
    return qRgb(v, v, v);
}

int blend(int from, int to, double f)
{
    return static_cast<int>(std::lround(to * f + from * (1 - f)));
}

QRgb thermalColour(double t)
{
    const double s = kThermalSegments * t;
    // At t = 0.5, s is 2.5, which gives k = 2 and f = 0.5, halfway between stops 2 and 3. At t =
    // 1, s is 5; the cap makes k = 4 and f = 1, which is the last stop, where k = 5 would read
    // past the array.
    const int k = std::min(static_cast<int>(s), kThermalSegments - 1);
    const double f = s - k;
    const QRgb from = kThermalStops[k];
    const QRgb to = kThermalStops[k + 1];
    return qRgb(blend(qRed(from), qRed(to), f), blend(qGreen(from), qGreen(to), f), blend(qBlue(from), qBlue(to), f));
}

QComboBox* choiceBox(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QDoubleSpinBox* boundBox(QWidget* parent, const QString& name, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // Decimals and range come before the value, because setValue() rounds and clamps to whatever
    // is set at that moment.
    box->setDecimals(kBoundDecimals);
    box->setRange(-kBoundLimit, kBoundLimit);
    // valueChanged then waits until editing ends, so a half-typed bound does not redraw the plot.
    box->setKeyboardTracking(false);
    box->setValue(value);
    return box;
}

// One line per row, the row's values joined by ","; false when a line could not be written whole.
bool writeRows(QSaveFile& file, const ScientificFrame& frame)
{
    // Without columns each row would come out as a blank line, so the file is left empty.
    if (frame.cols == 0)
        return true;
    for (std::uint64_t row = 0; row < frame.rows; ++row) {
        QByteArray line;
        for (std::uint64_t col = 0; col < frame.cols; ++col) {
            if (col > 0)
                line += ',';
            // QByteArray::number() writes a decimal point in every locale, so a number cannot
            // contain the separating comma.
            line += QByteArray::number(frame.values[row * frame.cols + col], 'g', kCsvDigits);
        }
        line += '\n';
        if (file.write(line) != line.size())
            return false;
    }
    return true;
}

// A bound too wide for its box is drawn smaller rather than cut off at the widget's edge.
void drawBound(QPainter& painter, const QRectF& box, double bound)
{
    const QString text = QString::number(bound, 'g', kBoundDigits);
    const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(text);
    painter.save();
    if (width > box.width()) {
        QFont font = painter.font();
        // Text 65 wide in a box of 52 is scaled by 0.8.
        const qreal scale = box.width() / width;
        // A font sized in pixels reports a point size of -1, so its pixel size is scaled, and kept
        // at 1 or more because Qt does not accept 0.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
        painter.setFont(font);
    }
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    painter.restore();
}

void showCsvWarning(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, kCsvTitle, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::WindowModal);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

}  // namespace

ScientificCanvas::ScientificCanvas(QWidget* parent) : QWidget(parent)
{
    buildLayout();
    connectControls();
}

ScientificCanvas::~ScientificCanvas() = default;

// Widgets are made in the order they are seen, so the focus chain follows the row.
void ScientificCanvas::buildLayout()
{
    // Starts without entries, since the views depend on the frame's type; setFrame() takes a count
    // of 0 to mean that they have not been offered yet.
    viewBox_ = choiceBox(this, QStringLiteral("view"), {});
    rangeBox_ = choiceBox(this, QStringLiteral("range"), {kAutoRange, kManualRange});
    minimumBox_ = boundBox(this, QStringLiteral("minimum"), 0);
    maximumBox_ = boundBox(this, QStringLiteral("maximum"), 1);
    colourMapBox_ = choiceBox(this, QStringLiteral("colourMap"), {kGrayscale, kThermal});
    auto* csvButton = new QPushButton(QStringLiteral("CSV..."), this);
    connect(csvButton, &QPushButton::clicked, this, &ScientificCanvas::exportCsv);

    informationLabel_ = new QLabel(this);
    informationLabel_->setObjectName(QStringLiteral("information"));
    informationLabel_->setTextFormat(Qt::PlainText);
    informationLabel_->setWordWrap(true);

    pageStack_ = new QStackedWidget(this);
    pageStack_->setObjectName(QStringLiteral("pages"));
    plot_ = new Plot(pageStack_);
    plot_->setObjectName(QStringLiteral("plot"));
    table_ = new QTableWidget(pageStack_);
    table_->setObjectName(QStringLiteral("table"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFont(fixedPitchFont());
    // The plot goes in before the table so that the pages get the indexes the constants name; an
    // index beyond the end would just append.
    pageStack_->insertWidget(kPlotPage, plot_);
    pageStack_->insertWidget(kTablePage, table_);

    // The controls wrap, so a view never holds the console wider than its widest control.
    auto* controls = new FlowLayout;
    // The element type is spelled out because the pointers have different classes, from which no
    // common type can be deduced.
    for (QWidget* control :
         std::initializer_list<QWidget*>{viewBox_, rangeBox_, minimumBox_, maximumBox_, colourMapBox_, csvButton})
        controls->addWidget(control);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(informationLabel_);
    // The stretch gives spare height to the pages rather than to the controls or the label.
    layout->addWidget(pageStack_, 1);
}

void ScientificCanvas::connectControls()
{
    // The new index or value is dropped by the connection; the slot reads the state of all the
    // controls afresh.
    for (QComboBox* box : {viewBox_, colourMapBox_, rangeBox_})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScientificCanvas::refreshControls);
    for (QDoubleSpinBox* box : {minimumBox_, maximumBox_})
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &ScientificCanvas::refreshControls);
}

void ScientificCanvas::setFrame(std::shared_ptr<const ScientificFrame> frame)
{
    frame_ = std::move(frame);
    // The views are offered once, from the first frame, so the one the user picked stays selected
    // when further frames arrive.
    if (frame_ && viewBox_->count() == 0)
        offerViews(*frame_);
    refreshControls();
}

// A view the frame's type cannot show leaves "table" selected.
void ScientificCanvas::offerViews(const ScientificFrame& frame)
{
    // Adding the first item to an empty box selects it and would signal, running refreshControls()
    // on a half-filled list. setFrame() does the refresh itself afterwards.
    const QSignalBlocker blocker(viewBox_);
    const bool oneDimensional = arrayRank(frame.type) == 1;
    viewBox_->addItem(kTableView);
    viewBox_->addItem(oneDimensional ? kPlotView : kImageView);
    if (oneDimensional)
        viewBox_->addItem(kBarView);
    // findText() gives -1 for a name that is not in the list.
    const int requested = viewBox_->findText(QString::fromStdString(frame.view));
    if (requested >= 0)
        viewBox_->setCurrentIndex(requested);
}

void ScientificCanvas::refreshControls()
{
    if (!frame_)
        return;
    const QString mode = viewBox_->currentText();
    const bool manual = rangeBox_->currentText() == kManualRange;
    colourMapBox_->setEnabled(mode == kImageView);
    minimumBox_->setEnabled(manual);
    maximumBox_->setEnabled(manual);
    QString information = kInformation.arg(QString::fromStdString(frame_->type), QString::number(frame_->rows),
                                           QString::number(frame_->cols), QString::number(frame_->values.size()));
    if (mode == kTableView)
        showTable(information);
    else
        showPlot(mode, manual, information);
    // Set last, because showTable() and showPlot() append their notes to the text.
    informationLabel_->setText(information);
}

// At most 256 x 256 cells, so a large frame costs a bounded number of items.
void ScientificCanvas::showTable(QString& information)
{
    pageStack_->setCurrentIndex(kTablePage);
    // A frame of 300 x 4 shows 256 x 4 cells and gets the preview note.
    const std::uint64_t rows = std::min(frame_->rows, kPreviewCells);
    const std::uint64_t cols = std::min(frame_->cols, kPreviewCells);
    if (rows < frame_->rows || cols < frame_->cols)
        information += kPreview;
    table_->setRowCount(static_cast<int>(rows));
    table_->setColumnCount(static_cast<int>(cols));
    for (std::uint64_t row = 0; row < rows; ++row) {
        for (std::uint64_t col = 0; col < cols; ++col) {
            // The step from row to row is the frame's full column count, not the shortened one, or
            // a wide frame would show its values in the wrong cells.
            const double value = frame_->values[row * frame_->cols + col];
            // The table takes ownership of the new item and deletes the one it replaces.
            table_->setItem(static_cast<int>(row), static_cast<int>(col),
                            new QTableWidgetItem(QString::number(value, 'g', kTableDigits)));
        }
    }
}

// An invalid manual range is only reported: the plot keeps what it showed.
void ScientificCanvas::showPlot(const QString& mode, bool manual, QString& information)
{
    pageStack_->setCurrentIndex(kPlotPage);
    // The boxes serve twice: as the manual range, and as the fallback when an automatic range
    // finds no number in the frame.
    const Bounds boxes{minimumBox_->value(), maximumBox_->value()};
    const Bounds bounds = manual ? boxes : autoBounds(*frame_, mode == kBarView, boxes);
    // Equal ends are refused as well, since normalize() divides by their difference.
    if (!(bounds.lo < bounds.hi)) {
        information += kInvalidRange;
        return;
    }
    plot_->setContent(frame_, mode, colourMapBox_->currentText() == kThermal, bounds.lo, bounds.hi);
}

void ScientificCanvas::exportCsv()
{
    if (!frame_)
        return;
    // The dialog runs the event loop, in which a newer frame may replace frame_.
    const std::shared_ptr<const ScientificFrame> frame = frame_;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export scientific data"),
                                                      QDir::currentPath(), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        writeCsv(*frame, path);
}

bool ScientificCanvas::exportCsvTo(const QString& path)
{
    if (!frame_)
        return false;
    const std::shared_ptr<const ScientificFrame> frame = frame_;
    return writeCsv(*frame, path);
}

bool ScientificCanvas::writeCsv(const ScientificFrame& frame, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && writeRows(file, frame) && file.commit())
        return true;
    showCsvWarning(this, file.errorString());
    return false;
}

ScientificCanvas::Plot::Plot(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(kPlotMinimumHeight);
}

ScientificCanvas::Plot::~Plot() = default;

void ScientificCanvas::Plot::setContent(std::shared_ptr<const ScientificFrame> frame, const QString& mode,
                                        bool thermal, double lo, double hi)
{
    frame_ = std::move(frame);
    mode_ = mode;
    thermal_ = thermal;
    lo_ = lo;
    hi_ = hi;
    // update() only schedules the painting, which is why the plot shares ownership of the frame
    // instead of borrowing it.
    update();
}

// Halving both sides keeps a span across zero finite when hi - lo overflows.
double ScientificCanvas::Plot::normalize(double x) const
{
    const double span = hi_ - lo_;
    // With -1e308 and 1e308 the plain span is infinite; the halves differ by 1e308, and x = 0
    // comes out at 0.5. In the ordinary case, 2.5 in 0..10 gives 0.25.
    const double t = lo_ < 0 && 0 < hi_ && std::isinf(span) ? (x / 2 - lo_ / 2) / (hi_ / 2 - lo_ / 2)
                                                            : (x - lo_) / span;
    if (t > 1)
        return 1;
    // NaN fails both comparisons and ends as 0, so colours and coordinates computed from the
    // result stay in range.
    return t > 0 ? t : 0;
}

void ScientificCanvas::Plot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    // This check must precede the painting helpers: paintSamples() subtracts 1 from the unsigned
    // count, and paintBars() divides by it.
    if (!frame_ || frame_->values.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, kEmptyData);
        return;
    }
    const QRectF area = QRectF(rect()).adjusted(kMarginLeft, kMarginTop, -kMarginRight, -kMarginBottom);
    // In a widget smaller than its margins the area has no positive size, and there is nothing to
    // draw into.
    if (area.width() < 1 || area.height() < 1)
        return;
    if (mode_ == kImageView) {
        paintImage(painter, area);
        paintBounds(painter, area);
        return;
    }
    painter.drawRect(area);
    paintBounds(painter, area);
    paintSamples(painter, area);
    if (mode_ == kBarView)
        paintBars(painter, area);
    else
        paintLine(painter, area);
}

// One pixel per value, scaled to fit the area with its aspect ratio kept.
void ScientificCanvas::Plot::paintImage(QPainter& painter, const QRectF& area) const
{
    const ScientificFrame& frame = *frame_;
    QImage image(static_cast<int>(frame.cols), static_cast<int>(frame.rows), QImage::Format_RGB32);
    // Qt returns a null image when a dimension is not positive or the memory cannot be had; it has
    // no lines to write to.
    if (image.isNull())
        return;
    for (std::uint64_t row = 0; row < frame.rows; ++row) {
        // Format_RGB32 stores 32 bits per pixel, which is what lets a line be written as QRgb
        // values.
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(row)));
        for (std::uint64_t col = 0; col < frame.cols; ++col) {
            const double t = normalize(frame.values[row * frame.cols + col]);
            pixels[col] = thermal_ ? thermalColour(t) : greyLevel(t);
        }
    }
    // An image of 200 x 100 in an area of 300 x 300 becomes 300 x 150, centred.
    QRectF target(QPointF(), QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio));
    target.moveCenter(area.center());
    painter.drawImage(target, image);
}

void ScientificCanvas::Plot::paintBounds(QPainter& painter, const QRectF& area) const
{
    // The upper bound stands at the top, because the plots turn larger values into smaller y
    // coordinates.
    drawBound(painter, QRectF(0, area.top(), kBoundLabelWidth, kBoundLabelHeight), hi_);
    drawBound(painter, QRectF(0, area.bottom() - kBoundLabelHeight, kBoundLabelWidth, kBoundLabelHeight), lo_);
}

void ScientificCanvas::Plot::paintSamples(QPainter& painter, const QRectF& area) const
{
    const QRectF box(area.left(), area.bottom() + kSampleLabelGap, area.width(), kSampleLabelHeight);
    painter.drawText(box, Qt::AlignCenter, kSampleIndex.arg(frame_->values.size() - 1));
}

// Each bar spans from the zero line to its value, so negative values hang below it.
void ScientificCanvas::Plot::paintBars(QPainter& painter, const QRectF& area) const
{
    const std::vector<double>& values = frame_->values;
    const qreal slot = area.width() / static_cast<qreal>(values.size());
    // normalize() clamps, so when zero lies outside a manual range the base line sits on the
    // nearest edge: the bottom for 2..10, the top for -10..-2.
    const qreal zero = area.bottom() - normalize(0) * area.height();
    painter.save();
    painter.setClipRect(area);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSeriesColour);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const qreal left = area.left() + static_cast<qreal>(i) * slot + kBarInset * slot;
        const qreal top = area.bottom() - normalize(values[i]) * area.height();
        // For a negative value top lies below the zero line and the rectangle has a negative
        // height; normalized() swaps the edges.
        painter.drawRect(QRectF(QPointF(left, zero), QPointF(left + kBarWidth * slot, top)).normalized());
    }
    painter.restore();
}

void ScientificCanvas::Plot::paintLine(QPainter& painter, const QRectF& area) const
{
    const std::vector<double>& values = frame_->values;
    // Samples at both edges leave one step fewer than samples: 5 across 400 stand 100 apart. The
    // floor of 1 avoids dividing by zero for a single sample, which lands on the left edge.
    const qreal steps = static_cast<qreal>(std::max<std::size_t>(values.size() - 1, 1));
    const auto point = [&](std::size_t i) {
        return QPointF(area.left() + area.width() * static_cast<qreal>(i) / steps,
                       area.bottom() - normalize(values[i]) * area.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kSeriesColour, kLineWidth));
    painter.setBrush(Qt::NoBrush);
    // One sample gives a path without a segment, which would draw nothing, so it is shown as a
    // small circle.
    if (values.size() == 1) {
        painter.drawEllipse(point(0), kPointRadius, kPointRadius);
    } else {
        QPainterPath path(point(0));
        for (std::size_t i = 1; i < values.size(); ++i) path.lineTo(point(i));
        painter.drawPath(path);
    }
    painter.restore();
}

}  // namespace vek
