#pragma once

#include "stationrecord.h"

#include <QHash>
#include <QString>
#include <vector>

// How far, in minutes, each source's high and low times may lie from the peer predictor's on
// the same constants (the peer comparison writes the table): "SOURCE<TAB>MINUTES" lines, '#'
// lines and blank lines ignored. Throws std::runtime_error naming a line that does not read.
QHash<QString, int> readSourceQuality(const QString &path);

// Adds "Predictions from this source may be off by up to N minutes." to the remarks of every
// station of a source whose times lie more than ten minutes off; returns how many it marked.
int markDoubtfulSources(std::vector<StationRecord> &stations, const QHash<QString, int> &quality);
