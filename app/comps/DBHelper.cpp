/*
 * Keeps the app's preferences as key and value rows in a small SQLite file, opening a connection
 * for each operation. A missing file is first written whole under a temporary name and then
 * renamed into place; reads and writes both go through that check before they touch the table.
 */
#include "comps/DBHelper.h"

#include "comps/DatabaseError.h"
#include "comps/SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString kPrefsFile = QLatin1String(DBHelper::prefsFile);
// SQLite gives a column declared STRING numeric affinity, so a value such as "1" is stored as an
// integer; getUserPref() turns it back into text.
const QString kCreatePrefs =
    QStringLiteral("CREATE TABLE IF NOT EXISTS UserPrefs (key STRING, value STRING) ");
const QString kSelectPref = QStringLiteral("SELECT key, value FROM UserPrefs WHERE key = ?");
} // namespace

DBHelper::DBHelper(QString storageDir) : m_storageDir(std::move(storageDir)) {}

QString DBHelper::prefsPath() const
{
    return QDir(m_storageDir).filePath(kPrefsFile);
}

void DBHelper::createPrefsDb()
{
    if (!QFileInfo::exists(prefsPath())) {
        writePrefsDb({});
        return;
    }
    // An existing file keeps its rows; only a missing table is added.
    SqlConnection db(prefsPath());
    db.exec(kCreatePrefs);
}

QString DBHelper::writePrefsBeside(const QList<UserPrefs> &rows)
{
    const QString made = prefsPath() + QStringLiteral(".new");
    // A leftover from an interrupted run would otherwise keep its old rows beside the new ones.
    QFile::remove(made);
    try {
        // The connection lives only inside the try block, so it is gone before the file is removed
        // or renamed.
        SqlConnection db(made);
        db.exec(kCreatePrefs);
        for (const UserPrefs &row : rows)
            db.exec(QStringLiteral("INSERT INTO UserPrefs (key, value) VALUES (?, ?)"),
                    {row.key, row.value});
    } catch (const DatabaseError &) {
        QFile::remove(made); // half a file is no file
        throw;
    }
    return made;
}

void DBHelper::writePrefsDb(const QList<UserPrefs> &rows)
{
    putInPlace(writePrefsBeside(rows), prefsPath());
}

void DBHelper::putInPlace(const QString &made, const QString &target)
{
    // QFile::rename() does not overwrite, so the target must be absent by now; otherwise the new
    // file is deleted and the error thrown.
    if (!QFile::rename(made, target)) {
        QFile::remove(made);
        throw DatabaseError(QStringLiteral("cannot put %1 in place").arg(target).toStdString());
    }
}

bool DBHelper::createPrefsDbIfMissing()
{
    if (QFileInfo::exists(prefsPath()))
        return false;
    createPrefsDb();
    return true;
}

std::optional<UserPrefs> DBHelper::getUserPref(const QString &key)
{
    // Three outcomes: nothing when the file was just created, an empty record when the key has no
    // row, else the row.
    if (createPrefsDbIfMissing())
        return std::nullopt;
    SqlConnection db(prefsPath());
    QSqlQuery query = db.exec(kSelectPref, {key});
    if (!query.next())
        return UserPrefs{};
    // Text out, whatever storage class SQLite chose; a NULL column stays unset.
    const QVariant k = query.value(QStringLiteral("key"));
    const QVariant v = query.value(QStringLiteral("value"));
    return UserPrefs{k.isNull() ? QString() : k.toString(), v.isNull() ? QString() : v.toString()};
}

void DBHelper::setUserPref(const QString &key, const QString &value)
{
    createPrefsDbIfMissing();
    SqlConnection db(prefsPath());
    // The table has no unique constraint, so this lookup is what prevents a second row for the
    // key. Its query is a temporary, destroyed before the write starts.
    if (!db.exec(kSelectPref, {key}).next())
        db.exec(QStringLiteral("INSERT INTO UserPrefs (key, value) VALUES (?, ?)"), {key, value});
    else
        db.exec(QStringLiteral("UPDATE UserPrefs SET key = ?, value = ? WHERE key = ?"),
                {key, value, key});
}

std::optional<UserPrefs> DBHelper::getUserPrefFromArray(const QString &key,
                                                        const QList<UserPrefs> &prefs)
{
    for (const UserPrefs &p : prefs) {
        if (p.key == key)
            return p;
    }
    return std::nullopt;
}
