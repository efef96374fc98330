#include "platform/SaveLocation.h"

#include <QDir>
#include <QFileInfo>

QUrl SaveLocation::proposal(const QString &path)
{
    const QFileInfo file(path.isEmpty() ? QDir::homePath() + u'/' : path);
    QString folder = file.absolutePath();
    // Up one folder at a time; the root always exists, and ends the walk if it does not.
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }
    return QUrl::fromLocalFile(QDir(folder).filePath(file.fileName()));
}

QUrl SaveLocation::folderOf(const QUrl &file)
{
    return QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath());
}

QString SaveLocation::prepared(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}
