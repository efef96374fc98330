/*
 * Reads one place from the server's JSON and refuses it as a whole unless it has a name, a
 * position on the globe and a distance. Region and country may be empty.
 */
#include "services/ReverseGeoLocate/Place.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

Parsed<Place> parsePlace(const QByteArray &json)
{
    Parsed<Place> out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        out.error = QStringLiteral("not a JSON object: ") + error.errorString();
        return out;
    }
    const QJsonObject o = doc.object();
    Place &p = out.value;
    p.name = o.value(u"name").toString().simplified();
    p.region = o.value(u"region").toString().simplified();
    p.country = o.value(u"country").toString().simplified();
    // NAN stands for a missing or non-numeric value; the default of 0 would pass as a real
    // position off West Africa.
    p.lat = o.value(u"lat").toDouble(NAN);
    p.lon = o.value(u"lon").toDouble(NAN);
    p.distanceKm = o.value(u"distance_km").toDouble(NAN);
    constexpr qsizetype longest = 200;
    if (p.name.isEmpty() || p.name.size() > longest || p.region.size() > longest ||
        p.country.size() > longest) {
        // Drops the fields already filled in, so no half-read place goes out with the error.
        out = {};
        out.error = QStringLiteral("no place name");
        return out;
    }
    // Comparisons with NaN are false, so the range tests alone would let it through.
    if (!std::isfinite(p.lat) || !std::isfinite(p.lon) || !std::isfinite(p.distanceKm) ||
        std::abs(p.lat) > 90 || std::abs(p.lon) > 180 || p.distanceKm < 0) {
        out = {};
        out.error = QStringLiteral("no position or distance");
    }
    return out;
}
