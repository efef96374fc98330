#pragma once

#include "services/RetrieveNearby/NearbyBuoy.h"
#include "services/live/LiveFailure.h"

#include <QByteArray>
#include <vector>

/**
 * NDBC's observation-search RSS feed: one item per station, its title "Station ID - NAME",
 * its position in georss:point, its time in pubDate and its observation as "Label: value"
 * lines of HTML in the description. Distances and bearings are measured from
 * (@p lat, @p lon); the stations come nearest first. Documents with a type declaration or
 * entity references (the feed has neither), or deeper or longer than a real feed, are refused.
 */
[[nodiscard]] Parsed<std::vector<NearbyBuoy>> parseNearbyFeed(const QByteArray &xml, double lat,
                                                              double lon);

/** The observation in one item's description (its HTML lines), in NDBC's metric units. */
[[nodiscard]] BuoyObservation parseFeedObservation(const QString &descriptionHtml);
