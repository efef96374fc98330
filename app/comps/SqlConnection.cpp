/*
 * Gives each object its own named entry in Qt's connection registry and turns Qt SQL errors into
 * DatabaseError with a cause. The constructor registers and opens the entry, exec() finds it again
 * by name, and the destructor closes and removes it. Queries from exec() use that connection, so
 * they must be gone before the object is.
 */
#include "comps/SqlConnection.h"

#include "comps/DatabaseError.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {
QAtomicInteger<quint64> s_counter;

/** SQLite's own result code (extended codes carry it in their low byte) as a cause. */
DatabaseError::Cause causeOf(const QSqlError &error)
{
    bool number = false;
    // The mask reduces an extended code to its primary one: 1032 & 0xff is 8, read-only.
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    constexpr int sqliteReadOnly = 8, sqliteFull = 13, sqliteCantOpen = 14, sqlitePerm = 3;
    if (!number)
        return DatabaseError::Cause::Other;
    if (code == sqliteFull)
        return DatabaseError::Cause::DiskFull;
    if (code == sqliteReadOnly || code == sqliteCantOpen || code == sqlitePerm)
        return DatabaseError::Cause::ReadOnly;
    return DatabaseError::Cause::Other;
}
} // namespace

SqlConnection::SqlConnection(const QString &path)
    : m_name(QStringLiteral("marlune-%1").arg(s_counter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        // The error is copied and the handle cleared before removal, as Qt warns about connections
        // still in use. The destructor does not run after a throwing constructor, so the entry is
        // removed here.
        const QSqlError error = db.lastError();
        db = {};
        QSqlDatabase::removeDatabase(m_name);
        throw DatabaseError(
            QStringLiteral("cannot open %1: %2").arg(path, error.text()).toStdString(),
            causeOf(error));
    }
}

SqlConnection::~SqlConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery SqlConnection::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    const auto fail = [&sql, &query] {
        return DatabaseError(
            QStringLiteral("%1: %2").arg(sql, query.lastError().text()).toStdString(),
            causeOf(query.lastError()));
    };
    if (!query.prepare(sql))
        throw fail();
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw fail();
    return query;
}
