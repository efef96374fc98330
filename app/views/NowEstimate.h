#pragma once

#include "views/NowReport.h"

#include <QDateTime>

/**
 * @p last, an answer about the moment @p lastAt, carried on to @p now from what it knew:
 * the level (or speed) goes along a quarter cosine from its value into the next event,
 * then half a cosine from each event to the next, the usual shape between highs and lows;
 * the trend points at the next event. A current's set is kept while its stream is the
 * same. Beyond the last event the answer knew, its last value stands.
 */
[[nodiscard]] NowReport estimateAt(const NowReport &last, const QDateTime &lastAt,
                                   const QDateTime &now);
