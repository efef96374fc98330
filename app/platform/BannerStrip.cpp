#include "platform/BannerStrip.h"

#include "platform/ScreenRects.h"

void BannerStrip::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

void BannerStrip::load(const QUrl &address)
{
    if (address == m_address) {
        emit reloadRequested();
        return;
    }
    m_address = address;
    emit addressChanged();
}

QRectF BannerStrip::viewPort(QSizeF size) const
{
    if (!m_placed)
        return {};
    const double density = ScreenRects::primaryDensityClass();
    return ScreenRects::toLayout(placement(size, density), ScreenRects::scale(density));
}

QRectF BannerStrip::placement(QSizeF size, double densityClass)
{
    return ScreenRects::banner(size, densityClass);
}

void BannerStrip::setViewPort()
{
    // Before the first change of location the strip stays without a rectangle.
    if (m_placed || m_address.isEmpty())
        return;
    m_placed = true;
    emit placedChanged();
}

void BannerStrip::loaded()
{
    emit loadComplete();
}
