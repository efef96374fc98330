/*
 * Renders an SVG of the skin resources and tints it. The id has the form that
 * ToolBarButtonTint::source() builds, and ToolBarButtonTint::applyTransform() does the
 * recolouring.
 */
#include "skins/TintImageProvider.h"

#include "skins/ToolBarButtonTint.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

TintImageProvider::TintImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString name = id.section(QLatin1Char('?'), 0, 0);
    const QUrlQuery query(id.section(QLatin1Char('?'), 1));
    const QColor color(QLatin1Char('#') + query.queryItemValue(QStringLiteral("color")));
    const double ratio = query.queryItemValue(QStringLiteral("ratio")).toDouble();
    QSvgRenderer renderer(QStringLiteral(":/Marlune/skins/%1").arg(name));
    // The requested size wins over the ratio. A default size of 20 by 10 at ratio 2 gives 40 by
    // 20; a missing ratio parses as 0 and leaves the default size.
    const QSize out = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize
                      : ratio > 0 ? (QSizeF(renderer.defaultSize()) * ratio).toSize()
                                  : renderer.defaultSize();
    QImage image(out, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is used further.
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(), out));
    }
    if (size)
        *size = out;
    return color.isValid() ? ToolBarButtonTint::applyTransform(image, color) : image;
}
