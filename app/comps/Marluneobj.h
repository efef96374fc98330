/*
 * Carries display strings to QML, which can read and set them but cannot create the object.
 * Writing through a property emits the shared signal when the value differs.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>

/** One row of the tide detail list, filled from one Item. */
class Marluneobj : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a record")
    Q_PROPERTY(QString station MEMBER station NOTIFY changed)
    Q_PROPERTY(QString date MEMBER date NOTIFY changed)
    Q_PROPERTY(QString time MEMBER time NOTIFY changed)
    Q_PROPERTY(QString pred MEMBER pred NOTIFY changed)
    Q_PROPERTY(QString highlow MEMBER highlow NOTIFY changed)
    Q_PROPERTY(QString MenuIcon MEMBER MenuIcon NOTIFY changed)
    Q_PROPERTY(QString MenuString MEMBER MenuString NOTIFY changed)

public:
    using QObject::QObject;

    QString station;
    QString date; ///< "MM/DD"
    QString time;
    QString pred;
    QString highlow;
    QString MenuIcon;
    QString MenuString;

signals:
    // Assigning a field directly in C++ does not emit this; bindings refresh only after an
    // explicit emit.
    void changed();
};
