#pragma once

#include <QDate>
#include <QString>
#include <numbers>

class ObservableList;

/** The app's stateless calculations: geodesy, coordinate text, list sorting, version, moon. */
class Util
{
public:
    static constexpr double PI_OVER_180 = std::numbers::pi / 180.0;
    /** Decimal degrees: optional minus, one to three digits, a point, any digits. */
    static const QString NUME;
    /** Degrees, minutes, seconds and a hemisphere letter N, S, E or W. */
    static const QString DMS;

    /** Vincenty's inverse formula on WGS-84, in metres; NaN when it does not converge. */
    [[nodiscard]] static double distVincenty(double lat1, double lon1, double lat2, double lon2);
    /** Initial great-circle bearing from the first position to the second, 0-360° true. */
    [[nodiscard]] static double initialBearing(double lat1, double lon1, double lat2, double lon2);
    /** A coordinate as text in decimal degrees, shortest exact form; "NaN" when unknown. */
    [[nodiscard]] static QString coordinateText(double degrees);
    /** A coordinate text in decimal degrees; NaN when it is no coordinate. */
    [[nodiscard]] static double parseDeg(const QString &text);
    /** Whole statute miles between two positions given as text, or "10000". */
    [[nodiscard]] static QString getDistance(const QString &lat1, const QString &lon1,
                                             const QString &lat2, const QString &lon2);
    /**
     * @p value rounded to |@p digits| decimals, halves toward positive infinity, as
     * text with its sign; @p separator replaces the point (empty: ".").
     */
    [[nodiscard]] static QString format(double value, int digits, const QString &separator = {});
    /** @p value reduced to three decimals, through format(): the shared position's precision. */
    [[nodiscard]] static double reduce(double value);
    /** Attaches a one-field sort to @p list, refreshes it and returns it. */
    static ObservableList *sortAC(ObservableList *list, const QString &field, const QString &order,
                                  bool numeric);
    /** The versionNumber of the application descriptor. */
    [[nodiscard]] QString getAppVersion() const;

    /** The Julian Day Number of a date (Julian calendar up to 4 October 1582). */
    [[nodiscard]] static qint32 JulianDate(int day, int month, int year);
    /** The moon's age in days from a mean lunation: 0, or from 1 to 29. */
    [[nodiscard]] static double MoonAge(int day, int month, int year);

    /** What the moon views show for one date. */
    struct MoonDisplay
    {
        QString dateText; ///< "EEE, MM/DD/YYYY"
        QString ageText;  ///< "Moon age: N day(s)"
        QString picture;  ///< "assets/mp/K.jpg"
    };
    /** The moon display rule for @p date. */
    [[nodiscard]] static MoonDisplay moonDisplay(const QDate &date);
};
