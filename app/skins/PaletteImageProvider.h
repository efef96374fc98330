#pragma once

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

/**
 * "image://palette/PALETTE/assets/NAME": a shipped picture as a palette draws it. At dusk
 * pictures are dimmed with their hues kept; at night each pixel becomes a dim red by its
 * lightness (white to #a62600, the pages' night ink), so no symbol outshines the chart.
 */
class PaletteImageProvider final : public QQuickImageProvider
{
public:
    PaletteImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /** @p image as @p palette ("day", "dusk", "night") draws it. */
    [[nodiscard]] static QImage inPalette(QImage image, const QString &palette);
};
