#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

/**
 * A file path as a save dialog takes and gives it: a file URL, opened on a folder that
 * exists (a dialog on a missing folder would list another one under that folder's name).
 */
class SaveLocation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /** @p path's file name in the nearest folder of @p path that exists. */
    Q_INVOKABLE static QUrl proposal(const QString &path);
    /** The folder holding @p file. */
    Q_INVOKABLE static QUrl folderOf(const QUrl &file);
    /** The local path of the file a dialog gave. */
    Q_INVOKABLE static QString path(const QUrl &file) { return file.toLocalFile(); }
    /** The names of the folders in @p folder that a user would pick from, by name. */
    Q_INVOKABLE static QStringList subfolders(const QUrl &folder);
    /** The folder holding @p folder; @p folder itself at the root. */
    Q_INVOKABLE static QUrl parentFolder(const QUrl &folder);
    /** @p name in @p folder, given @p suffix ("csv") when it has no suffix of its own. */
    Q_INVOKABLE static QUrl fileIn(const QUrl &folder, const QString &name, const QString &suffix);
    /** Makes the folder that is to hold @p path (a first save into ~/Documents may find none). */
    Q_INVOKABLE static QString prepared(const QString &path);
};
