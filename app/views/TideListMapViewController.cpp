/*
 * Draws the user's place and the listed stations on a web map and turns taps and long presses on
 * them into detail pages, a chooser or a card. The drawing waits for the map's loaded signal, and
 * whatever needs the app is wired on appChanged. Graphics carry the station's name, and stationOf
 * leads from a tapped graphic back to the list's record through it. The tide server's address, the
 * time bar's instant and the display settings each change on their own; updateAtlas and followCard
 * pass their current values on to the map and the card.
 */
#include "views/TideListMapViewController.h"

#include "Formatter.h"
#include "Marlune.h"
#include "Util.h"
#include "comps/StationKind.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "platform/WebMercator.h"
#include "services/DisplayPrefs.h"
#include "services/Locator.h"
#include "services/TideServer.h"
#include "services/live/LiveWater.h"
#include "views/TideListViewController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QString kStationID = QStringLiteral("StationID");

/** The user's picture, or the station's by its kind; each is centred on its place. */
PictureMarkerSymbol markerSymbol(bool isUser, StationKind kind)
{
    if (isUser)
        return {QUrl(QStringLiteral("qrc:/assets/currentlocation.png")), QSize(48, 48), {}};
    const QString picture = kind == StationKind::Current ? QStringLiteral("currentmarker.png")
                                                         : QStringLiteral("tidemarker.png");
    return {QUrl(QStringLiteral("qrc:/assets/") + picture), QSize(34, 34), {}};
}

/** Present, a number and finite: "NaN", empty or other text gives no place on the map. */
bool usable(const QString &coordinate)
{
    // Both tests are needed: a conversion can succeed and still yield a value that is not finite.
    bool ok = false;
    const double value = coordinate.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

TideListMapViewController::TideListMapViewController(QObject *parent)
    : ViewController(parent), m_map(new WebMap(initialExtent(), this)),
      m_atlas(new AtlasClock({}, this)), m_card(new StationCard(this)), m_buoys(new BuoyLayer(this))
{
    // app() is not there yet during construction, so the connections to its services are made once
    // it is set.
    connect(this, &ViewController::appChanged, this, [this] {
        m_buoys->setLive(app()->liveWater(), app()->displayPrefs());
        // A long press on the map: distances are measured from there from now on.
        connect(m_map, &WebMap::positionPicked, app()->locator(), &Locator::setByHand,
                Qt::UniqueConnection);
        m_map->setBasemap(new TiledLayer(app()->mapTiles(), app()->mapAttribution()));
        // Runs at the first ready server and at each later ready signal. m_server is set before
        // updateAtlas, which does nothing while it is empty.
        const auto showServer = [this](const QUrl &url) {
            m_map->setBundledBasemap(basemapTemplate(url),
                                     QStringLiteral("Shoreline: GSHHG, Wessel &amp; Smith"));
            m_server = url;
            updateAtlas();
        };
        // A failure is ignored here: the map goes on without the server's tiles until the ready
        // signal brings an address.
        app()->tideServer()->whenReady(this, showServer, [](const QString &) {});
        // A server that is back, perhaps elsewhere, serves the tiles that failed meanwhile,
        // and the atlas's snapshots.
        connect(app()->tideServer(), &TideServer::ready, this, showServer);
        connect(app()->displayPrefs(), &DisplayPrefs::changed, this,
                &TideListMapViewController::updateAtlas);
        // The card and the time bar write what they tell as the settings say.
        connect(app()->displayPrefs(), &DisplayPrefs::changed, this,
                &TideListMapViewController::followCard);
        connect(app()->displayPrefs(), &DisplayPrefs::changed, this,
                &TideListMapViewController::instantTextChanged);
    });
    connect(m_atlas, &AtlasClock::instantChanged, this,
            &TideListMapViewController::instantTextChanged);
    connect(m_atlas, &AtlasClock::instantChanged, this, &TideListMapViewController::updateAtlas);
    connect(m_map, &WebMap::loaded, this, &TideListMapViewController::onMapLoaded);
    connect(myGraphicsLayer(), &GraphicsLayer::graphicTapped, this,
            &TideListMapViewController::textSymbolClickHandler);
    // A tap that reaches several graphics arrives here with all their indices, since a station's
    // marker and label lie on one point and neighbours may overlap.
    connect(myGraphicsLayer(), &GraphicsLayer::graphicsTapped, this,
            &TideListMapViewController::pileTapped);
    connect(myGraphicsLayer(), &GraphicsLayer::graphicsPressed, this,
            &TideListMapViewController::stationPressed);
    connect(m_map, &WebMap::atlasStationPressed, this, &TideListMapViewController::showCard);
    // The card follows the time bar, and goes back to now with the atlas.
    connect(m_atlas, &AtlasClock::instantChanged, this, &TideListMapViewController::followCard);
    connect(m_map, &WebMap::atlasChanged, this, &TideListMapViewController::followCard);
}

void TideListMapViewController::setArgument(const QVariant &argument)
{
    // Only stored here. onMapLoaded turns it into the station list, so it has to be set before the
    // map reports that it has loaded.
    m_argument = argument;
    emit argumentChanged();
}

void TideListMapViewController::activate()
{
    app()->reloadBanner();
}

void TideListMapViewController::onMapLoaded()
{
    // Null when the argument is not an ObservableList; displayTides and stationOf then find no
    // stations.
    m_stationItems = qobject_cast<ObservableList *>(m_argument.value<QObject *>());
    emit stationItemsChanged();
    m_map->setVisible(true);
    const QString lat = Util::coordinateText(app()->lat());
    const QString lon = Util::coordinateText(app()->lon());
    // The shipped stand-in is no position of the user's: it is neither marked nor
    // centred on, and the map opens on the stations instead.
    const bool standIn = app()->locator()->isStandIn(app()->lat(), app()->lon());
    if (!standIn && lat != QLatin1String("NaN") && lon != QLatin1String("NaN"))
        setCurrentLocation(lat, lon);
    // The order matters: fitToStations reads the extent from the graphics that displayTides has
    // just added, and with an empty layer it would leave the map where it is.
    displayTides();
    if (standIn)
        fitToStations();
}

void TideListMapViewController::setCurrentLocation(const QString &lat, const QString &lon)
{
    // The user's pair gets an empty station key and no attributes, so a tap on it finds no
    // station.
    createTextSymbolGraphic(lat, lon, QStringLiteral("Your location"), QString(), true);
    m_map->centerAt(WebMercator::fromGeographic(lat.toDouble(), lon.toDouble()));
    m_map->setLevel(kLevel);
    m_map->setVisible(true);
}

void TideListMapViewController::displayTides()
{
    if (!m_stationItems)
        return;
    // Only the rows shown by the list at this moment are drawn, so a search narrowing the list
    // narrows the map too.
    for (const QObject *record : m_stationItems->shown()) {
        const auto *station = qobject_cast<const TideStation *>(record);
        if (!station || !usable(station->Lat) || !usable(station->Lon))
            continue;
        // The label is cut to kLabelLength, so "San Francisco" reads "San Franci", while the key
        // keeps the full name that stationOf compares.
        createTextSymbolGraphic(
            station->Lat, station->Lon, station->StationDescription.left(kLabelLength),
            station->StationDescription, false, stationKind(station->StationType));
    }
}

void TideListMapViewController::createTextSymbolGraphic(const QString &lat, const QString &lon,
                                                        const QString &label,
                                                        const QString &stationKey, bool isUser,
                                                        StationKind kind)
{
    const QPointF point = WebMercator::fromGeographic(lat.toDouble(), lon.toDouble());
    const QVariantMap attributes = isUser ? QVariantMap() : QVariantMap{{kStationID, stationKey}};
    GraphicsLayer *layer = myGraphicsLayer();
    // Marker and label share the same point and attributes, so a tap on either leads to the same
    // station. A station thus takes up two indices in the layer.
    layer->add({point, markerSymbol(isUser, kind), attributes, !isUser});
    layer->add({point, TextSymbol{label, labelStyle()}, attributes, !isUser});
}

QObject *TideListMapViewController::stationOf(int index) const
{
    // An index outside the layer yields an empty graphic, and the user's graphics have no
    // StationID; both end in null here.
    const QVariant id = myGraphicsLayer()->graphics().value(index).attributes.value(kStationID);
    if (!id.isValid() || !m_stationItems)
        return nullptr;
    // Names may repeat: the first in the list's order is the one.
    for (QObject *record : m_stationItems->shown()) {
        if (record->property("StationDescription").toString() == id.toString())
            return record;
    }
    return nullptr;
}

void TideListMapViewController::open(QObject *record)
{
    app()->push(QStringLiteral("MarluneDetailView1"), QVariant::fromValue(record));
}

void TideListMapViewController::textSymbolClickHandler(int index)
{
    if (QObject *record = stationOf(index))
        open(record);
}

void TideListMapViewController::pileTapped(const QList<int> &indices)
{
    QList<QObject *> stations;
    // Marker and label of one station resolve to the same record, so duplicates are dropped before
    // counting. A tap on both graphics of a single station counts as one and opens it directly.
    for (int index : indices) {
        QObject *record = stationOf(index);
        if (record && !stations.contains(record))
            stations.append(record);
    }
    if (stations.size() == 1)
        open(stations.first());
    if (stations.size() < 2 || !m_stationItems)
        return;
    const QList<QObject *> &shown = m_stationItems->shown();
    // The indices come in the graphics' order of the tap; the chooser lists the stations as the
    // list does, so they are sorted by their position in it.
    std::sort(stations.begin(), stations.end(),
              [&](QObject *a, QObject *b) { return shown.indexOf(a) < shown.indexOf(b); });
    // Held as guarded pointers because the list may drop its records while the chooser is open; a
    // destroyed record then reads as null.
    m_pile = {stations.begin(), stations.end()};
    emit pileChanged();
}

void TideListMapViewController::stationPressed(const QList<int> &indices)
{
    // The first index that resolves to a station wins, and the user's own graphics are passed
    // over.
    for (int index : indices) {
        const auto *station = qobject_cast<const TideStation *>(stationOf(index));
        if (!station)
            continue;
        showCard(station->StationDescription,
                 stationKind(station->StationType) == StationKind::Current,
                 Util::parseDeg(station->Lat), Util::parseDeg(station->Lon));
        return;
    }
}

void TideListMapViewController::showCard(const QString &name, bool current, double lat, double lon)
{
    const bool known = !app()->locator()->isStandIn(app()->lat(), app()->lon());
    const double metres = Util::distVincenty(app()->lat(), app()->lon(), lat, lon);
    // The first argument is the distance in whole miles, the second in metres: 10,000 m gives 6.21
    // and is rounded to 6.
    const QString distance =
        known ? Formatter::distance(int(std::lround(metres / 1609.344)), metres,
                                    Util::initialBearing(app()->lat(), app()->lon(), lat, lon),
                                    app()->displayPrefs()->distance())
              : tr("No position set: long-press the map where you are");
    // Mercator's y grows northwards: above the middle is the screen's upper half.
    const QRectF shown = m_map->shownExtent();
    const bool below = WebMercator::fromGeographic(lat, lon).y() > shown.center().y();
    // exchange stores the new side and returns the old one, so cardPlaced is emitted only when the
    // card changes sides, and before the card is shown.
    if (below != std::exchange(m_cardBelow, below))
        emit cardPlaced();
    m_card->show(name, current, lat, lon, distance, cardSource(), cardInstant());
}

StationCard::Source TideListMapViewController::cardSource() const
{
    // followCard can run before the app is set, as the time bar is connected in the constructor;
    // the source is then empty.
    if (!app())
        return {};
    // Without a server address the endpoints stay empty URLs rather than being built on an empty
    // base.
    const auto at = [this](const char *path) {
        return m_server.isEmpty() ? QUrl()
                                  : TideServer::endpoint(m_server, QString::fromLatin1(path));
    };
    // Units and clock are read at the time of the call, so a changed setting reaches the card only
    // through another followCard or showCard.
    return {app()->network(), at("/api/v1/snapshot"), at("/api/v1/now"),
            app()->displayPrefs()->units(), app()->displayPrefs()->clock() == u"24"};
}

void TideListMapViewController::followCard()
{
    m_card->follow(cardSource(), cardInstant());
}

QString TideListMapViewController::instantText() const
{
    // Falls back to the 12-hour form until the app is set. Five past three in the afternoon reads
    // "15:05" or "3:05 PM", after the short day name.
    const bool clock24 = app() && app()->displayPrefs()->clock() == u"24";
    return m_atlas->instant().toLocalTime().toString(clock24 ? QStringLiteral("ddd HH:mm")
                                                             : QStringLiteral("ddd h:mm AP"));
}

QDateTime TideListMapViewController::cardInstant() const
{
    return m_map->atlasShown() ? m_atlas->instant() : QDateTime::currentDateTimeUtc();
}

QVariantList TideListMapViewController::pile() const
{
    QVariantList rows;
    for (const QPointer<QObject> &record : m_pile) {
        if (!record)
            continue;
        rows.append(QVariantMap{
            {QStringLiteral("name"), record->property("StationDescription")},
            {QStringLiteral("icon"),
             TideListViewController::menuIcon(record->property("StationType").toString())}});
    }
    return rows;
}

void TideListMapViewController::choose(int row)
{
    // The record is copied out first because dismissPile empties m_pile. A row outside the pile
    // gives null, which closes the chooser and opens nothing.
    QPointer<QObject> record = m_pile.value(row);
    dismissPile();
    if (record)
        open(record);
}

void TideListMapViewController::dismissPile()
{
    // Closing a chooser that is already empty emits nothing.
    if (m_pile.isEmpty())
        return;
    m_pile.clear();
    emit pileChanged();
}

void TideListMapViewController::fitToStations()
{
    std::optional<QRectF> extent;
    for (const Graphic &g : myGraphicsLayer()->graphics()) {
        if (!g.attributes.contains(kStationID))
            continue;
        const QRectF point(g.point, g.point);
        // The union is written out because QRectF::united ignores rectangles of zero width and
        // height, and each point is one. Points (0, 0) and (5, -3) give left 0, top -3, right 5,
        // bottom 0.
        extent = extent ? QRectF(QPointF(std::min(extent->left(), point.left()),
                                         std::min(extent->top(), point.top())),
                                 QPointF(std::max(extent->right(), point.right()),
                                         std::max(extent->bottom(), point.bottom())))
                        : point;
    }
    // Without any station there is no extent, and the map keeps its view.
    if (extent)
        m_map->fitTo(*extent);
}

void TideListMapViewController::toggleAtlas()
{
    m_map->setAtlasShown(!m_map->atlasShown());
}

void TideListMapViewController::updateAtlas()
{
    // Called from the time bar, the settings and the server alike; whichever comes first may find
    // the address or the app still unset, and a later call makes up for it.
    if (m_server.isEmpty() || !app())
        return;
    m_map->setAtlas(TideServer::endpoint(m_server, QStringLiteral("/api/v1/snapshot")).toString(),
                    m_atlas->instant(), app()->displayPrefs()->units());
}

TextStyle TideListMapViewController::labelStyle()
{
    TextStyle style;
    style.fontFamily = QStringLiteral("Arial");
    style.fontSize = 18;
    style.color = QColor(0x1d3557);
    style.border = false;
    style.background = QColor(0x0FFFFF);
    style.opacity = 0.75;
    style.placement = QStringLiteral("middle");
    style.yoffset = 37;
    return style;
}

QString TideListMapViewController::basemapTemplate(const QUrl &tideServer)
{
    QString base = tideServer.toString();
    // Strips every trailing slash, so a base ending in "//" does not put an empty segment before
    // "/tiles".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Built as text: QUrl would escape the braces of the template.
    return base + QStringLiteral("/tiles/{z}/{x}/{y}.pbf");
}

QRectF TideListMapViewController::initialExtent()
{
    const QPointF southWest = WebMercator::fromGeographic(24.3, -125.0);
    const QPointF northEast = WebMercator::fromGeographic(49.5, -66.9);
    // Since Mercator's y grows northwards, top() of this rectangle is the southern edge and
    // bottom() the northern one, as for the extent built in fitToStations.
    return QRectF(southWest, northEast).normalized();
}
