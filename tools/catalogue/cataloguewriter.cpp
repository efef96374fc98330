/*
 * Builds the SQLite file in three layers: writeCatalogue chooses the temporary name and cleans up,
 * writeFile opens the database, and fill creates the tables and inserts the rows with their
 * version. A failure in the lower layers travels up as an exception, and writeCatalogue drops the
 * connection and the partial file before passing it on. The layers share one fixed connection
 * name, so two writes must not overlap within a process.
 */
#include "cataloguewriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <stdexcept>

namespace {

const QString kConnection = QStringLiteral("marlune-catalogue-writer");

const char *const kSchema[] = {
    "CREATE TABLE tidestations ("
    " Description TEXT NOT NULL,"
    " Type TEXT NOT NULL,"
    " Lat TEXT,"
    " Lon TEXT,"
    " Favorite INTEGER NOT NULL DEFAULT 0,"
    " State TEXT NOT NULL,"
    " StationId TEXT,"
    " TimeZone TEXT,"
    " IsReference INTEGER NOT NULL,"
    " RefStation TEXT)",
    "CREATE UNIQUE INDEX tidestations_description ON tidestations (Description)",
    "CREATE INDEX tidestations_state ON tidestations (State)",
    // A second copy of every favourite flag: the app's repair of a damaged working copy
    // keeps only the favourites on which the table and this index agree.
    "CREATE INDEX tidestations_favorite ON tidestations (Favorite, Description)",
    // The app copies this file to storage and makes a fresh copy when the versions differ.
    "CREATE TABLE CatalogueInfo (Key TEXT PRIMARY KEY, Value TEXT NOT NULL)",
};

/** The rows' own digest: it changes with any station's listing, and only then. */
QString versionOf(const std::vector<CatalogueRow> &rows)
{
    // Each field ends in the separator 0x1f, so text moving between neighbours changes the digest:
    // "ab", "c" and "a", "bc" hash differently. Row order counts too.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto &row : rows)
        for (const QString &field :
             {row.description, row.type, row.lat, row.lon, row.state, row.stationId, row.timeZone,
              QString::number(row.isReference ? 1 : 0), row.refStation})
            hash.addData((field + QChar(0x1f)).toUtf8());
    // 16 hex digits keep the first 64 bits of the digest.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw std::runtime_error((what + QStringLiteral(": ") + error.text()).toStdString());
}

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        fail(sql, query.lastError());
}

void fill(QSqlDatabase &db, const std::vector<CatalogueRow> &rows)
{
    QSqlQuery query(db);
    // The schema statements run outside the transaction below; a half-made schema does no harm
    // because the temporary file is deleted on failure.
    for (const char *sql : kSchema)
        exec(query, QString::fromLatin1(sql));

    // One transaction spans all inserts, since SQLite would otherwise commit each row on its own,
    // which is far slower.
    if (!db.transaction())
        fail(QStringLiteral("begin"), db.lastError());
    // Favorite is a literal 0, so ten columns take nine placeholders. The value list below must
    // keep the same order, as binding goes by position.
    if (!query.prepare(QStringLiteral(
            "INSERT INTO tidestations (Description, Type, Lat, Lon, Favorite, State, StationId,"
            " TimeZone, IsReference, RefStation) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?)")))
        fail(QStringLiteral("prepare"), query.lastError());
    for (const auto &row : rows) {
        const QVariantList values = {row.description,
                                     row.type,
                                     row.lat,
                                     row.lon,
                                     row.state,
                                     row.stationId,
                                     row.timeZone,
                                     row.isReference ? 1 : 0,
                                     row.refStation.isEmpty() ? QVariant() : row.refStation};
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        // The unique index on Description makes a repeated name fail here and abort the write;
        // buildCatalogue has already dropped such repeats.
        if (!query.exec())
            fail(QStringLiteral("insert ") + row.description, query.lastError());
    }
    // Still inside the transaction, so the rows and their version are committed together.
    if (!query.prepare(
            QStringLiteral("INSERT INTO CatalogueInfo (Key, Value) VALUES ('version', ?)")))
        fail(QStringLiteral("prepare"), query.lastError());
    query.bindValue(0, versionOf(rows));
    if (!query.exec())
        fail(QStringLiteral("insert the version"), query.lastError());
    if (!db.commit())
        fail(QStringLiteral("commit"), db.lastError());
}

void writeFile(const std::vector<CatalogueRow> &rows, const QString &path)
{
    // The handles live only in this function and in fill, because Qt wants none left in use when
    // writeCatalogue calls removeDatabase.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(path);
    if (!db.open())
        fail(QStringLiteral("open ") + path, db.lastError());
    fill(db, rows);
}

} // namespace

void writeCatalogue(const std::vector<CatalogueRow> &rows, const QString &path)
{
    const QString temp = path + QStringLiteral(".part");
    // A leftover from an interrupted run would make CREATE TABLE fail. The result is ignored, as
    // there is usually nothing to remove.
    QFile::remove(temp);
    try {
        writeFile(rows, temp);
    } catch (...) {
        // Unwinding has destroyed the database handles by now, so the connection can go, and it
        // goes before the file it holds open.
        QSqlDatabase::removeDatabase(kConnection);
        QFile::remove(temp);
        throw;
    }
    QSqlDatabase::removeDatabase(kConnection);
    // rename(2) replaces the old file in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) !=
        0) {
        // The previous catalogue at `path` is still in place when the rename fails.
        QFile::remove(temp);
        throw std::runtime_error("cannot rename " + temp.toStdString());
    }
}
