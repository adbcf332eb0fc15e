/*
 * Draws an icon from held SVG bytes, with pixmaps made by running the same paint routine over a
 * transparent picture, and copies or streams the icon as those bytes alone.
 */
#include "glyphregistry/svg_icon_engine.h"

#include <QDataStream>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <utility>

namespace vek {

VekSvgIconEngine::VekSvgIconEngine(QByteArray svg)
    : svg_(std::move(svg))
{
}

VekSvgIconEngine::~VekSvgIconEngine() = default;

void VekSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    QSvgRenderer renderer(svg_);
    if (renderer.isValid()) renderer.render(painter, QRectF(rect));
}

QPixmap VekSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    if (size.isEmpty()) return QPixmap();
    QPixmap picture(size);
    // A new QPixmap has undefined content, and the drawing need not cover all of it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    painter.end();
    return picture;
}

QIconEngine* VekSvgIconEngine::clone() const
{
    return new VekSvgIconEngine(svg_);
}

bool VekSvgIconEngine::read(QDataStream& in)
{
    // Read into a local first, so that a failed stream leaves the held bytes as they were.
    QByteArray svg;
    in >> svg;
    if (in.status() != QDataStream::Ok) return false;
    svg_ = std::move(svg);
    return true;
}

bool VekSvgIconEngine::write(QDataStream& out) const
{
    out << svg_;
    return out.status() == QDataStream::Ok;
}

QList<QSize> VekSvgIconEngine::availableSizes(QIcon::Mode, QIcon::State) const
{
    return {};
}

QString VekSvgIconEngine::iconName() const
{
    return {};
}

} // namespace vek
