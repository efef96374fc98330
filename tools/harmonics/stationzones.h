#pragma once

#include "stationrecord.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// Whether two zones keep the same civil time (offset and summer time) over the coming years.
bool sameCivilTime(const QString &a, const QString &b);

// The zone under a name the harmonics file can hold (29 characters): a longer name gives way
// to a shorter one of the same civil time.
QString storableZone(const QString &zone);

// How one station's zone was settled.
struct ZoneCheck
{
    QString name;
    QString listed;   // the zone the source (or the old harmonics file) lists
    QString boundary; // the zone of the boundary dataset at the station's position
    QString chosen;
    QString why;
};

// The zone a station's times are shown in. The boundary dataset decides the civil time; where
// it agrees with the listed zone, the listed (often finer) name stays; at sea, where the
// dataset has only a fixed offset, the listed civil zone stays; where the two keep different
// civil times, a hand-checked decision settles it, and without one the listed zone stays and
// the check says so.
ZoneCheck chooseZone(const QString &name, const QString &listed, const QString &boundary,
                     const QHash<QString, QString> &decisions);

// Reads hand-checked decisions: "NAME<TAB>ZONE<TAB>why" lines, '#' lines and blank lines
// ignored. Throws std::runtime_error naming the file and line of a line that does not read.
QHash<QString, QString> readZoneDecisions(const QString &path);

// The boundary dataset's zone at each station, from `node zone-lookup.mjs`. Throws
// std::runtime_error when the script fails or answers with the wrong number of lines.
QStringList lookUpZones(const QString &node, const QString &script,
                        const std::vector<StationRecord> &stations);
