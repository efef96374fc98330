#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

class DisplayPrefs;
class MoonPhases;
struct MoonReport;

/**
 * The date label, moon age label and moon picture of a view, by the moon display rule; and,
 * from the tide server's ephemeris, the phase's name with the lit fraction and the next
 * principal phases.
 */
class MoonSection : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a view controller")
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString ageText READ ageText NOTIFY changed)
    /** "assets/mp/N.jpg"; empty until first shown. */
    Q_PROPERTY(QString picture READ picture NOTIFY changed)
    /** "Waning gibbous, 96 % lit"; empty until the server answers. */
    Q_PROPERTY(QString phaseText READ phaseText NOTIFY changed)
    /** "New moon: Wed, 01/07/2027, 3:24 PM", one for each principal phase to come. */
    Q_PROPERTY(QStringList nextPhases READ nextPhases NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString ageText() const { return m_ageText; }
    [[nodiscard]] QString picture() const { return m_picture; }
    [[nodiscard]] QString phaseText() const { return m_phaseText; }
    [[nodiscard]] QStringList nextPhases() const { return m_nextPhases; }

    /** Where the phases come from, and the clock their times are written on. */
    void attach(MoonPhases *phases, DisplayPrefs *prefs);
    /** @p date's moon: today's as it is now, another day's at its local noon. */
    void show(const QDate &date);

signals:
    void changed();

private:
    void answered(const MoonReport &report);

    QPointer<MoonPhases> m_phases;
    QPointer<DisplayPrefs> m_prefs;
    QString m_dateText;
    QString m_ageText;
    QString m_picture;
    QString m_phaseText;
    QStringList m_nextPhases;
};
