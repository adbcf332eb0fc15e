// The scientific views: their tabs in the console on a real run session, and
// the canvas and plot driven with real key and mouse events.
#include "console/scientific_canvas.h"

#include "console/smart_console.h"
#include "debugsession/session_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vek::test {
namespace {

using FramePointer = std::shared_ptr<const ScientificFrame>;

// The largest finite double; the span from -kMax to kMax is too large for a double and overflows
// to infinity.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The colour in which bars are filled. Bar tests compare pixels with it exactly, while the line is
// looked for with seriesNear, which also accepts blended shades.
const QRgb kSeries = qRgb(0x42, 0xbf, 0xa6);

// Values go in row by row. Nothing here compares their number with rows x cols, so the caller must
// pass matching sizes.
FramePointer frameOf(const std::string& type, std::uint64_t rows, std::uint64_t cols, std::vector<double> values,
                     const std::string& view)
{
    auto frame = std::make_shared<ScientificFrame>();
    frame->id = "node";
    frame->view = view;
    frame->type = type;
    frame->rows = rows;
    frame->cols = cols;
    frame->values = std::move(values);
    return frame;
}

FramePointer vectorFrame(const std::vector<double>& values, const std::string& view = "plot")
{
    // A vector is a frame of one row, so three values are 1 x 3.
    return frameOf("float64[]", 1, values.size(), values, view);
}

FramePointer matrixFrame(std::uint64_t rows, std::uint64_t cols, const std::vector<double>& values,
                         const std::string& view = "image")
{
    return frameOf("float64[][]", rows, cols, values, view);
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// ---- Tabs in the console ----

QJsonObject display(const QString& id, const QString& name, const QString& view = QString())
{
    // The view member is left out when no view is given, which leaves the choice to the display:
    // in the tab test a vector then opens as "plot" and a matrix as "table".
    QJsonObject members{{"expr", var(id + "-value", name)}};
    if (!view.isEmpty())
        members.insert("view", view);
    return node("io.display", id, members);
}

// Declares an array whose elements all start as the same value. dims holds one size for a vector
// and two, rows before columns, for a matrix.
QJsonObject declareFilled(const QString& id, const QString& name, const char* type, const QJsonArray& dims,
                          const QJsonObject& value)
{
    const QJsonObject fill = node("fill", id + "-fill", {{"type", type}, {"dims", dims}, {"value", value}});
    return node("declare", id, {{"name", name}, {"type", type}, {"init", fill}});
}

QJsonObject floatLiteral(const QString& id, double value)
{
    return node("literal", id, {{"type", "float64"}, {"value", value}});
}

struct ExpectedTab {
    QString label;
    QStringList views;
    QString view;
    // Index in the stacked widget: 0 is the drawn plot, used for plot, bar and image, and 1 is the
    // table.
    int page;
};

// Five displays seen in one poll: each has its tab, labelled with its view
// and the first 8 characters of its id, and the new bar view is current.
TEST(ScientificTabs, EachDisplayHasALabelledTabOfItsShapeAndTheBarViewIsCurrent)
{
    RunSession session;
    startRun(session,
             program({declareFilled("vector", "v", "int64[]", {intLiteral("v-size", 64)}, intLiteral("v-seven", 7)),
                      declareFilled("matrix", "m", "matrix64", {intLiteral("m-rows", 2), intLiteral("m-cols", 3)},
                                    floatLiteral("m-value", 1.5)),
                      display("a-vector-table", "v", "table"), display("b-vector-auto", "v"),
                      display("c-vector-bar", "v", "bar"), display("d-matrix-image", "m", "image"),
                      display("e-matrix-auto", "m")}));
    // The console is created only after the run has ended, so its first look at the session finds
    // all five displays together.
    ASSERT_EQ(waitForEnd(session).status, "Completed");
    SmartConsole console(session);
    auto* tabs = console.findChild<QTabWidget*>(QStringLiteral("tabs"));
    ASSERT_TRUE(tabs);

    const QStringList vectorViews{"table", "plot", "bar"};
    const QStringList matrixViews{"table", "image"};
    const ExpectedTab expected[] = {
        {"table a-vector", vectorViews, "table", 1}, {"plot b-vector", vectorViews, "plot", 0},
        {"bar c-vector", vectorViews, "bar", 0},     {"image d-matrix", matrixViews, "image", 0},
        {"table e-matrix", matrixViews, "table", 1},
    };
    // The five displays follow one tab that is there without them, hence the i + 1 below. Index 3
    // is the bar display, the third of the five, so the current tab is not simply the last one
    // added.
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->currentIndex(), 3);
    for (int i = 0; i < 5; ++i) {
        const ExpectedTab& tab = expected[i];
        EXPECT_EQ(tabs->tabText(i + 1), tab.label);
        auto* canvas = qobject_cast<ScientificCanvas*>(tabs->widget(i + 1));
        ASSERT_TRUE(canvas) << tab.label.toStdString();
        auto* viewBox = canvas->findChild<QComboBox*>(QStringLiteral("view"));
        EXPECT_EQ(itemsOf(viewBox), tab.views) << tab.label.toStdString();
        EXPECT_EQ(viewBox->currentText(), tab.view) << tab.label.toStdString();
        EXPECT_EQ(canvas->findChild<QStackedWidget*>(QStringLiteral("pages"))->currentIndex(), tab.page);
    }

    // Tab 2 is b-vector-auto. Its int64 elements reach the frame as doubles, 64 times 7.0, while
    // the type keeps the declared name.
    const ScientificCanvas* vector = qobject_cast<ScientificCanvas*>(tabs->widget(2));
    EXPECT_EQ(vector->frame()->type, "int64[]");
    EXPECT_EQ(vector->frame()->cols, 64u);
    EXPECT_EQ(vector->frame()->values, std::vector<double>(64, 7.0));
    // Tab 5 is e-matrix-auto. The type declared as matrix64 is reported as float64[][], and item
    // (1, 2) is the last cell of the 2 x 3 table.
    const ScientificCanvas* matrix = qobject_cast<ScientificCanvas*>(tabs->widget(5));
    EXPECT_EQ(matrix->frame()->type, "float64[][]");
    EXPECT_EQ(matrix->findChild<QLabel*>(QStringLiteral("information"))->text(), "float64[][] | 2 x 3 | 6 samples");
    EXPECT_EQ(matrix->findChild<QTableWidget*>(QStringLiteral("table"))->item(1, 2)->text(), "1.5");
}

// ---- The canvas ----

class Canvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed size and a shown window give the child widgets a layout before key and mouse
        // events are sent to them.
        canvas.resize(640, 420);
        canvas.show();
    }

    template <typename Widget>
    Widget* part(const char* name) const
    {
        // Looks the widget up by its Qt object name. The check is an EXPECT because a googletest
        // ASSERT cannot be used in a function that returns a value.
        Widget* widget = canvas.findChild<Widget*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }

    // Picks the item with the keyboard, as a user without a mouse does.
    void choose(const char* boxName, const QString& text)
    {
        auto* box = part<QComboBox>(boxName);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Home selects the first item whatever was current, so index presses of Down end on the
        // wanted one: "image" in {"table", "image"} takes one press. Items passed on the way
        // become current for a moment, and the canvas reacts to them too.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }

    // Types the bound and confirms it with Return.
    void enterBound(const char* boxName, double value)
    {
        auto* box = part<QDoubleSpinBox>(boxName);
        // Selecting the old text first makes the typed number replace it rather than extend it.
        // QString::number writes a decimal point, which the spin box reads as such under the
        // English default locale of the tests.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(value));
        QTest::keyClick(box, Qt::Key_Return);
    }

    QString information() const { return part<QLabel>("information")->text(); }
    int page() const { return part<QStackedWidget>("pages")->currentIndex(); }

    ScientificCanvas canvas;
};

struct OfferCase {
    const char* name;
    FramePointer frame;
    QStringList views;
    QString selected;
};

TEST_F(Canvas, TheFirstFrameOffersTheViewsOfItsShape)
{
    // The last case asks for "image" on a vector, which does not offer it, so the selection falls
    // back to "table".
    const OfferCase cases[] = {
        {"vector as bar", frameOf("int64[]", 1, 2, {1, 2}, "bar"), {"table", "plot", "bar"}, "bar"},
        {"matrix as image", matrixFrame(1, 2, {1, 2}, "image"), {"table", "image"}, "image"},
        {"a view the shape has not", frameOf("int64[]", 1, 2, {1, 2}, "image"), {"table", "plot", "bar"}, "table"},
    };
    for (const OfferCase& c : cases) {
        // Each case needs a new canvas, because only the first frame decides the view; later
        // frames leave the selection alone.
        ScientificCanvas fresh;
        fresh.setFrame(c.frame);
        auto* viewBox = fresh.findChild<QComboBox*>(QStringLiteral("view"));
        EXPECT_EQ(itemsOf(viewBox), c.views) << c.name;
        EXPECT_EQ(viewBox->currentText(), c.selected) << c.name;
    }
}

// One choice in a combo box and the state of the page, the controls and the plot expected right
// after it.
struct SwitchCase {
    const char* box;
    const char* choice;
    int page;
    bool colourMapEnabled;
    bool boundsEnabled;
    const char* plotMode;
};

TEST_F(Canvas, ChoosingAViewSwitchesThePageAndTheControlsThatApply)
{
    canvas.setFrame(matrixFrame(2, 2, {1, 2, 3, 4}, "table"));
    // The steps build on each other and must stay in this order. The manual range chosen in the
    // second step still enables the bounds in the third, where the table is shown, and only the
    // fourth disables them. The plot stays in "image" mode behind the table, since choosing the
    // table does not change its mode.
    const SwitchCase steps[] = {
        {"view", "image", 0, true, false, "image"},
        {"range", "Manual range", 0, true, true, "image"},
        {"view", "table", 1, false, true, "image"},
        {"range", "Auto range", 1, false, false, "image"},
    };
    for (const SwitchCase& step : steps) {
        choose(step.box, step.choice);
        EXPECT_EQ(page(), step.page) << step.choice;
        EXPECT_EQ(part<QComboBox>("colourMap")->isEnabled(), step.colourMapEnabled) << step.choice;
        EXPECT_EQ(part<QDoubleSpinBox>("minimum")->isEnabled(), step.boundsEnabled) << step.choice;
        EXPECT_EQ(part<QDoubleSpinBox>("maximum")->isEnabled(), step.boundsEnabled) << step.choice;
        EXPECT_EQ(canvas.plot()->mode(), step.plotMode) << step.choice;
    }

    ScientificCanvas vector;
    vector.setFrame(vectorFrame({1, 2, 3}));
    auto* viewBox = vector.findChild<QComboBox*>(QStringLiteral("view"));
    // The vector frame opens as "plot", so "bar" comes first; starting with "plot" would change
    // nothing and prove nothing.
    for (const char* mode : {"bar", "plot"}) {
        viewBox->setCurrentText(mode);
        EXPECT_EQ(vector.plot()->mode(), mode);
    }
}

TEST_F(Canvas, LaterFramesKeepTheUsersViewColourMapAndRange)
{
    canvas.setFrame(matrixFrame(1, 2, {1, 2}, "table"));
    choose("view", "image");
    choose("colourMap", "Thermal");
    choose("range", "Manual range");
    enterBound("minimum", -2);
    enterBound("maximum", 9.5);
    // The new frame differs in everything that could override the user: it asks for "table", and
    // an automatic range over its values would be 5 to 7 instead of -2 to 9.5.
    const FramePointer next = matrixFrame(1, 3, {5, 6, 7}, "table");
    canvas.setFrame(next);

    EXPECT_EQ(itemsOf(part<QComboBox>("view")), QStringList({"table", "image"}));
    EXPECT_EQ(part<QComboBox>("view")->currentText(), "image");
    EXPECT_EQ(information(), "float64[][] | 1 x 3 | 3 samples");
    const ScientificCanvas::Plot* plot = canvas.plot();
    // The pointers are compared, so the canvas must hold this very frame and not an equal copy.
    EXPECT_EQ(canvas.frame(), next);
    EXPECT_TRUE(plot->thermal());
    EXPECT_EQ(plot->lo(), -2);
    EXPECT_EQ(plot->hi(), 9.5);
}

struct RangeCase {
    const char* name;
    std::vector<double> values;
    const char* view;
    double lo;
    double hi;
};

TEST_F(Canvas, AutoRangeSpansTheValuesAndOpensUpAConstantOne)
{
    const double tiniest = std::numeric_limits<double>::denorm_min();
    // A range of zero width is opened towards zero by a hundredth of the value: 5 gives 4.95 to 5,
    // and -5 gives -5 to -4.95. Where that is impossible the neighbouring double serves: 0 below
    // the smallest denormal, -kMax above minus infinity. Zeros alone give -1 to 1. Bars also
    // include zero, so {1, 2, 3} spans 0 to 3. Not-a-number is skipped, and if nothing remains the
    // range is 0 to 1.
    const RangeCase cases[] = {
        {"spread", {2, -1, 4}, "plot", -1, 4},
        {"constant positive", {5, 5, 5}, "plot", 4.95, 5},
        {"constant negative", {-5, -5}, "plot", -5, -4.95},
        {"all zero", {0, 0, 0}, "plot", -1, 1},
        {"positive bars start at zero", {1, 2, 3}, "bar", 0, 3},
        {"mixed bars", {-2, 3}, "bar", -2, 3},
        {"negative bars end at zero", {-4, -1}, "bar", -4, 0},
        {"too small to shrink", {tiniest}, "plot", 0, tiniest},
        {"nothing below", {-kInfinity}, "plot", -kInfinity, -kMax},
        {"not-a-number skipped", {kNaN, 1, 2}, "plot", 1, 2},
        {"only not-a-number", {kNaN}, "plot", 0, 1},
    };
    for (const RangeCase& c : cases) {
        ScientificCanvas fresh;
        fresh.setFrame(vectorFrame(c.values, c.view));
        // A comparison with a small tolerance, because 4.95 is calculated and may differ from the
        // literal in its last bits.
        EXPECT_DOUBLE_EQ(fresh.plot()->lo(), c.lo) << c.name;
        EXPECT_DOUBLE_EQ(fresh.plot()->hi(), c.hi) << c.name;
    }
}

TEST_F(Canvas, AnEmptyManualRangeIsReportedAndLeavesThePlotAsItWas)
{
    canvas.setFrame(vectorFrame({1, 2}));
    choose("range", "Manual range");
    // The manual bounds start at 0 and 1 and apply at once, replacing the automatic 1 to 2 of this
    // frame.
    EXPECT_EQ(canvas.plot()->lo(), 0);
    EXPECT_EQ(canvas.plot()->hi(), 1);

    // A minimum of 3 against a maximum of 1 is already empty, and 3 against 3 still is, because
    // the minimum must be strictly less. The plot therefore keeps the last valid range, 0 to 1.
    enterBound("minimum", 3);
    enterBound("maximum", 3);
    EXPECT_EQ(information(), "float64[] | 1 x 2 | 2 samples | invalid range (min must be less than max)");
    EXPECT_EQ(canvas.plot()->lo(), 0);
    EXPECT_EQ(canvas.plot()->hi(), 1);

    // One corrected bound is enough: both take effect together, including the 3 that was typed
    // while the range was invalid, and the notice disappears.
    enterBound("maximum", 7.25);
    EXPECT_EQ(information(), "float64[] | 1 x 2 | 2 samples");
    EXPECT_EQ(canvas.plot()->lo(), 3);
    EXPECT_EQ(canvas.plot()->hi(), 7.25);
}

struct NormalizeCase {
    std::vector<double> values;
    double x;
    double t;
};

TEST_F(Canvas, NormalizeClampsAndSurvivesASpanThatOverflows)
{
    // The automatic range comes from each case's values, so {0, 10} puts 2.5 at 0.25. Values
    // outside are clamped to 0 or 1, and not-a-number gives 0. For {-kMax, kMax} a plain (x - lo)
    // / (hi - lo) would divide by infinity, giving 0 instead of 0.5 for x = 0 and not-a-number for
    // x = kMax.
    const NormalizeCase cases[] = {
        {{0, 10}, 2.5, 0.25}, {{0, 10}, 20, 1},       {{0, 10}, -3, 0},         {{0, 10}, kNaN, 0},
        {{-kMax, kMax}, 0, 0.5}, {{-kMax, kMax}, kMax, 1}, {{-kMax, kMax}, -kMax, 0},
    };
    for (const NormalizeCase& c : cases) {
        // The default "plot" view matters here: a bar view would stretch the range to include
        // zero.
        canvas.setFrame(vectorFrame(c.values));
        EXPECT_DOUBLE_EQ(canvas.plot()->normalize(c.x), c.t) << c.values.front() << " " << c.x;
    }
}

// The size of a matrix, the part of it the table shows, and the information line, which counts all
// samples even when the table is cut.
struct TableCase {
    std::uint64_t rows;
    std::uint64_t cols;
    int shownRows;
    int shownCols;
    const char* information;
};

// Value (r, c) is r x 1000 + c, so a cell shows where it was read from.
TEST_F(Canvas, TheTableShowsAtMost256RowsAndColumnsOfTheValues)
{
    // Rows and columns are limited separately. 256 x 256 sits exactly on the limit, so it is shown
    // whole and has no preview note.
    const TableCase cases[] = {
        {300, 10, 256, 10, "float64[][] | 300 x 10 | 3000 samples | preview: first 256 rows/columns"},
        {10, 300, 10, 256, "float64[][] | 10 x 300 | 3000 samples | preview: first 256 rows/columns"},
        {256, 256, 256, 256, "float64[][] | 256 x 256 | 65536 samples"},
        {0, 0, 0, 0, "float64[][] | 0 x 0 | 0 samples"},
    };
    // One table serves all the cases, so it also has to shrink and grow between frames, from 256 x
    // 10 to 10 x 256 and finally to nothing.
    auto* table = part<QTableWidget>("table");
    for (const TableCase& c : cases) {
        std::vector<double> values;
        for (std::uint64_t r = 0; r < c.rows; ++r) {
            for (std::uint64_t col = 0; col < c.cols; ++col) values.push_back(static_cast<double>(r * 1000 + col));
        }
        canvas.setFrame(matrixFrame(c.rows, c.cols, values, "table"));
        EXPECT_EQ(information(), c.information);
        ASSERT_EQ(table->rowCount(), c.shownRows) << c.information;
        ASSERT_EQ(table->columnCount(), c.shownCols) << c.information;
        // The empty matrix has no last cell to read.
        if (c.shownRows > 0) {
            // For 300 x 10 the last shown cell is row 255, column 9, and must read 255009. Columns
            // stay below 1000, so no two cells share a value.
            EXPECT_EQ(table->item(c.shownRows - 1, c.shownCols - 1)->text(),
                      QString::number((c.shownRows - 1) * 1000 + c.shownCols - 1));
        }
    }
}

TEST_F(Canvas, TableCellsShowSixteenDigitsAndCannotBeEdited)
{
    canvas.setFrame(matrixFrame(1, 4, {0.1, 1.0 / 3, -2.5e-300, 123456789012345678.0}, "table"));
    auto* table = part<QTableWidget>("table");
    // Sixteen significant digits hide the rounding noise of 0.1. The last number has 18 digits
    // before the point, more than sixteen can show, so it switches to exponent form.
    const QStringList texts{"0.1", "0.3333333333333333", "-2.5e-300", "1.234567890123457e+17"};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(table->item(0, c)->text(), texts[c]);

    const QRect cell = table->visualItemRect(table->item(0, 0));
    // In an editable table a double click or a typed key would open an editor on the cell; here
    // neither may change it.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::keyClicks(table, "9");
    EXPECT_EQ(table->item(0, 0)->text(), "0.1");
}

// ---- Painting ----

// A plot whose drawing area is exactly width x height, at (55, 15); the
// plot is at least 180 pixels high, so the area at least 130.
class PlotPicture : public ::testing::Test {
protected:
    QImage paint(int width, int height, FramePointer frame, const char* mode, double lo, double hi, bool thermal = false)
    {
        // The margins around the drawing area are 55 left, 15 right, 15 above and 35 below, so an
        // area of 320 x 200 needs a plot of 390 x 250. The pixel positions in these tests all
        // start from (55, 15).
        plot.resize(55 + width + 15, 15 + height + 35);
        plot.setContent(std::move(frame), mode, thermal, lo, hi);
        // grab() renders the widget without a window being shown. RGB32 makes each pixel opaque,
        // so it can be compared directly with a qRgb value.
        return plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The background of the drawing area, taken from the palette so that the tests do not depend
    // on the theme.
    QRgb base() const { return plot.palette().color(QPalette::Base).rgb(); }

    ScientificCanvas::Plot plot;
};

// A value in the range 0 to 1 and the pixel expected for it in each of the two colour maps.
struct ColourCase {
    double value;
    QRgb grey;
    QRgb thermal;
};

// Eight values in one row, one 40 x 40 block each, across the middle of the area.
TEST_F(PlotPicture, ImagePixelsFollowTheGreyAndThermalMaps)
{
    // Grey is the value times 255, rounded: 0.1 gives 25.5 and so 26. The thermal map has a fixed
    // colour at each fifth and blends evenly between them: 0.1 lies halfway between the colours at
    // 0 and 0.2, so red is (20 + 63) / 2 = 41.5, rounded to 42.
    const ColourCase cases[] = {
        {0, qRgb(0, 0, 0), qRgb(0x14, 0x26, 0x4a)},        {0.1, qRgb(26, 26, 26), qRgb(42, 52, 114)},
        {0.2, qRgb(51, 51, 51), qRgb(0x3f, 0x41, 0x99)},   {0.4, qRgb(102, 102, 102), qRgb(0xa8, 0x32, 0x72)},
        {0.5, qRgb(128, 128, 128), qRgb(202, 70, 85)},     {0.6, qRgb(153, 153, 153), qRgb(0xec, 0x59, 0x38)},
        {0.8, qRgb(204, 204, 204), qRgb(0xff, 0xbc, 0x4d)}, {1, qRgb(255, 255, 255), qRgb(0xff, 0xf4, 0xba)},
    };
    std::vector<double> values;
    for (const ColourCase& c : cases) values.push_back(c.value);
    const FramePointer frame = matrixFrame(1, values.size(), values);
    for (const bool thermal : {false, true}) {
        const QImage image = paint(320, 200, frame, "image", 0, 1, thermal);
        for (int i = 0; i < 8; ++i) {
            const QRgb expected = thermal ? cases[i].thermal : cases[i].grey;
            // Samples the centre of each block: for i = 3 that is x = 55 + 120 + 20 = 195. The row
            // of blocks is 40 pixels high and centred in the 200, from y = 95 to 135, so y = 115
            // is its middle.
            EXPECT_EQ(image.pixel(55 + 40 * i + 20, 115), expected) << cases[i].value << (thermal ? " thermal" : " grey");
        }
    }
}

TEST_F(PlotPicture, AnImageKeepsItsAspectRatioInTheMiddleOfTheArea)
{
    // Two rows and one column in a 300 x 200 area give two blocks of 100 x 100, one above the
    // other, between x = 155 and 255. The first row is on top. The last two points, at x = 105 and
    // 305, lie beside the image and must show the background.
    const QImage image = paint(300, 200, matrixFrame(2, 1, {0, 1}), "image", 0, 1);
    EXPECT_EQ(image.pixel(55 + 150, 15 + 50), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(55 + 150, 15 + 150), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(55 + 50, 15 + 50), base());
    EXPECT_EQ(image.pixel(55 + 250, 15 + 50), base());
}

struct BarPixel {
    int x;
    int y;
    bool filled;
};

// Two bars in 100-pixel slots over an area 200 pixels high (bottom at y = 215).
TEST_F(PlotPicture, BarsRiseOrHangFromTheZeroLine)
{
    // With a range of 0 to 2 a value of 1 is 100 pixels high, so the first bar ends at y = 115:
    // 120 is filled and 110 is not. The second reaches the top of the area. x = 155 is the border
    // between the slots and x = 59 the start of the first; both are empty because a bar is
    // narrower than its slot.
    const BarPixel positive[] = {{100, 210, true}, {100, 120, true}, {100, 110, false}, {200, 20, true},
                                 {155, 210, false}, {59, 210, false}};
    QImage image = paint(200, 200, vectorFrame({1, 2}, "bar"), "bar", 0, 2);
    for (const BarPixel& p : positive)
        EXPECT_EQ(image.pixel(p.x, p.y) == kSeries, p.filled) << "positive " << p.x << "," << p.y;

    // With a range of -1 to 1 the zero line is in the middle, at y = 115. The bar for -1 fills
    // only the half below it, and the bar for 1 only the half above.
    const BarPixel mixed[] = {{100, 165, true}, {100, 65, false}, {200, 65, true}, {200, 165, false}};
    image = paint(200, 200, vectorFrame({-1, 1}, "bar"), "bar", -1, 1);
    for (const BarPixel& p : mixed)
        EXPECT_EQ(image.pixel(p.x, p.y) == kSeries, p.filled) << "mixed " << p.x << "," << p.y;
}

// Looks for the series colour in the 5 x 5 pixels around a point, so a thin or smoothed line is
// found even when it misses the exact pixel. The centre must lie at least 2 pixels inside the
// image.
bool seriesNear(const QImage& image, QPoint centre)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor colour = image.pixelColor(centre + QPoint(dx, dy));
            // kSeries itself has green 125 above red, so a shade blended with the background can
            // still pass, while greys, whose red and green are equal, cannot.
            if (colour.green() > colour.red() + 60 && colour.green() > 150)
                return true;
        }
    }
    return false;
}

TEST_F(PlotPicture, TheLineJoinsThePointsAndASingleValueIsADot)
{
    // The three points lie at (55, 215), (155, 15) and (255, 215). The checks at x = 105 and 205
    // are halfway along the two segments, which proves that the points are joined; (155, 165) is
    // under the peak, where no line passes.
    QImage image = paint(200, 200, vectorFrame({0, 1, 0}), "plot", 0, 1);
    EXPECT_TRUE(seriesNear(image, {55 + 50, 115}));
    EXPECT_TRUE(seriesNear(image, {55 + 100, 15}));
    EXPECT_TRUE(seriesNear(image, {55 + 150, 115}));
    EXPECT_FALSE(seriesNear(image, {55 + 100, 165}));

    // A single value sits at the left edge of the area, halfway up for 0.5. Nothing may extend
    // from it to the right.
    image = paint(200, 200, vectorFrame({0.5}), "plot", 0, 1);
    EXPECT_TRUE(seriesNear(image, {55, 115}));
    EXPECT_FALSE(seriesNear(image, {55 + 100, 115}));
}

TEST_F(PlotPicture, NoValuesDrawNoSeries)
{
    for (const char* mode : {"image", "plot", "bar"}) {
        const QImage image = paint(200, 200, matrixFrame(0, 0, {}), mode, 0, 1);
        bool anySeries = false;
        // Steps of 5 pixels match the 5 x 5 patch that seriesNear examines, so the scan leaves no
        // gaps, and starting at 2 keeps each patch inside the image.
        for (int y = 2; y < image.height() - 2 && !anySeries; y += 5) {
            for (int x = 2; x < image.width() - 2 && !anySeries; x += 5) anySeries = seriesNear(image, {x, y});
        }
        EXPECT_FALSE(anySeries) << mode;
        EXPECT_EQ(image.pixel(60, 20), base()) << mode;
    }
}

// ---- CSV export ----

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one, which the export
    // of an empty vector is expected to produce.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

struct BoxAnswer {
    QString title;
    QString text;
};

// Answers the next modal box as soon as it is up.
void answerNextBox(BoxAnswer& answer)
{
    // Must be called before the code that opens the box, since that code blocks until the box is
    // closed. The timer then fires in the box's own event loop, and sets itself again if no box is
    // up yet. The answer is held by reference and has to outlive the box.
    QTimer::singleShot(0, [&answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(answer);
            return;
        }
        answer.title = box->windowTitle();
        answer.text = box->text();
        // Closing the box ends its event loop, which lets the blocked export return to the test.
        box->accept();
    });
}

TEST_F(Canvas, CsvHoldsEveryValueWithSeventeenDigitsAndReplacesTheFileWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("data.csv");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is far longer than the new, so any part of it that survived would show after
    // the CSV text.
    old.write(QByteArray(4096, 'x'));
    old.close();

    canvas.setFrame(matrixFrame(2, 3, {0.1, -2, 1e300, 3, 0, 1.0 / 3}, "table"));
    ASSERT_TRUE(canvas.exportCsvTo(path));
    // Seventeen significant digits are enough to read back exactly the same double, which is why
    // 0.1 appears as 0.10000000000000001.
    EXPECT_EQ(contentsOf(path), "0.10000000000000001,-2,1.0000000000000001e+300\n3,0,0.33333333333333331\n");

    // Larger than the 256 rows and columns the table shows, so an export taken from the table
    // instead of the frame would be cut short.
    std::vector<double> many(300 * 300);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i);
    canvas.setFrame(matrixFrame(300, 300, many, "table"));
    ASSERT_TRUE(canvas.exportCsvTo(path));
    const QList<QByteArray> lines = contentsOf(path).split('\n');
    ASSERT_EQ(lines.size(), 301);
    EXPECT_EQ(lines[299].split(',').size(), 300);
    EXPECT_EQ(lines[299].split(',').last(), "89999");

    // An empty vector is 1 x 0, and its single row without values must not leave even a line
    // break.
    canvas.setFrame(vectorFrame({}));
    ASSERT_TRUE(canvas.exportCsvTo(path));
    EXPECT_EQ(contentsOf(path), "");
}

TEST_F(Canvas, ACsvThatCannotBeWrittenIsReportedAndChangesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken"));
    canvas.setFrame(vectorFrame({1, 2}));
    // Two ways to fail: the folder of the first path does not exist, and the second path is itself
    // a folder.
    for (const QString& path : {folder.filePath("missing/data.csv"), folder.filePath("taken")}) {
        BoxAnswer answer;
        answerNextBox(answer);
        EXPECT_FALSE(canvas.exportCsvTo(path));
        EXPECT_EQ(answer.title, "CSV");
        EXPECT_FALSE(answer.text.isEmpty());
        // Still only "taken", and still empty: a failed export may leave neither a partial or
        // temporary file nor a newly made folder.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"taken"});
        EXPECT_TRUE(QDir(folder.filePath("taken")).isEmpty());
    }
}

struct DialogAnswer {
    QString title;
    QStringList filters;
    QString directory;
};

// Fills in the save dialog once it is up; a path of "" cancels it. `meanwhile`
// runs while the dialog is open.
void answerSaveDialog(DialogAnswer& answer, const QString& path, const std::function<void()>& meanwhile)
{
    // Like answerNextBox, this is set up before the click that opens the dialog and tries again
    // until the dialog is there. The path and the function are captured by value because the timer
    // fires after this call has returned; only the answer must outlive the dialog.
    QTimer::singleShot(0, [&answer, path, meanwhile] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            answerSaveDialog(answer, path, meanwhile);
            return;
        }
        answer.title = dialog->windowTitle();
        answer.filters = dialog->nameFilters();
        answer.directory = dialog->directory().absolutePath();
        // Runs before the dialog is closed either way, so its effect falls between the click and
        // the writing of the file.
        meanwhile();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// A frame that arrives while the dialog is open is not the one exported.
TEST_F(Canvas, TheCsvButtonExportsTheFrameShownWhenItWasClicked)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("shown.csv");
    canvas.setFrame(vectorFrame({1.5, 2}));
    QPushButton* csv = nullptr;
    // The button is found by its visible text, as no object name is used for it here.
    for (QPushButton* button : canvas.findChildren<QPushButton*>()) {
        if (button->text() == "CSV...")
            csv = button;
    }
    ASSERT_TRUE(csv);

    // The cancelled round comes first, while the folder is still empty, so any file written
    // despite the cancel would be noticed.
    DialogAnswer cancelled;
    answerSaveDialog(cancelled, QString(), [] {});
    QTest::mouseClick(csv, Qt::LeftButton);
    EXPECT_EQ(cancelled.title, "Export scientific data");
    EXPECT_EQ(cancelled.filters, QStringList{"CSV (*.csv)"});
    EXPECT_EQ(cancelled.directory, QDir::current().absolutePath());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    DialogAnswer accepted;
    // The replacement has three values and the clicked frame two. The file must hold "1.5,2"
    // although the canvas has moved on to the new frame by the time it is written.
    answerSaveDialog(accepted, path, [this] { canvas.setFrame(vectorFrame({9, 9, 9})); });
    QTest::mouseClick(csv, Qt::LeftButton);
    EXPECT_EQ(contentsOf(path), "1.5,2\n");
    EXPECT_EQ(canvas.frame()->values.size(), 3u);
}

}  // namespace
}  // namespace vek::test
