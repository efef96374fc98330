#include "BannerStrip.h"

#include "LinkDiversion.h"
#include "Marlune.h"
#include "ScreenRects.h"
#include "WebViews.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBanner, "marlune.banner", QtWarningMsg)

BannerStrip::BannerStrip(QQuickItem *layer, QObject *parent)
    : QObject(parent), m_layer(layer), m_view(WebViews::create(layer))
{
    if (!m_view)
        return;
    m_view->setObjectName(QStringLiteral("bannerStrip"));
    WebViews::links(m_view)->setActive(false);
    // Never a blank strip: our own page stands in for one that fails.
    m_view->setProperty("fallbackUrl", ownPage());
    connect(m_view, SIGNAL(urlChanged()), this, SLOT(setViewPort()));
    connect(m_view, SIGNAL(loadSucceeded()), this, SIGNAL(loadComplete()));
    connect(m_view, SIGNAL(loadFailed(QUrl, int)), this, SLOT(onLoadFailed(QUrl, int)));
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
    const double density = Marlune::instance()->densityClass();
    WebViews::place(m_view, placement(m_layer->size(), density), density);
    WebViews::links(m_view)->setActive(true);
}

void BannerStrip::onLoadFailed(const QUrl &address, int code)
{
    qCWarning(lcBanner).noquote() << "banner page" << address.toString()
                                  << "did not load (" + QString::number(code) +
                                         "): showing our own";
}

QRectF BannerStrip::placement(QSizeF size, double densityClass)
{
    return ScreenRects::banner(size, densityClass);
}
