#pragma once

#include "harmonicsrecord.h"

#include <QString>
#include <QStringList>
#include <vector>

// One row of the shipped `tidestations` table.
struct CatalogueRow
{
    QString description;
    QString type; // stationKindText() of the station's kind
    QString lat;
    QString lon;
    QString state;
    QString stationId;
    QString timeZone;
    bool isReference = true;
    QString refStation; // name of the reference station for a subordinate one
};

struct Catalogue
{
    std::vector<CatalogueRow> rows;
    int droppedTwins = 0;
    int abroad = 0;       // stations listed under their country
    QStringList warnings; // records that needed a fallback or were dropped for a repeated name
};

// Decimal degrees as the catalogue stores them: four decimals, no exponent.
QString degreesText(double degrees);

// Lists every record except the " (sub)" twins that repeat a reference station's name. A name
// that occurs twice keeps its first record so that names stay unique.
Catalogue buildCatalogue(const std::vector<HarmonicsRecord> &records);
