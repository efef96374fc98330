#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QString>

/**
 * Turns values into the text that the user reads: distances, positions and dates.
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
    /** A position as "25.790° N, 80.220° W", three decimals; a wait text while unknown. */
    [[nodiscard]] Q_INVOKABLE static QString position(double lat, double lon);
    /** "MM/DD": the date of a row. */
    [[nodiscard]] static QString rowDate(const QDate &date);
    /** "EEE, MM/DD/YYYY" with the English day name: a date label. */
    [[nodiscard]] static QString dateLabel(const QDate &date);
    /** "YYYY-MM-DD": a day as the tide server reads it. */
    [[nodiscard]] static QString serverDay(const QDate &date);
    /**
     * A station's place for file names: the name up to its first comma, letters and digits
     * joined by hyphens ("San-Francisco"); "tides" when nothing is left.
     */
    [[nodiscard]] static QString placeStem(const QString &station);
};
