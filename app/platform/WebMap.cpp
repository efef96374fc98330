/*
 * Keeps the view asked for and the view the page reports in separate members. Setters change the
 * first and emit a signal, and pageView() packs it into plain values for the page. The page
 * answers through pageLoaded() and the report functions, which leave the requested centre, level
 * and fit alone, so a user's panning does not overwrite them.
 */
#include "platform/WebMap.h"

// In the initialisers the bare names mean the parameters, which hide the const members.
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
    // The map owns its basemap, so pointers got earlier from veLayer() end here. The new layer
    // must not be null or the one already set.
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

void WebMap::setBundledBasemap(const QString &urlTemplate, const QString &attribution)
{
    m_bundled = urlTemplate;
    m_bundledAttribution = attribution;
    emit bundledBasemapChanged();
}

void WebMap::centerAt(QPointF mercator)
{
    m_centred = true;
    m_center = mercator;
    // A later centre or level replaces an earlier fit; fitTo() leaves both in place, so pageView()
    // can send all three.
    m_fit.reset();
    emit viewChanged();
}

void WebMap::setLevel(int level)
{
    m_level = level;
    m_fit.reset();
    // Emitted even for an unchanged level, so a repeated request still signals after the user has
    // zoomed.
    emit viewChanged();
}

void WebMap::fitTo(QRectF mercator)
{
    m_fit = mercator.normalized();
    emit viewChanged();
}

namespace {

QVariantList corners(const QRectF &r)
{
    // With y growing north, top() is the smaller y: QRectF(10, 20, 30, 40) gives [10, 20, 40, 60].
    return {r.left(), r.top(), r.right(), r.bottom()};
}

} // namespace

QVariantMap WebMap::pageView() const
{
    QVariantMap view{
        {QStringLiteral("tiles"), m_basemap ? m_basemap->urlTemplate : QString()},
        {QStringLiteral("attribution"), m_basemap ? m_basemap->attribution : QString()},
        {QStringLiteral("bundled"), m_bundled},
        {QStringLiteral("bundledAttribution"), m_bundledAttribution},
        {QStringLiteral("extent"), corners(m_initialExtent)},
        {QStringLiteral("centred"), m_centred},
        {QStringLiteral("x"), m_center.x()},
        {QStringLiteral("y"), m_center.y()},
        {QStringLiteral("level"), m_level}};
    if (m_fit)
        view.insert(QStringLiteral("fit"), corners(*m_fit));
    // Both are needed: switching the atlas on before setAtlas() has given an address sends no
    // atlas.
    if (m_atlasShown && !m_snapshotUrl.isEmpty())
        view.insert(QStringLiteral("atlas"),
                    QVariantMap{{QStringLiteral("url"), m_snapshotUrl},
                                {QStringLiteral("at"), m_atlasInstant.toString(Qt::ISODate)},
                                {QStringLiteral("units"), m_atlasUnits}});
    return view;
}

void WebMap::pageLoaded()
{
    // A page that loads again does not emit loaded() twice.
    if (m_loaded)
        return;
    m_loaded = true;
    emit loaded();
}

void WebMap::reportView(double x, double y, double zoom, double xmin, double ymin, double xmax,
                        double ymax)
{
    m_shownCenter = {x, y};
    m_shownZoom = zoom;
    m_shownExtent = QRectF(QPointF(xmin, ymin), QPointF(xmax, ymax)).normalized();
    emit shownViewChanged();
}

void WebMap::reportBundledDrawn(double x, double y, double zoom)
{
    // Kept apart from the shown view, so that after a move bundledShowsView() is false until a
    // drawing at the new centre and zoom is reported.
    m_bundledDrawnCenter = {x, y};
    m_bundledDrawnZoom = zoom;
    ++m_bundledDraws;
    emit bundledDrawn();
}

void WebMap::pickPosition(double lat, double lon)
{
    emit positionPicked(lat, lon);
}

void WebMap::pressAtlasStation(const QString &name, bool current, double lat, double lon)
{
    emit atlasStationPressed(name, current, lat, lon);
}

void WebMap::setAtlas(const QString &snapshotUrl, const QDateTime &instant, const QString &units)
{
    // In UTC the text pageView() sends ends in Z: 14:00 at +02:00 goes out as 12:00:00Z.
    const QDateTime utc = instant.toUTC();
    if (snapshotUrl == m_snapshotUrl && utc == m_atlasInstant && units == m_atlasUnits)
        return;
    m_snapshotUrl = snapshotUrl;
    m_atlasInstant = utc;
    m_atlasUnits = units;
    emit atlasChanged();
}

void WebMap::setAtlasShown(bool shown)
{
    if (shown == m_atlasShown)
        return;
    m_atlasShown = shown;
    emit atlasChanged();
}

void WebMap::reportAtlas(const QVariantMap &drawing)
{
    m_atlasDrawing = drawing;
    ++m_atlasDraws;
    emit atlasDrawn();
}
