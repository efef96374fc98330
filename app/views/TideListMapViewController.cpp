#include "views/TideListMapViewController.h"

#include "Marlune.h"
#include "Util.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "platform/WebMercator.h"

#include <cmath>

namespace {

const QString kStationID = QStringLiteral("StationID");

PictureMarkerSymbol markerSymbol(bool isUser)
{
    if (isUser)
        return {QUrl(QStringLiteral("qrc:/assets/currentlocation.png")), QSize(48, 48), {}};
    // The pin's tip, 60/64 down the picture, marks the station.
    return {QUrl(QStringLiteral("qrc:/assets/stationmarker.png")), QSize(40, 40), QPoint(0, -18)};
}

/** Present, a number and finite: "NaN", empty or other text gives no place on the map. */
bool usable(const QString &coordinate)
{
    bool ok = false;
    const double value = coordinate.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

TideListMapViewController::TideListMapViewController(QObject *parent)
    : ViewController(parent), m_map(new WebMap(initialExtent(), this))
{
    connect(this, &ViewController::appChanged, this, [this] {
        m_map->setBasemap(new TiledLayer(app()->mapTiles(), app()->mapAttribution()));
    });
    connect(m_map, &WebMap::loaded, this, &TideListMapViewController::onMapLoaded);
    connect(myGraphicsLayer(), &GraphicsLayer::graphicTapped, this,
            &TideListMapViewController::textSymbolClickHandler);
}

void TideListMapViewController::setArgument(const QVariant &argument)
{
    m_argument = argument;
    emit argumentChanged();
}

void TideListMapViewController::activate()
{
    app()->reloadBanner();
}

void TideListMapViewController::onMapLoaded()
{
    m_stationItems = qobject_cast<ObservableList *>(m_argument.value<QObject *>());
    emit stationItemsChanged();
    m_map->setVisible(true);
    const QString lat = Util::coordinateText(app()->lat());
    const QString lon = Util::coordinateText(app()->lon());
    if (lat != QLatin1String("NaN") && lon != QLatin1String("NaN"))
        setCurrentLocation(lat, lon);
    displayTides();
}

void TideListMapViewController::setCurrentLocation(const QString &lat, const QString &lon)
{
    createTextSymbolGraphic(lat, lon, QStringLiteral("Your location"), QString(), true);
    m_map->centerAt(WebMercator::fromGeographic(lat.toDouble(), lon.toDouble()));
    m_map->setLevel(kLevel);
    m_map->setVisible(true);
}

void TideListMapViewController::displayTides()
{
    if (!m_stationItems)
        return;
    for (const QObject *record : m_stationItems->shown()) {
        const auto *station = qobject_cast<const TideStation *>(record);
        if (!station || !usable(station->Lat) || !usable(station->Lon))
            continue;
        createTextSymbolGraphic(station->Lat, station->Lon,
                                station->StationDescription.left(kLabelLength),
                                station->StationDescription);
    }
}

void TideListMapViewController::createTextSymbolGraphic(const QString &lat, const QString &lon,
                                                        const QString &label,
                                                        const QString &stationKey, bool isUser)
{
    const QPointF point = WebMercator::fromGeographic(lat.toDouble(), lon.toDouble());
    const QVariantMap attributes = isUser ? QVariantMap() : QVariantMap{{kStationID, stationKey}};
    GraphicsLayer *layer = myGraphicsLayer();
    layer->add({point, markerSymbol(isUser), attributes, !isUser});
    layer->add({point, TextSymbol{label, labelStyle()}, attributes, !isUser});
}

void TideListMapViewController::textSymbolClickHandler(int index)
{
    const QVariant id = myGraphicsLayer()->graphics().value(index).attributes.value(kStationID);
    if (!id.isValid() || !m_stationItems)
        return;
    for (QObject *record : m_stationItems->shown()) {
        if (record->property("StationDescription").toString() == id.toString()) {
            app()->push(QStringLiteral("MarluneDetailView1"), QVariant::fromValue(record));
            return;
        }
    }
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

QRectF TideListMapViewController::initialExtent()
{
    const QPointF southWest = WebMercator::fromGeographic(24.3, -125.0);
    const QPointF northEast = WebMercator::fromGeographic(49.5, -66.9);
    return QRectF(southWest, northEast).normalized();
}
