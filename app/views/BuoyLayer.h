#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class DisplayPrefs;
class LiveWater;

/**
 * The map's buoy layer: off until the user switches it on, then the NDBC stations around
 * where the map looks, each to be drawn with the buoy picture; a tap asks for that station's
 * latest observation. The page draws; what a buoy is and says comes from here.
 */
class BuoyLayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the map view's C++ side")
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /** Why there are no buoys to show, in words; empty while they show. */
    Q_PROPERTY(QString status READ status NOTIFY buoysChanged)

public:
    /** The widest search NDBC is asked for, whatever the map shows. */
    static constexpr int maxRadiusNm = 300;

    explicit BuoyLayer(QObject *parent = nullptr) : QObject(parent) {}

    /** The clients it asks and the units it tells in; nothing is asked before they are known. */
    void setLive(LiveWater *live, DisplayPrefs *prefs)
    {
        m_live = live;
        m_prefs = prefs;
    }

    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] QString status() const { return m_status; }
    /** {id, name, lat, lon, age} of each buoy to draw; empty while the layer is off. */
    [[nodiscard]] Q_INVOKABLE QVariantList buoys() const
    {
        return m_shown ? m_buoys : QVariantList();
    }

    /** The map now shows the box from (@p south, @p west) to (@p north, @p east). */
    Q_INVOKABLE void look(double south, double west, double north, double east);
    /** A tap on buoy @p id: observationReady() follows with what to show. */
    Q_INVOKABLE void tap(const QString &id);

signals:
    void shownChanged();
    void buoysChanged();
    /** The words for buoy @p id's latest observation, or why there are none. */
    void observationReady(const QString &id, const QString &text);

private:
    void search();

    LiveWater *m_live = nullptr;
    DisplayPrefs *m_prefs = nullptr;
    bool m_shown = false;
    double m_lat = 0;
    double m_lon = 0;
    int m_radiusNm = 0;
    bool m_looked = false;
    QVariantList m_buoys;
    QString m_status;
};
