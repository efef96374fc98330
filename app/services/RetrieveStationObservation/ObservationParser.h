#pragma once

#include "services/RetrieveStationObservation/BuoyObservation.h"
#include "services/live/LiveFailure.h"

#include <QByteArray>

/**
 * The latest row of an NDBC standard meteorological file (realtime2/ID.txt): a header line
 * of column names, a units line, then rows newest first, "MM" for a missing value. Columns
 * are found by name; a known column in other units, a row that does not match the header,
 * or text that is not ASCII is refused.
 */
[[nodiscard]] Parsed<BuoyObservation> parseBuoyObservation(const QByteArray &text,
                                                           const QString &stationId);
