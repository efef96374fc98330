#pragma once

#include "services/getmarlune/TideQuery.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

/**
 * How the user reads heights, times and distances, and the colours of the screen: units,
 * datum, 12- or 24-hour clock, distance unit and palette. Stored in the preferences store
 * under "Units", "Datum", "Clock", "Distance" and "Palette" beside the home view's keys; a
 * missing or unknown stored value reads as the default (english, MLLW, 12, mi, day).
 */
class DisplayPrefs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a service of the application")
    Q_PROPERTY(QString units READ units WRITE setUnits NOTIFY changed)
    Q_PROPERTY(QString datum READ datum WRITE setDatum NOTIFY changed)
    Q_PROPERTY(QString clock READ clock WRITE setClock NOTIFY changed)
    /** "mi" (statute miles), "nm" (nautical miles) or "km". */
    Q_PROPERTY(QString distance READ distance WRITE setDistance NOTIFY changed)
    /** "day", "dusk" or "night", after the IHO S-52 colour tables. */
    Q_PROPERTY(QString palette READ palette WRITE setPalette NOTIFY changed)
    Q_PROPERTY(QStringList unitChoices READ unitChoices CONSTANT)
    Q_PROPERTY(QStringList datumChoices READ datumChoices CONSTANT)
    Q_PROPERTY(QStringList clockChoices READ clockChoices CONSTANT)
    Q_PROPERTY(QStringList distanceChoices READ distanceChoices CONSTANT)
    Q_PROPERTY(QStringList paletteChoices READ paletteChoices CONSTANT)

public:
    static constexpr const char *unitsKey = "Units";
    static constexpr const char *datumKey = "Datum";
    static constexpr const char *clockKey = "Clock";
    static constexpr const char *distanceKey = "Distance";
    static constexpr const char *paletteKey = "Palette";

    /** Reads the stored choices from the preferences in @p storageDir. */
    explicit DisplayPrefs(QString storageDir, QObject *parent = nullptr);

    [[nodiscard]] QString units() const { return m_units; }
    [[nodiscard]] QString datum() const { return m_datum; }
    [[nodiscard]] QString clock() const { return m_clock; }
    [[nodiscard]] QString distance() const { return m_distance; }
    [[nodiscard]] QString palette() const { return m_palette; }
    /**
     * Each setter stores a known value and ignores any other. A value that cannot be stored
     * is not taken: the choice stays what is stored, and saveFailed() says why.
     */
    void setUnits(const QString &units);
    void setDatum(const QString &datum);
    void setClock(const QString &clock);
    void setDistance(const QString &distance);
    void setPalette(const QString &palette);
    /** The action bar's button: day, dusk, night, and round to day again. */
    Q_INVOKABLE void nextPalette();

    [[nodiscard]] static QStringList unitChoices();
    [[nodiscard]] static QStringList datumChoices();
    [[nodiscard]] static QStringList clockChoices();
    [[nodiscard]] static QStringList distanceChoices();
    [[nodiscard]] static QStringList paletteChoices();

    /**
     * The choices that differ from the tide server's defaults, as query items, with
     * @p datum in place of the chosen one (a station may lack it): with the defaults the
     * requests stay as they always were.
     */
    [[nodiscard]] QueryItems queryItems(const QString &datum) const;

    /**
     * A web page's address as the choices draw it: `palette` set unless it is day (the
     * pages' own colours), and `units` and `datum` where given, for a page that names them.
     */
    [[nodiscard]] Q_INVOKABLE static QUrl page(const QUrl &address, const QString &palette,
                                               const QString &units = {},
                                               const QString &datum = {});

signals:
    void changed();
    /** A choice could not be stored; @p notice says so in the user's words. */
    void saveFailed(const QString &notice);

private:
    void store(QString &field, const char *key, const QString &value, const QStringList &known);

    QString m_storageDir;
    QString m_units;
    QString m_datum;
    QString m_clock;
    QString m_distance;
    QString m_palette;
};
