#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

/**
 * A station's name on two lines, keeping what tells stations apart: the place with what
 * places it ("Golden Gate Bridge, 0.46 Nm E of") first, then what it lies in ("San Francisco
 * Bay, California"), the state left out where a column beside it shows it already.
 * The name itself is a key and stays whole everywhere else.
 */
class StationName : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /** The first line: the place, with the parts that place it more closely. */
    [[nodiscard]] Q_INVOKABLE static QString place(const QString &name);
    /**
     * The second line: what the place lies in. Without @p state when it is given (shown
     * beside), and then without a bare "Current", which the row's icon shows.
     */
    [[nodiscard]] Q_INVOKABLE static QString setting(const QString &name,
                                                     const QString &state = {});
};
