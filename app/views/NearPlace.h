#pragma once

#include <QObject>
#include <QQmlEngine>

class Marlune;

/**
 * The name of the populated place nearest the user's position, for the home view's
 * position line: "near Sausalito, California", asked again whenever the position moves;
 * empty while unknown, when no place lies near, or when the place names cannot be had.
 */
class NearPlace final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home view's C++ side")
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit NearPlace(Marlune *app, QObject *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }

signals:
    void changed();

private:
    void ask();
    void setText(const QString &text);

    Marlune *m_app;
    QString m_text;
    /** Answers to an older position are dropped. */
    int m_asked = 0;
};
