// Renders a plot, an image and a table view of the scientific canvas to
// plot.png, image.png and table.png in the given folder, for the docs.
#include "console/scientific_canvas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Values are appended row by row, so the one for (r, c) lands at index r * cols + c.
std::shared_ptr<const vek::ScientificFrame> frameOf(const char* type, const char* view, std::uint64_t rows,
                                                     std::uint64_t cols, double (*value)(double, double))
{
    auto frame = std::make_shared<vek::ScientificFrame>();
    frame->id = "docs";
    frame->view = view;
    frame->type = type;
    frame->rows = rows;
    frame->cols = cols;
    for (std::uint64_t r = 0; r < rows; ++r) {
        for (std::uint64_t c = 0; c < cols; ++c)
            frame->values.push_back(value(static_cast<double>(r), static_cast<double>(c)));
    }
    return frame;
}

// The row is ignored, as the plot has just one. The curve starts at 0.4 and its swing shrinks by a
// factor of e every 90 samples.
double dampedWave(double, double i)
{
    return std::exp(-i / 90) * std::sin(i / 7) * 3 + 0.4;
}

// Rings around row 32, column 48, the middle of the 64 x 96 image, where the value peaks at 1.
// Distances are in units of 12 cells.
double ripple(double r, double c)
{
    const double x = (c - 48) / 12;
    const double y = (r - 32) / 12;
    return std::cos(std::sqrt(x * x + y * y) * 2.2) * std::exp(-(x * x + y * y) / 12);
}

double readings(double r, double c)
{
    return std::round((std::sin(r * 0.7 + c) * 40 + r * 2.5) * 16) / 16;
}

bool grab(const std::shared_ptr<const vek::ScientificFrame>& frame, const QString& colourMap, const QString& path)
{
    vek::ScientificCanvas canvas;
    canvas.resize(720, 440);
    canvas.setFrame(frame);
    // The selector is looked up by object name, so this depends on the canvas keeping the name
    // "colourMap".
    canvas.findChild<QComboBox*>(QStringLiteral("colourMap"))->setCurrentText(colourMap);
    return canvas.grab().save(path);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: vek_grab_scientific_views FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The first picture that cannot be saved ends the chain; later ones are not drawn and the exit
    // code is 1.
    const bool saved = grab(frameOf("float64[]", "plot", 1, 400, dampedWave), "Grayscale", folder.filePath("plot.png")) &&
                       grab(frameOf("float64[][]", "image", 64, 96, ripple), "Thermal", folder.filePath("image.png")) &&
                       grab(frameOf("float64[][]", "table", 40, 8, readings), "Grayscale", folder.filePath("table.png"));
    return saved ? 0 : 1;
}
