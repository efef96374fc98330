#include "platform/BannerStrip.h"

#include "platform/ScreenRects.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBanner, "marlune.banner", QtWarningMsg)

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
    // A page asked for now replaces the one our own stood in for.
    m_wanted.clear();
    setAddress(address);
}

void BannerStrip::setAddress(const QUrl &address)
{
    m_ownShown = false;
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
    m_ownShown = m_address == ownPage();
    emit loadComplete();
}

void BannerStrip::started(const QUrl &address)
{
    // The view may add the palette to the address it loads.
    if (address.adjusted(QUrl::RemoveQuery) == ownPage() && m_ownShown && !m_wanted.isEmpty())
        setAddress(m_wanted);
}

void BannerStrip::failed(int code)
{
    if (m_address == ownPage())
        return;
    qCWarning(lcBanner).noquote() << "banner page" << m_address.toString()
                                  << "did not load (" + QString::number(code) +
                                         "): showing our own";
    m_wanted = m_address;
    setAddress(ownPage());
}
