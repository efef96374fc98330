/*
 * Shows the moon of one day: today at each activation, or the day picked in the date choice. Both
 * paths end in getMoonPhase.
 */
#include "views/MoonPhasesViewController.h"

#include "Marlune.h"
#include "services/MoonPhases.h"

MoonPhasesViewController::MoonPhasesViewController(QObject *parent)
    : ViewController(parent), m_moon(new MoonSection(this)), m_dateChoice(new DateChoice(this))
{
    connect(m_dateChoice, &DateChoice::chosen, this, &MoonPhasesViewController::getMoonPhase);
    connect(this, &ViewController::appChanged, this, [this] {
        if (app())
            m_moon->attach(new MoonPhases(app()->network(), app()->tideServer(), this),
                           app()->displayPrefs());
    });
}

void MoonPhasesViewController::activate()
{
    // Must come before getMoonPhase, which reads the day back from the date choice.
    m_dateChoice->setToday();
    app()->reloadBanner();
    getMoonPhase();
}

void MoonPhasesViewController::getMoonPhase()
{
    m_moon->show(m_dateChoice->dateOrToday());
}
