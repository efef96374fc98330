#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class Marlune;

/**
 * The C++ side of a view. The page hands it the application object (`app: Marlune`),
 * through which it reaches the services, the shared position and the view stack.
 */
class ViewController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(Marlune *app READ app WRITE setApp NOTIFY appChanged)

public:
    explicit ViewController(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] Marlune *app() const;
    void setApp(Marlune *app);

signals:
    void appChanged();

private:
    QPointer<Marlune> m_app;
};
