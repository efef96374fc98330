#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/SqlConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcStorage, "marlune.storage", QtWarningMsg)

namespace {

const QStringList kPrefsColumns{QStringLiteral("key"), QStringLiteral("value")};
const QStringList kCatalogueColumns{QStringLiteral("description"), QStringLiteral("type"),
                                    QStringLiteral("lon"),         QStringLiteral("lat"),
                                    QStringLiteral("favorite"),    QStringLiteral("state")};

/** The columns of @p table, in small letters; empty when there is no such table. */
QSet<QString> columnsOf(SqlConnection &db, const QString &table)
{
    QSet<QString> columns;
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        columns.insert(q.value(QStringLiteral("name")).toString().toLower());
    return columns;
}

/** Why the database at @p path is not what we made, or empty when it is. */
QString damage(const QString &path, const QString &table, const QStringList &columns, bool exact,
               bool needsRows)
{
    try {
        SqlConnection db(path);
        // The whole check, indexes against their tables too: a flipped bit in a row that the
        // pages still hold together shows only there.
        QSqlQuery check = db.exec(QStringLiteral("PRAGMA integrity_check(1)"));
        if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
            return QStringLiteral("the file fails its integrity check");
        const QSet<QString> have = columnsOf(db, table);
        if (have.isEmpty())
            return QStringLiteral("the file has no table %1").arg(table);
        const QSet<QString> wanted(columns.begin(), columns.end());
        if (exact ? have != wanted : !have.contains(wanted))
            return QStringLiteral("the table %1 has other columns").arg(table);
        if (needsRows && !db.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).next())
            return QStringLiteral("the table %1 is empty").arg(table);
        return {};
    } catch (const DatabaseError &e) {
        return QString::fromStdString(e.what());
    }
}

/**
 * Rows of @p sql that can still be read from the database at @p path, up to the first
 * that cannot; nothing when the statement cannot run at all.
 */
template <typename Row>
std::optional<QList<Row>> readable(const QString &path, const QString &sql,
                                   Row (*row)(const QSqlQuery &))
{
    try {
        SqlConnection db(path);
        QSqlQuery q = db.exec(sql);
        QList<Row> rows;
        while (q.next())
            rows.append(row(q));
        return rows;
    } catch (const DatabaseError &) {
        return std::nullopt;
    }
}

UserPrefs prefRow(const QSqlQuery &q)
{
    return {q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString()};
}

QString nameRow(const QSqlQuery &q)
{
    return q.value(0).toString();
}

/** Renames @p path to "<path>.damaged-YYYYMMDDTHHMMSSZ"; returns the new file name. */
QString setAside(const QString &path)
{
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target) && n < 100; ++n)
        target = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, target))
        throw DatabaseError(QStringLiteral("cannot move %1 aside").arg(path).toStdString());
    // A journal left beside the damaged file belongs to it, not to the new one.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
    return QFileInfo(target).fileName();
}

/**
 * The favourites of a damaged catalogue that read back whole: those the table and the
 * favourites index (where the copy has one) both hold, so that a flipped bit in either
 * makes no favourite the user never chose. Nothing when the table gives none at all.
 */
std::optional<QList<QString>> wholeFavourites(const QString &path)
{
    auto inTable = readable<QString>(
        path, QStringLiteral("SELECT Description FROM tidestations NOT INDEXED WHERE Favorite = 1"),
        nameRow);
    const auto inIndex = readable<QString>(
        path,
        QStringLiteral("SELECT Description FROM tidestations INDEXED BY tidestations_favorite "
                       "WHERE Favorite = 1"),
        nameRow);
    if (inTable && inIndex) {
        const QSet<QString> indexed(inIndex->begin(), inIndex->end());
        inTable->removeIf([&indexed](const QString &name) { return !indexed.contains(name); });
    }
    return inTable;
}

/** setAside(), dropping the repaired file @p made when the damaged one cannot move. */
QString setAsideOrDrop(const QString &path, const QString &made)
{
    try {
        return setAside(path);
    } catch (const DatabaseError &) {
        QFile::remove(made);
        throw;
    }
}

} // namespace

std::optional<PrefsRepair> DBHelper::healPrefs()
{
    const QString path = prefsPath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QString why = damage(path, QStringLiteral("UserPrefs"), kPrefsColumns, true, false);
    if (why.isEmpty())
        return std::nullopt;

    QList<UserPrefs> kept;
    QSet<QString> keys;
    const auto rows = readable<UserPrefs>(
        path, QStringLiteral("SELECT key, value FROM UserPrefs ORDER BY rowid"), prefRow);
    for (const UserPrefs &row : rows.value_or(QList<UserPrefs>{})) {
        // One row per key, as setUserPref keeps them; the first one read wins.
        if (!row.key.isEmpty() && !keys.contains(row.key)) {
            keys.insert(row.key);
            kept.append(row);
        }
    }
    // Whole beside it first: on a full disk the damaged file stays, readable as it is.
    const QString made = writePrefsBeside(kept);
    PrefsRepair repair{setAsideOrDrop(path, made), int(kept.size())};
    putInPlace(made, path);
    qCWarning(lcStorage).noquote()
        << "prefs.db was damaged (" + why + "): set aside as" << repair.setAside
        << "and made again with" << repair.kept << "preferences";
    return repair;
}

std::optional<CatalogueRepair> DBHelper::healCatalogue(const QString &fileName)
{
    const QString path = QDir(m_storageDir).filePath(fileName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QString why =
        damage(path, QStringLiteral("tidestations"), kCatalogueColumns, false, true);
    if (why.isEmpty())
        return std::nullopt;

    const auto favourites = wholeFavourites(path);
    CatalogueRepair repair;
    repair.favouritesUnreadable = !favourites;
    // The fresh copy, with the favourites, whole beside the damaged one before it goes.
    const QString made = copyShippedBeside(fileName);
    try {
        SqlConnection fresh(made);
        for (const QString &name : favourites.value_or(QList<QString>{})) {
            QSqlQuery q = fresh.exec(
                QStringLiteral("UPDATE tidestations SET Favorite = 1 WHERE Description = ?"),
                {name});
            ++(q.numRowsAffected() > 0 ? repair.kept : repair.lost);
        }
    } catch (const DatabaseError &) {
        QFile::remove(made);
        throw;
    }
    repair.setAside = setAsideOrDrop(path, made);
    putInPlace(made, path);
    qCWarning(lcStorage).noquote()
        << fileName << "was damaged (" + why + "): set aside as" << repair.setAside
        << "and copied afresh with" << repair.kept << "favourites kept," << repair.lost << "lost"
        << (repair.favouritesUnreadable ? "(none readable)" : "");
    return repair;
}

StorageRepairs repairStorage(const QString &storageDir)
{
    StorageRepairs done;
    DBHelper db(storageDir);
    try {
        done.prefs = db.healPrefs();
    } catch (const DatabaseError &e) {
        qCWarning(lcStorage) << "prefs.db could not be repaired:" << e.what();
        done.prefsUnrepaired = e.cause();
    }
    try {
        done.catalogue = db.healCatalogue();
    } catch (const DatabaseError &e) {
        qCWarning(lcStorage) << "the catalogue could not be repaired:" << e.what();
        done.catalogueUnrepaired = e.cause();
    }
    try {
        done.upgrade = db.upgradeCatalogue();
    } catch (const DatabaseError &e) {
        qCWarning(lcStorage) << "the catalogue was not updated:" << e.what();
    }
    return done;
}
