#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

/**
 * One SQLite connection, opened on construction and closed and removed on
 * destruction. Failures throw DatabaseError.
 */
class SqlConnection final
{
public:
    explicit SqlConnection(const QString &path);
    ~SqlConnection();
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    /** Prepares and runs @p sql with @p values bound in order; returns the active query. */
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});

private:
    QString m_name;
};
