// Renders an SVG picture to a square PNG: render_svg_icon SVG PNG PIXELS.
// Used once to draw resources/vek_appicon_256.png from resources/icon.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool sizeRead = false;
    // The program name counts as an argument, hence 4. With any other count sizeRead stays false,
    // so one test covers both a wrong count and a bad number.
    const int pixels = arguments.size() == 4 ? arguments[3].toInt(&sizeRead) : 0;
    if (!sizeRead || pixels <= 0 || pixels > 4096) {
        std::fprintf(stderr, "usage: render_svg_icon SVG PNG PIXELS (1..4096)\n");
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "not a valid SVG picture: %s\n", qPrintable(arguments[1]));
        return 1;
    }
    // A new QImage holds uninitialised pixels; without the fill, undrawn areas would show garbage.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without explicit bounds the picture fills the whole square, so one with other proportions is
    // stretched.
    renderer.render(&painter);
    // Painting must have ended before the image is saved.
    painter.end();
    if (!image.save(arguments[2], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
