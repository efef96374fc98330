#pragma once

#include "platform/GraphicsLayer.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QRectF>
#include <optional>

/** A tiled basemap in Web Mercator: where its tiles come from and whose they are. */
class TiledLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a map")
    Q_PROPERTY(QString urlTemplate MEMBER urlTemplate CONSTANT)
    Q_PROPERTY(QString attribution MEMBER attribution CONSTANT)

public:
    TiledLayer(QString urlTemplate, QString attribution, QObject *parent = nullptr);

    /** With {z}, {x} and {y}. */
    const QString urlTemplate;
    const QString attribution;
};

/**
 * A map drawn by a web page: the bundled vector basemap, the online tiles over it, a
 * graphics layer above both, its centre and zoom level. C++ decides; the page (map.html) shows it
 * and reports back its load, what it drew, taps, and where the user has moved it.
 */
class WebMap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a view's controller")
    Q_PROPERTY(TiledLayer *veLayer READ veLayer NOTIFY veLayerChanged)
    Q_PROPERTY(GraphicsLayer *myGraphicsLayer READ myGraphicsLayer CONSTANT)
    Q_PROPERTY(QRectF initialExtent READ initialExtent CONSTANT)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool centred READ isCentred NOTIFY viewChanged)
    Q_PROPERTY(QPointF center READ center NOTIFY viewChanged)
    Q_PROPERTY(int level READ level NOTIFY viewChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loaded)
    Q_PROPERTY(QPointF shownCenter READ shownCenter NOTIFY shownViewChanged)
    Q_PROPERTY(double shownZoom READ shownZoom NOTIFY shownViewChanged)
    Q_PROPERTY(QRectF shownExtent READ shownExtent NOTIFY shownViewChanged)
    Q_PROPERTY(QString bundledBasemap READ bundledBasemap NOTIFY bundledBasemapChanged)
    Q_PROPERTY(int bundledDraws READ bundledDraws NOTIFY bundledDrawn)
    Q_PROPERTY(bool atlasShown READ atlasShown WRITE setAtlasShown NOTIFY atlasChanged)
    Q_PROPERTY(int atlasDraws READ atlasDraws NOTIFY atlasDrawn)

public:
    /** @p initialExtent in Web Mercator metres, shown until the map is centred. */
    explicit WebMap(QRectF initialExtent, QObject *parent = nullptr);

    /**
     * The online tiles under the graphics, over the bundled basemap; the map takes
     * @p basemap over. Set before the page loads.
     */
    void setBasemap(TiledLayer *basemap);

    /**
     * The bundled vector basemap's tile URL template ({z}, {x}, {y}): drawn under the
     * online tiles, and through wherever they fail. Empty: none.
     */
    [[nodiscard]] QString bundledBasemap() const { return m_bundled; }
    void setBundledBasemap(const QString &urlTemplate, const QString &attribution);
    /** How often the page has finished drawing the bundled basemap for its view. */
    [[nodiscard]] int bundledDraws() const { return m_bundledDraws; }
    /** Whether the bundled basemap's last finished drawing is of the view shown now. */
    [[nodiscard]] bool bundledShowsView() const
    {
        return m_bundledDraws > 0 && m_bundledDrawnCenter == m_shownCenter &&
               m_bundledDrawnZoom == m_shownZoom;
    }

    /**
     * The current atlas: every station in view drawn as the water is at @p instant (an
     * arrow for a current, a gauge for a tide), from the tide server's snapshots at
     * @p snapshotUrl, values in @p units ("english" or "metric").
     */
    void setAtlas(const QString &snapshotUrl, const QDateTime &instant, const QString &units);
    [[nodiscard]] bool atlasShown() const { return m_atlasShown; }
    void setAtlasShown(bool shown);
    /** How often the page has drawn the atlas; what it drew last. */
    [[nodiscard]] int atlasDraws() const { return m_atlasDraws; }
    [[nodiscard]] QVariantMap atlasDrawing() const { return m_atlasDrawing; }

    [[nodiscard]] TiledLayer *veLayer() const { return m_basemap; }
    [[nodiscard]] GraphicsLayer *myGraphicsLayer() const { return m_graphics; }
    [[nodiscard]] QRectF initialExtent() const { return m_initialExtent; }

    [[nodiscard]] bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    /** Whether centerAt() was called; until then the initial extent shows. */
    [[nodiscard]] bool isCentred() const { return m_centred; }
    [[nodiscard]] QPointF center() const { return m_center; }
    /** The zoom level asked for; -1 until set. */
    [[nodiscard]] int level() const { return m_level; }
    void centerAt(QPointF mercator);
    void setLevel(int level);
    /** Shows all of @p mercator (metres), as close as the window allows. */
    void fitTo(QRectF mercator);

    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    /** Where the page shows the map now: centre in metres and zoom. */
    [[nodiscard]] QPointF shownCenter() const { return m_shownCenter; }
    [[nodiscard]] double shownZoom() const { return m_shownZoom; }
    /** The metres the page shows now. */
    [[nodiscard]] QRectF shownExtent() const { return m_shownExtent; }

    /**
     * What the page shows, in plain values: tiles, attribution, bundled,
     * bundledAttribution, extent [xmin, ymin, xmax, ymax], centred, x, y, level, fit
     * [xmin, ymin, xmax, ymax] when a fit was asked for since, and atlas {url, at, units}
     * while the atlas is shown.
     */
    [[nodiscard]] Q_INVOKABLE QVariantMap pageView() const;
    /** The page: the map exists and shows its basemap. Reported once. */
    Q_INVOKABLE void pageLoaded();
    /** The page: the view moved (by us or by the user); centre and extent in metres. */
    Q_INVOKABLE void reportView(double x, double y, double zoom, double xmin, double ymin,
                                double xmax, double ymax);
    /** The page: every bundled basemap tile of the view at this centre (metres) and zoom is drawn.
     */
    Q_INVOKABLE void reportBundledDrawn(double x, double y, double zoom);
    /** The page: a long press on the map at a geographic position. */
    Q_INVOKABLE void pickPosition(double lat, double lon);
    /** The page: a long press on the atlas's symbol of the station @p name, at its place. */
    Q_INVOKABLE void pressAtlasStation(const QString &name, bool current, double lat, double lon);
    /**
     * The page: the atlas is drawn for @p at: {at, zoom, arrows, slack, gauges, failed,
     * symbols} (counts, the error when the snapshot could not be had, and each drawn
     * symbol as {station, kind, box: [x0, y0, x1, y1]} in the map's pixels).
     */
    Q_INVOKABLE void reportAtlas(const QVariantMap &drawing);

signals:
    void veLayerChanged();
    void loaded();
    void visibleChanged();
    void viewChanged();
    void shownViewChanged();
    void bundledBasemapChanged();
    void bundledDrawn();
    void atlasChanged();
    void atlasDrawn();
    /** A long press on the map: the user points at where they are. */
    void positionPicked(double lat, double lon);
    /** A long press on a station the atlas draws, listed or not. */
    void atlasStationPressed(const QString &name, bool current, double lat, double lon);

private:
    TiledLayer *m_basemap = nullptr;
    GraphicsLayer *m_graphics;
    QRectF m_initialExtent;
    bool m_visible = false;
    bool m_centred = false;
    QPointF m_center;
    int m_level = -1;
    bool m_loaded = false;
    QPointF m_shownCenter;
    double m_shownZoom = -1;
    QRectF m_shownExtent;
    std::optional<QRectF> m_fit;
    QString m_bundled;
    QString m_bundledAttribution;
    int m_bundledDraws = 0;
    QPointF m_bundledDrawnCenter;
    double m_bundledDrawnZoom = -1;
    bool m_atlasShown = false;
    QString m_snapshotUrl;
    QDateTime m_atlasInstant;
    QString m_atlasUnits;
    int m_atlasDraws = 0;
    QVariantMap m_atlasDrawing;
};
