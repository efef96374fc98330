#pragma once

#include "databasestation.h"

#include <QString>

// The text as ISO 8859-1 can hold it: accents kept where Latin-1 has the letter, other marks
// dropped, the Hawaiian okina written as an apostrophe.
QString latin1Text(const QString &text);

// The state, territory or freely associated state a database station lies in, as a postal code;
// empty for stations offshore.
QString stateCodeOf(const DatabaseStation &station);

// Whether the station lies in US waters: in a state, territory or freely associated state, or
// offshore in a US time zone. The database files some foreign NOAA stations under "US".
bool inUsWaters(const DatabaseStation &station);

// The zone the station's times are shown in: the database's, except that a fixed offset
// (offshore platforms and banks) gives way to the civil time of the station's state.
QString civilTimeZone(const DatabaseStation &station);

// The state's full name, or the region the catalogue lists an offshore station under.
QString regionOf(const DatabaseStation &station);

// A name in the style of the shipped ones: "Point Buckler, Grizzly Bay, California",
// "Hell Gate, East River, New York Current", with "(bin 6)" when NOAA gives the station several
// depths.
QString stationName(const DatabaseStation &station, bool severalBins);

// A name abroad in the same style, the place and what it lies in, then the country:
// "Brest, Brittany, France", "Seymour Narrows, British Columbia, Canada Current". `detail`,
// when given, follows the place to tell apart stations that would share a name.
QString stationNameAbroad(const DatabaseStation &station, const QString &detail = {});

// The water body or place a station lies in, as the names write it; empty when it adds nothing
// to the name.
QString placeOf(const DatabaseStation &station);

// The licence as the credits show it: "CC BY 4.0", "Public domain", "MIT".
QString licenceName(const QString &licence);
