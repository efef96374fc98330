#pragma once

#include <QQuickImageProvider>

/**
 * "image://tint/NAME?color=RRGGBB&ratio=R": the skin picture NAME.svg passed through the
 * tool-bar button colour transform, drawn at the requested size or else at R device
 * pixels per unit of its view box. A border image takes a provider's picture as drawn
 * for the window's ratio, so without R its border would eat the whole picture at ratio 2.
 */
class TintImageProvider final : public QQuickImageProvider
{
public:
    TintImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
