#pragma once

#include <QString>

// One station of the harmonics file, reduced to what the catalogue needs.
struct HarmonicsRecord
{
    int index = -1;
    QString name;
    bool reference = true;
    int referenceIndex = -1; // record index of the reference station, -1 for a reference
    bool current = false;
    double lat = 0.0;
    double lon = 0.0;
    QString stateCode; // the "State:" extra field, empty when the record has none
    QString country;
    QString timeZone;
    QString stationId;
};
