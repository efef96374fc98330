#pragma once

#include <QQuickImageProvider>

/**
 * "image://tint/NAME?color=RRGGBB": the skin picture NAME.svg rendered at the
 * requested size and passed through the tool-bar button colour transform.
 */
class TintImageProvider final : public QQuickImageProvider
{
public:
    TintImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
