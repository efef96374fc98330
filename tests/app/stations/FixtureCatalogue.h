#pragma once

#include <QList>
#include <QString>
#include <QVariant>

/** One row of a test-made catalogue; a null Lat or Lon is stored as NULL. */
struct FixtureStation
{
    QString description;
    QString type;
    QVariant lat;
    QVariant lon;
    int favorite = 0;
    QString state;
};

/** A handful of stations that show the awkward cases: apostrophes, "curr", no position. */
[[nodiscard]] QList<FixtureStation> fixtureStations();

/** Writes a catalogue file with the shipped table's columns and @p rows. */
void writeFixtureCatalogue(const QString &path,
                           const QList<FixtureStation> &rows = fixtureStations());

/** Runs @p sql on the catalogue at @p path and returns the first column of every row as text. */
[[nodiscard]] QStringList peekCatalogue(const QString &path, const QString &sql,
                                        const QVariantList &values = {});
