#pragma once

#include "services/getmarlune/TideQuery.h"
#include "views/NowReport.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <optional>

class DisplayPrefs;
class QNetworkAccessManager;
#include <QNetworkReply>
class TideServer;

/**
 * One station now: the tide server's moment answer, asked again each minute while shown,
 * as the detail view's now line, the next event, and the station's facts. While the
 * server is away the line is carried on from its last answer (NowEstimate), minute by
 * minute, and the server is asked again as soon as it is back. The datum asked
 * for falls back to MLLW where the station lacks it.
 */
class StationNow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the detail view's C++ side")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)
    /** The datum heights are shown on ("MLLW", "CD"): the chosen one, or the station's own
     *  where it lacks that; the chosen one until the station answers. */
    Q_PROPERTY(QString datum READ datum NOTIFY changed)
    Q_PROPERTY(QString datumNote READ datumNote NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    StationNow(QNetworkAccessManager *network, TideServer *server, DisplayPrefs *prefs,
               QObject *parent = nullptr);

    /** The clock every station's now line reads; the system clock when empty (tests fix it). */
    static void setClock(Clock clock);
    [[nodiscard]] static QDateTime now();

    /** Starts asking for @p station, now and each minute after. */
    void start(const QString &station);
    /** Stops the minute refresh (the view is left). */
    void stop();
    /** Asks the server again, as each minute does. */
    Q_INVOKABLE void refresh();

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QVariantList facts() const;
    [[nodiscard]] QString datum() const;
    [[nodiscard]] QString datumNote() const;
    /** The Distance setting's unit, "mi", "nm" or "km", for what is measured from here. */
    [[nodiscard]] QString distanceUnit() const;
    /** The text of the station's fact @p label ("Station ID"); empty when not known. */
    [[nodiscard]] QString fact(const QString &label) const;
    /** The next event after now, if known. */
    [[nodiscard]] std::optional<NowReport::Event> nextEvent() const;
    /** The display options for the tide server's answers about this station. */
    [[nodiscard]] QueryItems displayItems() const;

signals:
    void changed();

private:
    void answered(QNetworkReply *reply, const QString &datum, const QDateTime &asked);
    /** The datum the server is asked for: the chosen one, or none (the station's own) where the
     *  station lacks it. */
    [[nodiscard]] QString askedDatum() const;
    /** Whether the answer in hand is to the datum now asked (a new choice asks again). */
    [[nodiscard]] bool answersAsked() const;
    /** The line from the last answer, carried on to now. */
    void showEstimate();

    QNetworkAccessManager *m_network;
    TideServer *m_server;
    DisplayPrefs *m_prefs;
    QString m_station;
    QTimer m_minute;
    QPointer<QNetworkReply> m_reply;
    std::optional<NowReport> m_report;
    /** The moment m_report describes. */
    QDateTime m_reportAt;
    /** The datum asked when m_report came. */
    QString m_reportAsked;
    QString m_text;
    bool m_datumLacking = false;
};
