#pragma once

#include "services/RetrieveStationObservation/BuoyObservation.h"

#include <QString>

/** One station of NDBC's search around a point, with the latest observation the feed carries. */
struct NearbyBuoy
{
    QString id;   // "46026"
    QString name; // "SAN FRANCISCO - 18NM West of San Francisco, CA"
    double lat = 0;
    double lon = 0;
    /** From the search point, over the WGS-84 ellipsoid. */
    double distanceNm = 0;
    /** Initial bearing from the search point to the station, degrees true. */
    double bearing = 0;
    BuoyObservation latest;
};
