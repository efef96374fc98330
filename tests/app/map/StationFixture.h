/*
 * Turns plain rows of text and numbers into the list of TideStation objects that map tests work
 * on. A test writes its own rows or takes the Florida set, and makeStations copies each into a new
 * station and adds it to a list that sorts by distance. Distances are taken as written and are not
 * worked out from the coordinates, so a row may hold whatever a test needs.
 */
#pragma once

#include "comps/TideStation.h"
#include "platform/ObservableList.h"

#include <QList>
#include <QString>

/* An aggregate, so the rows can be written as bare braces in the order of the fields; a row that
   stops after the longitude gets distance 0. */
struct StationRow
{
    QString description;
    QString lat;
    QString lon;
    int distance = 0;
};

/** A station list as the station list view hands it over: sorted by distance. */
inline ObservableList *makeStations(const QList<StationRow> &rows, QObject *parent)
{
    auto *list = new ObservableList(&TideStation::staticMetaObject, parent);
    /* Set before the first station is added. Callers may therefore pass rows in any order. */
    list->setSort(ObservableList::SortKey{"Distance", false, true});
    for (const StationRow &row : rows) {
        auto *station = new TideStation;
        station->StationDescription = row.description;
        station->Lat = row.lat;
        station->Lon = row.lon;
        station->Distance = row.distance;
        /* The same type for every station, as a row has no field for it. */
        station->StationType = QStringLiteral("T");
        list->addItem(station);
    }
    return list;
}

/** Florida's coast, Atlantic and Gulf, with distances from Miami. */
inline QList<StationRow> floridaStations()
{
    /* Ordered along the coast and not by distance: Key West at 128 follows Mayport at 325. */
    return {
        {"Virginia Key, Biscayne Bay, Florida", "25.7317", "-80.1617", 4},
        {"Haulover Pier, North Miami Beach, Florida", "25.9033", "-80.1200", 9},
        {"Port Everglades, Florida", "26.0933", "-80.1200", 22},
        {"Lake Worth Pier, Florida", "26.6117", "-80.0333", 57},
        {"Fort Pierce Inlet, Florida", "27.4717", "-80.3233", 117},
        {"Port Canaveral, Florida", "28.4150", "-80.5933", 182},
        {"Daytona Beach, Florida", "29.2283", "-81.0050", 242},
        {"St. Augustine, Florida", "29.8567", "-81.2633", 286},
        {"Mayport, Florida", "30.3967", "-81.4300", 325},
        {"Key West, Florida", "24.5550", "-81.8083", 128},
        {"Vaca Key, Florida Bay, Florida", "24.7117", "-81.1050", 94},
        {"Key Largo, Florida", "25.0867", "-80.4450", 51},
        {"Flamingo, Florida Bay, Florida", "25.1417", "-80.9233", 61},
        {"Naples, Gulf of Mexico, Florida", "26.1317", "-81.8075", 102},
        {"Fort Myers, Caloosahatchee River, Florida", "26.6467", "-81.8717", 121},
        {"Venice, Gulf of Mexico, Florida", "27.0717", "-82.4533", 163},
        {"St. Petersburg, Tampa Bay, Florida", "27.7600", "-82.6267", 204},
        {"Clearwater Beach, Florida", "27.9783", "-82.8317", 228},
        {"Cedar Key, Florida", "29.1350", "-83.0317", 291},
        {"Apalachicola, Florida", "29.7267", "-84.9817", 377},
        {"Panama City, St. Andrew Bay, Florida", "30.1517", "-85.6667", 423},
        {"Pensacola, Florida", "30.4044", "-87.2112", 490},
    };
}
