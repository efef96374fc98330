#include "comps/SqlConnection.h"

#include "comps/DatabaseError.h"

#include <QAtomicInteger>
#include <QSqlError>

namespace {
QAtomicInteger<quint64> s_counter;
}

SqlConnection::SqlConnection(const QString &path)
    : m_name(QStringLiteral("marlune-%1").arg(s_counter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = {};
        QSqlDatabase::removeDatabase(m_name);
        throw DatabaseError(QStringLiteral("cannot open %1: %2").arg(path, error).toStdString());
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
    if (!query.prepare(sql))
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(sql, query.lastError().text()).toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(sql, query.lastError().text()).toStdString());
    return query;
}
