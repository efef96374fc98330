#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>

/** The date label, moon age label and moon picture of a view, by the moon display rule. */
class MoonSection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a view controller")
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString ageText READ ageText NOTIFY changed)
    /** "assets/mp/N.jpg"; empty until first shown. */
    Q_PROPERTY(QString picture READ picture NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString ageText() const { return m_ageText; }
    [[nodiscard]] QString picture() const { return m_picture; }

    void show(const QDate &date);

signals:
    void changed();

private:
    QString m_dateText;
    QString m_ageText;
    QString m_picture;
};
