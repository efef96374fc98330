#pragma once

#include "stationrecord.h"

#include <QHash>
#include <QString>
#include <vector>

// How far, in minutes, high and low times lie from the peer predictor's on the same constants,
// by source and by single station (bench/peer/compare-peer.mjs writes the table).
struct PeerDifferences
{
    QHash<QString, int> bySource;
    QHash<QString, int> byStation;
};

// Reads "source<TAB>SOURCE<TAB>MINUTES" and "station<TAB>NAME<TAB>MINUTES" lines, '#' lines and
// blank lines ignored. Throws std::runtime_error naming a line that does not read.
PeerDifferences readPeerDifferences(const QString &path);

// Adds "Predictions from this source may be off by up to N minutes." to the remarks of every
// station of a source whose times lie more than ten minutes off, and "Predictions for this
// station ..." to a single station that does; returns how many stations it marked.
int markDoubtfulPredictions(std::vector<StationRecord> &stations, const PeerDifferences &peer);
