#pragma once

#include "services/live/LiveFailure.h"

#include <QByteArray>
#include <QString>

/** The nearest populated place to a point. */
struct Place
{
    QString name;    // "Sausalito"
    QString region;  // "California"; empty where the source has no region name
    QString country; // "United States"
    double lat = 0;
    double lon = 0;
    double distanceKm = 0;
};

/**
 * The place answer of /api/v1/place: {"name", "region", "country", "lat", "lon",
 * "distance_km"}. A name is required; texts longer than a place name are refused.
 */
[[nodiscard]] Parsed<Place> parsePlace(const QByteArray &json);
