#include "platform/WebMap.h"

TiledLayer::TiledLayer(QString urlTemplate, QString attribution, QObject *parent)
    : QObject(parent), urlTemplate(std::move(urlTemplate)), attribution(std::move(attribution))
{
    setObjectName(QStringLiteral("veLayer"));
}

WebMap::WebMap(QRectF initialExtent, QObject *parent)
    : QObject(parent), m_graphics(new GraphicsLayer(this)), m_initialExtent(initialExtent)
{
    setObjectName(QStringLiteral("myMap"));
    m_graphics->setObjectName(QStringLiteral("myGraphicsLayer"));
}

void WebMap::setBasemap(TiledLayer *basemap)
{
    delete m_basemap;
    m_basemap = basemap;
    m_basemap->setParent(this);
    emit veLayerChanged();
}

void WebMap::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void WebMap::centerAt(QPointF mercator)
{
    m_centred = true;
    m_center = mercator;
    emit viewChanged();
}

void WebMap::setLevel(int level)
{
    m_level = level;
    emit viewChanged();
}

QVariantMap WebMap::pageView() const
{
    const QRectF e = m_initialExtent;
    return {{QStringLiteral("tiles"), m_basemap ? m_basemap->urlTemplate : QString()},
            {QStringLiteral("attribution"), m_basemap ? m_basemap->attribution : QString()},
            {QStringLiteral("extent"), QVariantList{e.left(), e.top(), e.right(), e.bottom()}},
            {QStringLiteral("centred"), m_centred},
            {QStringLiteral("x"), m_center.x()},
            {QStringLiteral("y"), m_center.y()},
            {QStringLiteral("level"), m_level}};
}

void WebMap::pageLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    emit loaded();
}

void WebMap::reportView(double x, double y, double zoom)
{
    m_shownCenter = {x, y};
    m_shownZoom = zoom;
    emit shownViewChanged();
}
