#pragma once

#include "platform/GraphicsLayer.h"

#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QRectF>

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
 * A map drawn by a web page: a basemap, a graphics layer above it, its centre and
 * zoom level. C++ decides; the page (map.html) shows it and reports back its load,
 * what it drew, taps, and where the user has moved it.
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

public:
    /** @p initialExtent in Web Mercator metres, shown until the map is centred. */
    explicit WebMap(QRectF initialExtent, QObject *parent = nullptr);

    /** The tiles under the graphics; the map takes @p basemap over. Set before the page loads. */
    void setBasemap(TiledLayer *basemap);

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

    [[nodiscard]] bool isLoaded() const { return m_loaded; }
    /** Where the page shows the map now: centre in metres and zoom. */
    [[nodiscard]] QPointF shownCenter() const { return m_shownCenter; }
    [[nodiscard]] double shownZoom() const { return m_shownZoom; }

    /**
     * What the page shows, in plain values: tiles, attribution, extent [xmin, ymin,
     * xmax, ymax], centred, x, y, level.
     */
    [[nodiscard]] Q_INVOKABLE QVariantMap pageView() const;
    /** The page: the map exists and shows its basemap. Reported once. */
    Q_INVOKABLE void pageLoaded();
    /** The page: the view moved (by us or by the user). */
    Q_INVOKABLE void reportView(double x, double y, double zoom);

signals:
    void veLayerChanged();
    void loaded();
    void visibleChanged();
    void viewChanged();
    void shownViewChanged();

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
};
