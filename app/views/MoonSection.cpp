#include "views/MoonSection.h"

#include "Util.h"

void MoonSection::show(const QDate &date)
{
    Util::MoonDisplay d = Util::moonDisplay(date);
    m_dateText = std::move(d.dateText);
    m_ageText = std::move(d.ageText);
    m_picture = std::move(d.picture);
    emit changed();
}
