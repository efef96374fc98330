/*
 * Turns local paths into the file URLs a save dialog works with and back, and lists and climbs
 * folders for it. It keeps no state, and only prepared() changes the disk.
 */
#include "platform/SaveLocation.h"

#include <QDir>
#include <QFileInfo>

QUrl SaveLocation::proposal(const QString &path)
{
    // The trailing slash makes the home folder itself the folder part and leaves the file name
    // empty.
    const QFileInfo file(path.isEmpty() ? QDir::homePath() + u'/' : path);
    QString folder = file.absolutePath();
    // Up one folder at a time; the root always exists, and ends the walk if it does not.
    while (!QFileInfo(folder).isDir()) {
        // If only /home/u exists, /home/u/a/b/week.csv climbs from a/b to a to /home/u and gives
        // /home/u/week.csv.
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

QStringList SaveLocation::subfolders(const QUrl &folder)
{
    QDir dir(folder.toLocalFile());
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
                         QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}

QUrl SaveLocation::parentFolder(const QUrl &folder)
{
    QDir dir(folder.toLocalFile());
    return dir.cdUp() ? QUrl::fromLocalFile(dir.absolutePath()) : folder;
}

QUrl SaveLocation::fileIn(const QUrl &folder, const QString &name, const QString &suffix)
{
    QString file = name.trimmed();
    // With "csv", "week" becomes week.csv, while "week.txt" stays as it is.
    if (!suffix.isEmpty() && QFileInfo(file).suffix().isEmpty())
        file += u'.' + suffix;
    return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(file));
}
