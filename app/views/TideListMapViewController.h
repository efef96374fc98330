#pragma once

#include "comps/StationKind.h"
#include "platform/ObservableList.h"
#include "platform/WebMap.h"
#include "views/AtlasClock.h"
#include "views/BuoyLayer.h"
#include "views/StationCard.h"
#include "views/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

/**
 * What the station map does: once the map has loaded, the user's place and the
 * stations of the station list as marker-and-label pairs on its graphics layer;
 * a tap on a station's pair opens its tide detail view.
 */
class TideListMapViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant argument READ argument WRITE setArgument NOTIFY argumentChanged)
    Q_PROPERTY(WebMap *myMap READ myMap CONSTANT)
    Q_PROPERTY(ObservableList *stationItems READ stationItems NOTIFY stationItemsChanged)
    Q_PROPERTY(QVariantList pile READ pile NOTIFY pileChanged)
    Q_PROPERTY(AtlasClock *atlas READ atlas CONSTANT)
    /** The time bar's instant on the device's clock, as the Clock setting writes it. */
    Q_PROPERTY(QString instantText READ instantText NOTIFY instantTextChanged)
    /** The card of the station last long-pressed. */
    Q_PROPERTY(StationCard *card READ card CONSTANT)
    /** The card opens at the map's foot, away from a station in the upper half it tells of. */
    Q_PROPERTY(bool cardBelow READ cardBelow NOTIFY cardPlaced)
    /** NDBC's buoys as a layer of their own, off until switched on. */
    Q_PROPERTY(BuoyLayer *buoys READ buoys CONSTANT)

public:
    explicit TideListMapViewController(QObject *parent = nullptr);

    /** The station list's stationItems, as pushed. */
    [[nodiscard]] QVariant argument() const { return m_argument; }
    void setArgument(const QVariant &argument);

    [[nodiscard]] WebMap *myMap() const { return m_map; }
    [[nodiscard]] BuoyLayer *buoys() const { return m_buoys; }
    [[nodiscard]] GraphicsLayer *myGraphicsLayer() const { return m_map->myGraphicsLayer(); }
    /** The argument once the map has loaded; null before. */
    [[nodiscard]] ObservableList *stationItems() const { return m_stationItems; }

    /** Each activation: the banner reloads; the map is left as it is. */
    Q_INVOKABLE void activate();

    /** The user's pair at the position, then the map centred there at level 8. */
    void setCurrentLocation(const QString &lat, const QString &lon);
    /** A pair for each shown station with usable coordinates, in shown order. */
    void displayTides();
    /** One marker (its picture by @p kind), then its label, at the position. */
    void createTextSymbolGraphic(const QString &lat, const QString &lon, const QString &label,
                                 const QString &stationKey, bool isUser = false,
                                 StationKind kind = StationKind::Tide);
    /** A tap on a station's marker or label at @p index in the graphics layer. */
    void textSymbolClickHandler(int index);
    /**
     * A tap that reached the graphics at @p indices: one station opens; several make
     * the pile that the chooser offers.
     */
    void pileTapped(const QList<int> &indices);

    /**
     * A long press that reached the graphics at @p indices: the card of the topmost
     * station, at the atlas's instant while it is shown, else now.
     */
    void stationPressed(const QList<int> &indices);
    /** The card of the station @p name at its place, listed or not (the atlas draws every one). */
    void showCard(const QString &name, bool current, double lat, double lon);
    [[nodiscard]] StationCard *card() const { return m_card; }
    [[nodiscard]] bool cardBelow() const { return m_cardBelow; }

    /** The stations of the last tap that reached several: {name, icon} each, in list order. */
    [[nodiscard]] QVariantList pile() const;
    /** Opens the pile's station at @p row and closes the chooser. */
    Q_INVOKABLE void choose(int row);
    /** Closes the chooser without opening a station. */
    Q_INVOKABLE void dismissPile();
    /** Shows every station on the map, as close as the window allows. */
    Q_INVOKABLE void fitToStations();

    /** The current atlas's time bar; the map shows the water at its instant while shown. */
    [[nodiscard]] AtlasClock *atlas() const { return m_atlas; }
    [[nodiscard]] QString instantText() const;
    /** Shows or hides the current atlas and its time bar. */
    Q_INVOKABLE void toggleAtlas();

    /** The look of every label. */
    [[nodiscard]] static TextStyle labelStyle();
    /** The contiguous United States, in Web Mercator metres. */
    [[nodiscard]] static QRectF initialExtent();
    /** The tide server's vector tiles, as a URL template. */
    [[nodiscard]] static QString basemapTemplate(const QUrl &tideServer);

    static constexpr int kLevel = 8;
    static constexpr int kLabelLength = 10;

signals:
    void argumentChanged();
    void stationItemsChanged();
    void pileChanged();
    void instantTextChanged();
    void cardPlaced();

private:
    void onMapLoaded();
    /** The atlas's instant, units and the server's snapshots, as they are now. */
    void updateAtlas();
    void open(QObject *record);
    /** Where the card asks and the instant it shows: the atlas's, or now. */
    [[nodiscard]] StationCard::Source cardSource() const;
    [[nodiscard]] QDateTime cardInstant() const;
    /** The card shown follows the time bar, the atlas and the settings. */
    void followCard();
    [[nodiscard]] QObject *stationOf(int index) const;

    QVariant m_argument;
    WebMap *m_map;
    AtlasClock *m_atlas;
    StationCard *m_card;
    QUrl m_server;
    BuoyLayer *m_buoys;
    QPointer<ObservableList> m_stationItems;
    QList<QPointer<QObject>> m_pile;
    bool m_cardBelow = false;
};
