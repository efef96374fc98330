/*
 * Pairs a menu entry's text and icon so that QML can read, write and watch them.
 */
#pragma once

#include <QObject>
#include <QQmlEngine>

/** One entry of the home menu. */
class MenuItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a record")
    Q_PROPERTY(QString MenuText MEMBER MenuText NOTIFY changed)
    Q_PROPERTY(QString MenuIcon MEMBER MenuIcon NOTIFY changed)

public:
    MenuItem(QString text, QString icon, QObject *parent = nullptr)
        : QObject(parent), MenuText(std::move(text)), MenuIcon(std::move(icon))
    {}

    QString MenuText;
    QString MenuIcon;

signals:
    /* Shared by both properties; a direct assignment in C++ does not emit it. */
    void changed();
};
