/*
 * Resolves a data file's path without checking that it exists; an environment variable set but
 * empty counts as unset.
 */
#include "platform/DataFiles.h"

#include <QCoreApplication>
#include <QDir>

QString shippedDataFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("MARLUNE_DATA_DIR");
    if (!dir.isEmpty())
        return QDir(dir).filePath(name);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/marlune/") + name);
}
