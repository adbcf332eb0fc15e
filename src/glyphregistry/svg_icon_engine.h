#pragma once

#include <QByteArray>
#include <QIconEngine>

namespace vek {

// An icon drawn from SVG text at whatever size it is asked for. The text is
// parsed on every paint; text that does not parse draws nothing. Mode and
// state do not change the drawing.
class VekSvgIconEngine : public QIconEngine {
public:
    explicit VekSvgIconEngine(QByteArray svg);
    ~VekSvgIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // The glyph over transparency; a null pixmap for an empty size.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    // The SVG bytes, as written by write().
    bool read(QDataStream& in) override;
    bool write(QDataStream& out) const override;
    // None: the picture scales to any size.
    QList<QSize> availableSizes(QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) const override;
    QString iconName() const override;

    const QByteArray& svg() const { return svg_; }

private:
    QByteArray svg_;
};

} // namespace vek
