#pragma once

#include <QObject>
#include <QQmlEngine>

/** One state of the station catalogue, or "Fav" for the favourites. */
class TideState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a record")
    Q_PROPERTY(QString State MEMBER State NOTIFY changed)

public:
    explicit TideState(QString state = {}, QObject *parent = nullptr)
        : QObject(parent), State(std::move(state))
    {}

    /** The favourites marker. */
    static constexpr auto favourites = "Fav";

    QString State;

signals:
    void changed();
};
