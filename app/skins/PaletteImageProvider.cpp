/*
 * Loads a picture from the Qt resources and recolours it for the palette that leads the id.
 * requestImage() splits the id, reads and scales the picture, then passes it through inPalette().
 */
#include "skins/PaletteImageProvider.h"

#include <QImageReader>

PaletteImageProvider::PaletteImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage PaletteImageProvider::requestImage(const QString &id, QSize *size,
                                          const QSize &requestedSize)
{
    // "night/assets/a.png" gives the palette "night" and the file ":/assets/a.png".
    const QString palette = id.section(QLatin1Char('/'), 0, 0);
    QImageReader reader(QStringLiteral(":/") + id.section(QLatin1Char('/'), 1));
    // Fits the picture inside the request: 100 by 50 asked for at 40 by 40 is read as 40 by 20.
    if (requestedSize.isValid() && !requestedSize.isEmpty())
        reader.setScaledSize(reader.size().scaled(requestedSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (size)
        *size = image.size();
    return inPalette(std::move(image), palette);
}

QImage PaletteImageProvider::inPalette(QImage image, const QString &palette)
{
    if (palette != u"dusk" && palette != u"night")
        return image;
    // The loop reads each pixel as a QRgb whose colours are not premultiplied by alpha.
    image.convertTo(QImage::Format_ARGB32);
    const bool night = palette == u"night";
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (night) {
                // Rec. 709 luma, then 0.65 of it in red and 0.15 in green.
                const double l = 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
                // White has l = 255, giving red 166 and green 38.
                line[x] = qRgba(qRound(0.65 * l), qRound(0.15 * l), 0, qAlpha(p));
            } else {
                line[x] = qRgba(qRed(p) * 3 / 4, qGreen(p) * 3 / 4, qBlue(p) * 3 / 4, qAlpha(p));
            }
        }
    }
    return image;
}
