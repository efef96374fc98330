/*
 * Formats live observations, distances, ages and failures as short phrases. Measurements come in
 * as metres, metres per second, hPa and °C and are converted only here, at the moment of writing.
 * Optional readings are left out when absent, and the ones that qualify another reading, such as
 * gusts or wave period, appear only together with it.
 */
#include "views/LiveWords.h"

#include "Formatter.h"
#include "views/NowReport.h"

#include <QStringList>
#include <cmath>

namespace LiveWords {

namespace {

// A knot is 1852 metres per hour, so 10 m/s gives 19.4 and is written as "19".
constexpr double kKnotsPerMs = 3600.0 / 1852.0;

QString fixed(double v, int digits)
{
    return QString::number(v, 'f', digits);
}

QString height(double metres, bool metric)
{
    return metric ? fixed(metres, 1) + QStringLiteral(" m")
                  : fixed(metres / 0.3048, 1) + QStringLiteral(" ft");
}

QString temperature(double celsius, bool metric)
{
    return metric ? fixed(celsius, 1) + QStringLiteral(" °C")
                  : fixed(celsius * 9 / 5 + 32, 1) + QStringLiteral(" °F");
}

} // namespace

QString compass(double degrees)
{
    static const char *const points[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                         "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // The inner fmod keeps the sign of its input, so 360 is added and the remainder taken again to
    // land in 0 to 360. For -10 that is 350; divided by 22.5 it is 15.6, rounds to 16, and the
    // final % 16 wraps it to 0, "N". Without the wrap the index would run past the table.
    const int i = int(std::lround(std::fmod(std::fmod(degrees, 360) + 360, 360) / 22.5)) % 16;
    return QLatin1String(points[i]);
}

QString distance(double nm, double bearing, const QString &unit)
{
    return Formatter::length(nm * 1852, unit) + u' ' + compass(bearing);
}

QString observation(const BuoyObservation &o, bool metric)
{
    QStringList parts;
    // Direction and gusts are written only inside this block; without a wind speed they are not
    // mentioned.
    if (o.windSpeed) {
        QString wind = QStringLiteral("Wind ");
        if (o.windDirection)
            wind += compass(*o.windDirection) + u' ';
        wind += fixed(*o.windSpeed * kKnotsPerMs, 0) + QStringLiteral(" kt");
        if (o.windGust)
            wind += QStringLiteral(", gusts ") + fixed(*o.windGust * kKnotsPerMs, 0);
        parts << wind;
    }
    if (o.waveHeight) {
        QString waves = QStringLiteral("Waves ") + height(*o.waveHeight, metric);
        if (o.dominantPeriod)
            waves += QStringLiteral(", ") + fixed(*o.dominantPeriod, 0) + QStringLiteral(" s");
        if (o.waveDirection)
            waves += QStringLiteral(" from ") + compass(*o.waveDirection);
        parts << waves;
    }
    if (o.pressure) {
        // Inches of mercury get two decimals because the unit is coarse: 1013.25 hPa is 29.92
        // inHg, and one decimal there would span about 3 hPa.
        QString pressure = metric ? fixed(*o.pressure, 1) + QStringLiteral(" hPa")
                                  : fixed(*o.pressure / 33.8639, 2) + QStringLiteral(" inHg");
        // A change from -0.05 to 0.05, both ends included, counts as steady, so tiny movements are
        // not called rising or falling.
        if (o.pressureTendency)
            pressure += *o.pressureTendency > 0.05    ? QStringLiteral(", rising")
                        : *o.pressureTendency < -0.05 ? QStringLiteral(", falling")
                                                      : QStringLiteral(", steady");
        parts << pressure;
    }
    if (o.airTemperature)
        parts << QStringLiteral("Air ") + temperature(*o.airTemperature, metric);
    if (o.waterTemperature)
        parts << QStringLiteral("Water ") + temperature(*o.waterTemperature, metric);
    if (parts.isEmpty())
        return QStringLiteral("Nothing measured in the latest report");
    return parts.join(QStringLiteral(" · "));
}

QString age(const QDateTime &observed, const QDateTime &now)
{
    // Whole minutes, rounded toward zero: 119 seconds count as 1. An observation stamped later
    // than now gives zero or less and reads "just now".
    const qint64 minutes = observed.secsTo(now) / 60;
    if (minutes < 1)
        return QStringLiteral("just now");
    return countdown(minutes) + QStringLiteral(" ago");
}

QString failure(const LiveFailure &f, const QString &service)
{
    switch (f.fault) {
    case LiveFault::Offline:
        return QStringLiteral("No live observations: offline");
    case LiveFault::NoAnswer:
        return QStringLiteral("The %1 did not answer").arg(service);
    case LiveFault::HttpError:
        return QStringLiteral("The %1 answered with an error (HTTP %2)")
            .arg(service)
            .arg(f.httpStatus);
    case LiveFault::Unreadable:
        return QStringLiteral("The %1 sent an answer Marlune cannot read").arg(service);
    // Leaves the switch to share the sentence below, which also serves a value outside the
    // enumerators.
    case LiveFault::Nothing:
        break;
    }
    return QStringLiteral("The %1 has nothing here").arg(service);
}

QString near(const Place &p)
{
    // The region is preferred; the country is used only when there is no region, and with neither
    // the name stands alone.
    return QStringLiteral("near ") + p.name +
           (p.region.isEmpty()
                ? (p.country.isEmpty() ? QString() : QStringLiteral(", ") + p.country)
                : QStringLiteral(", ") + p.region);
}

} // namespace LiveWords
