#pragma once

#include "services/RetrieveStationObservation/BuoyObservation.h"
#include "services/ReverseGeoLocate/Place.h"
#include "services/live/LiveFailure.h"

#include <QDateTime>
#include <QString>

/**
 * What the user reads of live water: observations in the chosen units (wind always in knots,
 * as at sea), their age, and why there are none. @p metric: metres, hPa and °C, else feet,
 * inches of mercury and °F.
 */
namespace LiveWords {

/** "Wind NW 12 kt, gusts 14 · Waves 5.2 ft, 11 s · 30.12 inHg, falling · Water 55.6 °F". */
[[nodiscard]] QString observation(const BuoyObservation &o, bool metric);
/** "38 min ago", "2 h 5 min ago", "just now". */
[[nodiscard]] QString age(const QDateTime &observed, const QDateTime &now);
/** "WSW": the 16-point compass name of a bearing in degrees true. */
[[nodiscard]] QString compass(double degrees);
/** "17.7 nm WSW": @p nm in the Distance setting's @p unit, and the compass point. */
[[nodiscard]] QString distance(double nm, double bearing, const QString &unit);
/** "No live observations: offline", "The buoy service did not answer", ... for @p service. */
[[nodiscard]] QString failure(const LiveFailure &f, const QString &service);
/** "near Sausalito, California". */
[[nodiscard]] QString near(const Place &p);

} // namespace LiveWords
