#pragma once

#include "services/getmarlune/TideQuery.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

/**
 * How the user reads heights and times: units, datum and 12- or 24-hour clock. Stored in
 * the preferences store under "Units", "Datum" and "Clock" beside the home view's keys;
 * a missing or unknown stored value reads as the default (english, MLLW, 12).
 */
class DisplayPrefs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a service of the application")
    Q_PROPERTY(QString units READ units WRITE setUnits NOTIFY changed)
    Q_PROPERTY(QString datum READ datum WRITE setDatum NOTIFY changed)
    Q_PROPERTY(QString clock READ clock WRITE setClock NOTIFY changed)
    Q_PROPERTY(QStringList unitChoices READ unitChoices CONSTANT)
    Q_PROPERTY(QStringList datumChoices READ datumChoices CONSTANT)
    Q_PROPERTY(QStringList clockChoices READ clockChoices CONSTANT)

public:
    static constexpr const char *unitsKey = "Units";
    static constexpr const char *datumKey = "Datum";
    static constexpr const char *clockKey = "Clock";

    /** Reads the stored choices from the preferences in @p storageDir. */
    explicit DisplayPrefs(QString storageDir, QObject *parent = nullptr);

    [[nodiscard]] QString units() const { return m_units; }
    [[nodiscard]] QString datum() const { return m_datum; }
    [[nodiscard]] QString clock() const { return m_clock; }
    /**
     * Each setter stores a known value and ignores any other. A value that cannot be stored
     * is not taken: the choice stays what is stored, and saveFailed() says why.
     */
    void setUnits(const QString &units);
    void setDatum(const QString &datum);
    void setClock(const QString &clock);

    [[nodiscard]] static QStringList unitChoices();
    [[nodiscard]] static QStringList datumChoices();
    [[nodiscard]] static QStringList clockChoices();

    /**
     * The choices that differ from the tide server's defaults, as query items, with
     * @p datum in place of the chosen one (a station may lack it): with the defaults the
     * requests stay as they always were.
     */
    [[nodiscard]] QueryItems queryItems(const QString &datum) const;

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
};
