#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QQmlEngine>
#include <QSize>
#include <QUrl>
#include <QVariantMap>
#include <variant>

/** A picture at a size in pixels, centred on its point and then shifted (y down the screen). */
struct PictureMarkerSymbol
{
    QUrl source;
    QSize size;
    QPoint offset;
    bool operator==(const PictureMarkerSymbol &) const = default;
};

/** How a text label looks. */
struct TextStyle
{
    QString fontFamily;
    int fontSize = 12;
    QColor color = Qt::black;
    bool border = false;
    /** Invalid: no background. */
    QColor background;
    double opacity = 1.0;
    /** "middle": centred on the point. */
    QString placement = QStringLiteral("middle");
    /** Shift in pixels; y points down the screen. */
    int xoffset = 0;
    int yoffset = 0;
    bool operator==(const TextStyle &) const = default;
};

struct TextSymbol
{
    QString text;
    TextStyle style;
    bool operator==(const TextSymbol &) const = default;
};

/** One thing on the map: a symbol at a Web Mercator point. */
struct Graphic
{
    /** Metres, x east and y north. */
    QPointF point;
    std::variant<PictureMarkerSymbol, TextSymbol> symbol;
    QVariantMap attributes;
    /** Whether a tap on it is reported through graphicTapped(). */
    bool takesTaps = false;
};

/**
 * The graphics of a map, in drawing order (later ones on top). The page only draws
 * what this holds and reports taps back by index, so everything that is placed can
 * be checked without a browser.
 */
class GraphicsLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a map")
    Q_PROPERTY(int count READ count NOTIFY graphicsChanged)
    Q_PROPERTY(int drawnCount READ drawnCount NOTIFY drawnCountChanged)
    Q_PROPERTY(QVariantMap layout READ layout NOTIFY layoutChanged)

public:
    explicit GraphicsLayer(QObject *parent = nullptr);

    void add(Graphic graphic);
    [[nodiscard]] const QList<Graphic> &graphics() const { return m_graphics; }
    [[nodiscard]] int count() const { return int(m_graphics.size()); }
    /** How many graphics the page last reported as drawn. */
    [[nodiscard]] int drawnCount() const { return m_drawn; }

    /**
     * What the page last drew: {zoom, clusters: [{count, x, y}] (metres), markers and
     * labels: [{index, box: [left, top, right, bottom]}] (window pixels), controls: the
     * map's own controls' boxes [[left, top, right, bottom]]}. The page draws a cluster
     * where stations would overlap and leaves out labels that would touch another or a
     * control; every graphic stays in the layer.
     */
    [[nodiscard]] QVariantMap layout() const { return m_layout; }

    /**
     * Everything for the page: {styles: [...], graphics: [{x, y, picture, w, h, dx, dy}
     * or {x, y, text, style}]}, where a text graphic's style indexes styles. A graphic
     * with a StationID attribute carries it as "station": a marker and the label after
     * it with the same one are that station's place.
     */
    [[nodiscard]] Q_INVOKABLE QVariantMap snapshot() const;
    /** The page: the graphic at @p index was tapped. */
    Q_INVOKABLE void tap(int index);
    /** The page: a tap reached every graphic of @p indices (a finger covers several). */
    Q_INVOKABLE void tapAll(const QVariantList &indices);
    /** The page: a long press reached every graphic of @p indices, topmost first. */
    Q_INVOKABLE void pressAll(const QVariantList &indices);
    /** The page: it has drawn the first @p count graphics. */
    Q_INVOKABLE void reportDrawn(int count);
    /** The page: what it drew, as layout() describes. */
    Q_INVOKABLE void reportLayout(const QVariantMap &layout);

signals:
    /** Emitted once per turn of the event loop in which graphics were added. */
    void graphicsChanged();
    void drawnCountChanged();
    void layoutChanged();
    /** A tap on a graphic that takes taps. */
    void graphicTapped(int index);
    /** A tap that reached these graphics, all of which take taps; never empty. */
    void graphicsTapped(const QList<int> &indices);
    /** A long press that reached these graphics, all of which take taps; never empty. */
    void graphicsPressed(const QList<int> &indices);

private:
    /** The valid indices of graphics that take taps, each once, in the given order. */
    [[nodiscard]] QList<int> takers(const QVariantList &indices) const;

    QList<Graphic> m_graphics;
    int m_drawn = 0;
    QVariantMap m_layout;
    bool m_changePending = false;
};
