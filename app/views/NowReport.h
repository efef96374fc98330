#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

/** The tide server's answer about one station at one moment (its /api/v1/now). */
struct NowReport
{
    struct Event
    {
        QString kind;     // "High Tide", "Low Tide", "Slack", "Max Flood", "Max Ebb"
        QDateTime at;     // to the minute
        QString time;     // as the server writes it, "10:43 AM PST"
        double value = 0; // height or speed there, as `value` below
    };
    struct Fact
    {
        QString label;
        QString text;
    };

    bool current = false;
    QString time;      // the moment as the server writes it, "10:42 AM PST"
    double value = 0;  // height, or speed with flood positive
    QString units;     // "ft", "m", "knots"
    QString datum;     // the datum heights are on: "MLLW", "CD"; empty for a current
    QString datumName; // the same in full: "Chart Datum"
    bool rising = false;
    std::optional<int> degrees; // the current's set now
    QList<Event> next;
    QList<Fact> facts;
    QStringList datums; // the datums heights can be asked on here, the station's own first

    /** None for anything that is not such an answer. */
    [[nodiscard]] static std::optional<NowReport> parse(const QByteArray &json);
};

/**
 * The line above the table: "5.2 ft and rising · Low 10:43 AM in 3 h 51 min", or for a current
 * "Ebb 2.1 knots at 230° · Slack 1:05 PM in 47 min". The countdown runs from @p now; events
 * already past at @p now are passed over.
 */
[[nodiscard]] QString nowLine(const NowReport &report, const QDateTime &now);

/** "3 h 51 min", "47 min", "now". */
[[nodiscard]] QString countdown(qint64 minutes);
