#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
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
    /** Makes the folder that is to hold @p path (a first save into ~/Documents may find none). */
    Q_INVOKABLE static QString prepared(const QString &path);
};
