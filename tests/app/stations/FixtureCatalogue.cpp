/*
 * Builds small SQLite catalogues for the tests and runs single statements on catalogue files.
 * Writing and peeking both go through withDatabase, which opens a connection for one callback, and
 * through run, which prepares, binds and executes. A failure in either ends the test program with
 * qFatal, so callers have no error to check. Writing first peeks at the shipped catalogue, so that
 * the new file carries the same version.
 */
#include "stations/FixtureCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
/** Runs @p body on a connection of its own to @p path. */
template <typename Body> void withDatabase(const QString &path, Body body)
{
    // The path is part of the name because Qt replaces an open connection when another is added
    // under the same name.
    const QString name = QStringLiteral("fixture-") + path;
    {
        // The handle must be gone before removeDatabase, or Qt warns that the connection is still
        // in use; the block sees to that. Queries made in the body have to end with it for the
        // same reason.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("fixture catalogue %s: %s", qPrintable(path), qPrintable(db.lastError().text()));
        body(db);
    }
    QSqlDatabase::removeDatabase(name);
}

void run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    if (!query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    // Values are bound by position, in the order of the question marks; a null QVariant is stored
    // as NULL.
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}
} // namespace

// The catalogue tests count on these rows: five different states, and Key West and Nome as the two
// favourites. A change here changes their expected lists.
QList<FixtureStation> fixtureStations()
{
    const QVariant none;
    return {
        {"Seattle, Puget Sound", "Tide", "47.6026", "-122.3393", 0, "Washington"},
        {"Tacoma, Commencement Bay", "Tide", "47.2690", "-122.4133", 0, "Washington"},
        {"Admiralty Inlet (off Bush Point)", "Curr", "48.0300", "-122.6300", 0, "Washington"},
        {"Dana's Cove, Puget Sound", "curr", "47.3000", "-122.5000", 0, "Washington"},
        {"Unplaced Buoy", "Tide", none, none, 0, "Washington"},
        {"Empty Place", "Tide", "", "", 0, "Washington"},
        {"Bogus Place", "Tide", "NaN", "-122.0", 0, "Washington"},
        {"Key West", "Tide", "24.5557", "-81.8079", 1, "Florida"},
        {"Miami, Biscayne Bay", "Tide", "25.7683", "-80.1317", 0, "Florida"},
        {"O'Malley's Pier", "Tide", "30.0000", "-81.3000", 0, "Florida"},
        {"Cap'n Pier", "Tide", "21.3000", "-157.8667", 0, "Hawai'i"},
        {"Nome", "Tide", "64.5000", "-165.4333", 1, "alaska"},
        {"Zeta Point", "Tide", "18.0000", "-66.0000", 0, "Zeta"},
    };
}

void writeFixtureCatalogue(const QString &path, const QList<FixtureStation> &rows)
{
    // The shipped catalogue's version, so that a start takes the fixture for its current copy.
    const QString shipped = QDir(qEnvironmentVariable("MARLUNE_DATA_DIR"))
                                .filePath(QStringLiteral("tidestations.sqlite"));
    // The existence check comes first because SQLite creates a missing file on opening, and the
    // SELECT would then fail on an empty database. With no version to read, CatalogueInfo is still
    // created but gets no row.
    const QStringList version =
        QFileInfo::exists(shipped) && shipped != path
            ? peekCatalogue(shipped,
                            QStringLiteral("SELECT Value FROM CatalogueInfo WHERE Key = 'version'"))
            : QStringList();
    withDatabase(path, [&rows, &version](QSqlDatabase &db) {
        QSqlQuery query(db);
        run(query, QStringLiteral("CREATE TABLE tidestations (Description TEXT NOT NULL, Type TEXT "
                                  "NOT NULL, Lat TEXT, Lon TEXT, Favorite INTEGER NOT NULL "
                                  "DEFAULT 0, State TEXT NOT NULL)"));
        for (const FixtureStation &s : rows)
            run(query,
                QStringLiteral("INSERT INTO tidestations (Description, Type, Lat, Lon, Favorite, "
                               "State) VALUES (?, ?, ?, ?, ?, ?)"),
                {s.description, s.type, s.lat, s.lon, s.favorite, s.state});
        run(query, QStringLiteral("CREATE TABLE CatalogueInfo (Key TEXT PRIMARY KEY, Value TEXT)"));
        for (const QString &v : version)
            run(query, QStringLiteral("INSERT INTO CatalogueInfo VALUES ('version', ?)"), {v});
    });
}

QStringList peekCatalogue(const QString &path, const QString &sql, const QVariantList &values)
{
    QStringList out;
    withDatabase(path, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        run(query, sql, values);
        // A statement without a result set, such as ALTER TABLE, skips this loop and gives an
        // empty list; a NULL comes out as an empty string.
        while (query.next())
            out.append(query.value(0).toString());
    });
    return out;
}
