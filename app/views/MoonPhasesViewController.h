#pragma once

#include "views/DateChoice.h"
#include "views/MoonSection.h"
#include "views/ViewController.h"

#include <QObject>
#include <QQmlEngine>

/** What the moon phases view does: the moon of today, or of a day from the pop-up. */
class MoonPhasesViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MoonSection *moon READ moon CONSTANT)
    Q_PROPERTY(DateChoice *dateChoice READ dateChoice CONSTANT)

public:
    explicit MoonPhasesViewController(QObject *parent = nullptr);

    [[nodiscard]] MoonSection *moon() const { return m_moon; }
    [[nodiscard]] DateChoice *dateChoice() const { return m_dateChoice; }

    /** The view became the top view: today, the banner, the moon. */
    Q_INVOKABLE void activate();
    void getMoonPhase();

private:
    MoonSection *m_moon;
    DateChoice *m_dateChoice;
};
