#include "MoonPhasesViewController.h"

#include "BannerReload.h"

MoonPhasesViewController::MoonPhasesViewController(QObject *parent)
    : QObject(parent), m_moon(new MoonSection(this)), m_dateChoice(new DateChoice(this))
{
    connect(m_dateChoice, &DateChoice::chosen, this, &MoonPhasesViewController::getMoonPhase);
}

void MoonPhasesViewController::activate()
{
    m_dateChoice->setToday();
    reloadBanner();
    getMoonPhase();
}

void MoonPhasesViewController::getMoonPhase()
{
    m_moon->show(m_dateChoice->dateOrToday());
}
