#pragma once

#include <QString>
#include <QStringList>
#include <functional>

/**
 * Reads a hand-kept tab-separated table: one row a line, blank lines and lines starting with
 * '#' skipped. @p row gets each row's fields and says whether they are well formed; the first
 * that is not throws "PATH:LINE: expected @p expected", as does a file that cannot be read.
 */
void readTable(const QString &path, const char *expected,
               const std::function<bool(const QStringList &fields)> &row);
