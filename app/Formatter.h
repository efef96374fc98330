#pragma once

#include "comps/DatabaseError.h"
#include "comps/StorageRepair.h"
#include "services/Locator.h"
#include "services/getmarlune/Getmarlune.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>

/**
 * Turns values into the text that the user reads: distances, positions, dates, and
 * what failed or was mended.
 * The rules live here only; QML reaches them through the singleton `Formatter`.
 */
class Formatter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int noDistance READ noDistance CONSTANT)

public:
    /** The distance text that stands for no measured distance, and sorts last. */
    static constexpr int kNoDistance = 10000;

    using QObject::QObject;

    [[nodiscard]] static int noDistance() { return kNoDistance; }

    /** Whole statute miles as "N mi"; the no-distance value as a dash. */
    [[nodiscard]] Q_INVOKABLE static QString distance(int miles);
    /**
     * A list's distance in the chosen @p unit ("mi", "nm", "km"), with the true bearing from
     * the user: "12 nm 285°". @p miles is the station's `Distance` (a dash for the
     * no-distance value, and statute miles as they are); nautical miles and kilometres are
     * measured again from @p metres to the nearest whole one. NaN @p bearing leaves it out.
     */
    [[nodiscard]] static QString distance(int miles, double metres, double bearing,
                                          const QString &unit);
    /**
     * The same from the station's coordinate texts and the user's position: what a row of
     * a station list or a search result shows.
     */
    [[nodiscard]] Q_INVOKABLE static QString distanceFrom(int miles, const QString &lat,
                                                          const QString &lon, double userLat,
                                                          double userLon, const QString &unit);
    /**
     * @p metres in the Distance setting's @p unit ("mi", "nm", "km"; miles for any other),
     * with a decimal below ten: "9.3 mi", "17 nm".
     */
    [[nodiscard]] static QString length(double metres, const QString &unit);
    /** "285°": a true bearing in three whole degrees, 360 as 000. */
    [[nodiscard]] static QString bearing(double degrees);
    /**
     * Where distances are measured from and why (@p kind a Locator::Kind), with the
     * position as "25.790° N, 80.220° W", three decimals; with @p near, the place and the
     * position to two decimals: "Your position: near Sausalito, California (37.86° N, 122.49° W)".
     */
    [[nodiscard]] Q_INVOKABLE static QString
    position(int kind, double lat, double lon, bool lookingForFix, const QString &near = QString());
    /** "MM/DD": the date of a row. */
    [[nodiscard]] static QString rowDate(const QDate &date);
    /** "EEE, MM/DD/YYYY" with the English day name: a date label. */
    [[nodiscard]] static QString dateLabel(const QDate &date);
    /** "Waning gibbous, 96 % lit": the Moon's phase and how much of it is lit. */
    [[nodiscard]] static QString moonPhase(const QString &phase, int litPercent);
    /** "Full moon: Thu, 12/24/2026, 1:28 AM" (or "01:28" on the 24-hour clock). */
    [[nodiscard]] static QString moonPhaseDate(const QString &phase, const QDateTime &when,
                                               bool clock24);
    /** "Mean Sea Level" for "MSL"; the code itself when it is no datum the app offers. */
    [[nodiscard]] static QString datumName(const QString &datum);
    /**
     * What the heights shown are: "Heights in metres above Mean Sea Level" (@p units "m"
     * or "ft"), with "(MHHW is not known here)" when @p lacking, the datum chosen, was not
     * to be had; at a current station "Speeds in knots, flood positive".
     */
    [[nodiscard]] static QString heightsNote(bool current, const QString &units,
                                             const QString &datum, const QString &lacking = {});
    /** "YYYY-MM-DD": a day as the tide server reads it. */
    [[nodiscard]] static QString serverDay(const QDate &date);

    /** Why the tide server's predictions or pages are not shown. */
    [[nodiscard]] static QString feedFault(FeedFault fault);
    /** Why the station catalogue's lists are not shown. */
    [[nodiscard]] static QString catalogueFault();
    /** What the storage check repaired, for the home status; empty when nothing. */
    [[nodiscard]] static QString repairs(const StorageRepairs &done);
    /** What stood in a write's way: "the disk is full". */
    [[nodiscard]] static QString storageProblem(DatabaseError::Cause cause);
    /** A save that failed, told at once: "Could not save: the disk is full". */
    [[nodiscard]] static QString saveFailure(DatabaseError::Cause cause);
    /**
     * A station's place for file names: the name up to its first comma, letters and digits
     * joined by hyphens ("San-Francisco"); "tides" when nothing is left.
     */
    [[nodiscard]] static QString placeStem(const QString &station);
    /**
     * A saved file's name without its extension: the place, the first day and the span,
     * "San-Francisco-2026-12-25-week" for seven days, "...-31-days" for 31.
     */
    [[nodiscard]] static QString fileStem(const QString &station, const QDate &first, int days);
};
