#include "views/MoonSection.h"

#include "Formatter.h"
#include "Util.h"
#include "services/DisplayPrefs.h"
#include "services/MoonPhases.h"

void MoonSection::attach(MoonPhases *phases, DisplayPrefs *prefs)
{
    m_phases = phases;
    m_prefs = prefs;
    connect(phases, &MoonPhases::answered, this, &MoonSection::answered);
}

void MoonSection::show(const QDate &date)
{
    Util::MoonDisplay d = Util::moonDisplay(date);
    m_dateText = std::move(d.dateText);
    m_ageText = std::move(d.ageText);
    m_picture = std::move(d.picture);
    // The day shown has its phase once the server tells it; another day's never lingers.
    m_phaseText.clear();
    m_nextPhases.clear();
    emit changed();
    if (!m_phases)
        return;
    // Today's phase is the one of this moment; another day's that of its noon.
    const QDateTime now = QDateTime::currentDateTime();
    m_phases->ask(date == now.date() ? now : QDateTime(date, QTime(12, 0)));
}

void MoonSection::answered(const MoonReport &report)
{
    const bool clock24 = m_prefs && m_prefs->clock() == u"24";
    m_phaseText = Formatter::moonPhase(report.phase, report.litPercent);
    m_nextPhases.clear();
    for (const auto &n : report.next)
        m_nextPhases.append(Formatter::moonPhaseDate(n.phase, n.when.toLocalTime(), clock24));
    emit changed();
}
