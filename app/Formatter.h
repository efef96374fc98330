#pragma once

#include "comps/DatabaseError.h"
#include "comps/StorageRepair.h"
#include "services/Locator.h"
#include "services/getmarlune/Getmarlune.h"

#include <QDate>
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
};
