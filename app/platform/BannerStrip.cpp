#include "platform/BannerStrip.h"

#include "platform/LinkDiversion.h"
#include "platform/ScreenRects.h"
#include "platform/WebViews.h"

BannerStrip::BannerStrip(QQuickItem *layer, QObject *parent)
    : QObject(parent), m_layer(layer), m_view(WebViews::create(layer))
{
    if (!m_view)
        return;
    m_view->setObjectName(QStringLiteral("bannerStrip"));
    WebViews::links(m_view)->setActive(false);
    connect(m_view, SIGNAL(urlChanged()), this, SLOT(setViewPort()));
    connect(m_view, SIGNAL(loadSucceeded()), this, SIGNAL(loadComplete()));
    connect(layer, &QQuickItem::widthChanged, this, &BannerStrip::setViewPort);
    connect(layer, &QQuickItem::heightChanged, this, &BannerStrip::setViewPort);
}

void BannerStrip::load(const QUrl &address)
{
    if (m_view)
        WebViews::load(m_view, address);
}

void BannerStrip::setViewPort()
{
    // Before the first change of location the strip stays without a rectangle.
    if (!m_view || !m_layer || m_view->property("url").toUrl().isEmpty())
        return;
    const double density = ScreenRects::primaryDensityClass();
    WebViews::place(m_view, placement(m_layer->size(), density), density);
    WebViews::links(m_view)->setActive(true);
}

QRectF BannerStrip::placement(QSizeF size, double densityClass)
{
    return ScreenRects::banner(size, densityClass);
}
