#pragma once

#include "databasestation.h"
#include "stationrecord.h"

#include <QMap>
#include <QStringList>

struct MergedHarmonics
{
    HarmonicsData data;
    // Datum heights above MLLW in feet, by station name, for stations with their own datums.
    QMap<QString, QMap<QString, double>> datums;
    int replaced = 0; // old stations now on the database's data, under their old names
    int kept = 0;     // old stations the database does not have, on their old constants
    int added = 0;    // database stations new to the file
    QStringList warnings;
};

// The new station list: every station of the old file under its old name, on the database's
// constants and offsets where the database has it (matched by NOAA id, currents by id and bin),
// then the database's other stations under new names. Subordinates follow all references.
MergedHarmonics mergeStations(const HarmonicsData &old, const std::vector<DatabaseStation> &db);
