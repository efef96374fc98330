#pragma once

#include <QObject>
#include <QQmlEngine>

/** One catalogue station; Distance and MenuIcon are filled by the station list. */
class TideStation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a record")
    Q_PROPERTY(bool Favorite MEMBER Favorite NOTIFY changed)
    Q_PROPERTY(QString Lon MEMBER Lon NOTIFY changed)
    Q_PROPERTY(QString StationDescription MEMBER StationDescription NOTIFY changed)
    Q_PROPERTY(QString Lat MEMBER Lat NOTIFY changed)
    Q_PROPERTY(int Distance MEMBER Distance NOTIFY changed)
    Q_PROPERTY(QString StationType MEMBER StationType NOTIFY changed)
    Q_PROPERTY(QString MenuIcon MEMBER MenuIcon NOTIFY changed)
    Q_PROPERTY(QString State MEMBER State NOTIFY changed)

public:
    using QObject::QObject;

    bool Favorite = false;
    QString Lon;
    QString StationDescription;
    QString Lat;
    qint32 Distance = 0;
    QString StationType;
    QString MenuIcon;
    QString State; // the catalogue's state, shown beside names found across states

signals:
    void changed();
};
